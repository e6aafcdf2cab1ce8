// A pack archive's files read into memory: ZIP, RAR, LHA and 7z, through
// libarchive, which does not read ARJ. Nothing is unpacked to disk: an entry's
// name is only shown, never used as a path. Every read is bounded by the caps
// below; an archive that passes one is refused whole, with a message.
#ifndef COMMON_ARCHIVE_PACK_ARCHIVE_H
#define COMMON_ARCHIVE_PACK_ARCHIVE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pack_archive {

constexpr size_t MAX_ENTRIES = 10000;
constexpr size_t MAX_TOTAL_BYTES = size_t(256) << 20;  // unpacked, all entries together
constexpr size_t MAX_ENTRY_BYTES = size_t(16) << 20;   // unpacked, one entry

// One file of an archive: its name in the archive (folders inside joined by
// '/') and its bytes. `archive` says its bytes are an archive in turn, to be
// read with read_archive() when it is opened.
struct Entry {
    std::string name;
    std::string bytes;
    bool archive = false;
};

// The files of an archive in the archive's own order (folders themselves,
// links and devices left out), or, when `refusal` is not empty, why none are
// given: "byte N: what" where the archive went wrong or passed a cap, or that
// it is an ARJ.
struct Listing {
    std::vector<Entry> entries;
    std::string refusal;
};

// Whether these bytes begin as an archive does (one this library reads, or
// an ARJ, which it refuses with its reason).
bool looks_like_archive(std::string_view bytes);

// Reads an archive held in memory. `unpacked_before` counts toward the cap on
// all entries: what the archives read before this one have unpacked.
Listing read_archive(std::string_view bytes, size_t unpacked_before = 0);

// Reads an archive file, streaming it from disk.
Listing read_archive_file(const std::string &path, size_t unpacked_before = 0);

}  // namespace pack_archive

#endif
