// A fault found in a screen source, at a line and column of the file.
#ifndef TOOLS_CONTENT_FAULT_H
#define TOOLS_CONTENT_FAULT_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace content {

struct Fault {
    int line;    // 1-based line of the source file
    int column;  // 1-based, counted in characters (code points)
    std::string reason;
};

// "file:line:column: reason"
inline std::string describe(const std::string &file, const Fault &fault)
{
    return file + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " +
           fault.reason;
}

// The faults of a file that are reported; those after them are only counted.
constexpr size_t MAX_REPORTED_FAULTS = 50;

// Orders faults as they stand in the file.
inline void sort_faults(std::vector<Fault> &faults)
{
    std::stable_sort(faults.begin(), faults.end(), [](const Fault &a, const Fault &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

// Keeps the first MAX_REPORTED_FAULTS faults in file order and adds the others
// to `more`, so that a file of nothing but faults costs no more than a few.
inline void keep_first_faults(std::vector<Fault> &faults, size_t &more)
{
    sort_faults(faults);
    if (faults.size() <= MAX_REPORTED_FAULTS) return;
    more += faults.size() - MAX_REPORTED_FAULTS;
    faults.resize(MAX_REPORTED_FAULTS);
}

// Prints the first faults of `file` as file:line:column: reason, then how many
// more there were.
inline void report_faults(const std::string &file, std::vector<Fault> faults, size_t more)
{
    keep_first_faults(faults, more);
    for (const Fault &fault : faults) std::fprintf(stderr, "%s\n", describe(file, fault).c_str());
    if (more) std::fprintf(stderr, "%s: %zu more faults not shown\n", file.c_str(), more);
}

}  // namespace content

#endif
