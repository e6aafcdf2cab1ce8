// The standard descriptors at a program's start. A program started with one of
// them closed (`dusk >&-`) would hand that number to the next file it opens (an
// X connection, a picture being written), and its own writes to standard
// output or standard error would land in that file.
#ifndef COMMON_START_STANDARD_DESCRIPTORS_H
#define COMMON_START_STANDARD_DESCRIPTORS_H

namespace common {

// Fills each of descriptors 0, 1 and 2 that is closed with /dev/null opened
// read-only: no file takes its place, and a write to it fails as a write to a
// closed descriptor does. Called first thing in main.
void fill_closed_standard_descriptors();

}  // namespace common

#endif
