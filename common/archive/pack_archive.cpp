/*
 * Turns an archive, held in memory or named on disk, into a Listing by way of libarchive's
 * streaming reader. Both entry points turn ARJ away first, then open a reader from new_reader()
 * and hand it to read_entries(), which walks the headers in order and drains each regular file
 * through read_entry(). The count of unpacked bytes starts at the caller's figure and is carried
 * across entries, so one cap can span several archives. A fault at any stage drops the entries
 * gathered so far and returns only its message.
 */
#include "pack_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace pack_archive {
namespace {

constexpr size_t READ_BLOCK = 64 << 10;

// The size test comes first because substr() throws when `at` lies past the end; data shorter than
// the magic simply does not match.
bool starts_with(std::string_view bytes, size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
}

bool is_arj(std::string_view bytes) { return starts_with(bytes, 0, "\x60\xEA"); }

// The LHA level 0-2 header: the method "-lh5-" (or -lz?-) at byte 2.
bool is_lha(std::string_view bytes) {
    // Seven bytes are needed since index 6 is read. Byte 5, the method's digit, is left unchecked.
    return bytes.size() >= 7 && bytes[2] == '-' && bytes[3] == 'l' && (bytes[4] == 'h' || bytes[4] == 'z') &&
           bytes[6] == '-';
}

using Reader = std::unique_ptr<archive, int (*)(archive *)>;

Reader new_reader() {
    // Only formats are enabled, no filters, so an archive wrapped in an outer compression such as
    // gzip is not unwrapped.
    Reader reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_format_lha(reader.get());
    archive_read_support_format_7zip(reader.get());
    return reader;
}

std::string at_byte(archive *reader, const std::string &what) {
    // Filter -1 is the one that wraps the file or buffer itself, so the figure counts bytes of the
    // archive as stored, not unpacked bytes.
    return "byte " + std::to_string(archive_filter_bytes(reader, -1)) + ": " + what;
}

std::string library_fault(archive *reader) {
    // libarchive may have no error text to give, and a std::string must not be built from null.
    const char *what = archive_error_string(reader);
    return at_byte(reader, what ? what : "not an archive this viewer reads");
}

std::string entry_name(archive_entry *entry) {
    // The first call gives null when the name cannot be put in the current locale; the UTF-8 form
    // is tried next, then "?" stands in.
    const char *name = archive_entry_pathname(entry);
    if (!name) name = archive_entry_pathname_utf8(entry);
    return name ? name : "?";
}

std::string mib(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Reads one entry's bytes, at most to the cap of an entry and of the whole
// archive, whatever its header says: a bomb stops at the cap.
std::string read_entry(archive *reader, const std::string &name, size_t &total, Entry &entry) {
    char block[READ_BLOCK];
    for (;;) {
        la_ssize_t got = archive_read_data(reader, block, sizeof block);
        if (got == 0) return {};
        // Any negative status ends the entry, warnings included, which is stricter than the header
        // loop in read_entries(). An empty return string means success.
        if (got < 0) return library_fault(reader);
        entry.bytes.append(block, size_t(got));
        total += size_t(got);
        // Tested after the append, so an entry can overshoot its cap by at most one 64 KiB block
        // before it is refused; exactly 16 MiB still passes.
        if (entry.bytes.size() > MAX_ENTRY_BYTES)
            return at_byte(reader, "\"" + name + "\" unpacks to more than " + mib(MAX_ENTRY_BYTES) +
                                       ", the most an entry may");
        if (total > MAX_TOTAL_BYTES)
            return at_byte(reader, "the entries unpack to more than " + mib(MAX_TOTAL_BYTES) +
                                       " in all, the most an archive may");
    }
}

Listing read_entries(archive *reader, size_t total) {
    Listing listing;
    size_t headers = 0;
    for (;;) {
        archive_entry *header = nullptr;
        int status = archive_read_next_header(reader, &header);
        if (status == ARCHIVE_EOF) break;
        // ARCHIVE_WARN itself is let through, since the header is still usable; only the worse
        // statuses refuse the archive.
        if (status < ARCHIVE_WARN) return {{}, library_fault(reader)};
        // Folders and links count here too, as the test stands before the file type is looked at.
        if (++headers > MAX_ENTRIES)
            return {{}, at_byte(reader, "more than " + std::to_string(MAX_ENTRIES) +
                                            " entries, the most an archive may have")};
        if (archive_entry_filetype(header) != AE_IFREG) continue;
        std::string name = entry_name(header);
        if (archive_entry_is_encrypted(header))
            return {{}, at_byte(reader, "\"" + name + "\" is encrypted")};
        Entry entry;
        std::string fault = read_entry(reader, name, total, entry);
        if (!fault.empty()) return {{}, fault};
        // Only marks the entry; a nested archive is not opened here, so nesting costs no
        // recursion.
        entry.archive = looks_like_archive(entry.bytes);
        entry.name = std::move(name);
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

const char ARJ_REFUSAL[] = "ARJ, which libarchive does not read";

}  // namespace

bool looks_like_archive(std::string_view bytes) {
    // The second ZIP signature is the end record, with which a ZIP without entries begins.
    return starts_with(bytes, 0, "PK\x03\x04") || starts_with(bytes, 0, "PK\x05\x06") ||
           starts_with(bytes, 0, "Rar!\x1A\x07") || starts_with(bytes, 0, "7z\xBC\xAF\x27\x1C") ||
           is_lha(bytes) || is_arj(bytes);
}

Listing read_archive(std::string_view bytes, size_t unpacked_before) {
    if (is_arj(bytes)) return {{}, ARJ_REFUSAL};
    Reader reader = new_reader();
    // libarchive reads straight from the caller's buffer, so it must outlive this call; the
    // Listing holds its own copies.
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return {{}, library_fault(reader.get())};
    return read_entries(reader.get(), unpacked_before);
}

Listing read_archive_file(const std::string &path, size_t unpacked_before) {
    char start[2] = {};
    // A file that cannot be opened is passed over here, and the open by libarchive below reports
    // it.
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        size_t got = std::fread(start, 1, sizeof start, file);
        std::fclose(file);
        if (is_arj(std::string_view(start, got))) return {{}, ARJ_REFUSAL};
    }
    Reader reader = new_reader();
    if (archive_read_open_filename(reader.get(), path.c_str(), READ_BLOCK) != ARCHIVE_OK)
        return {{}, library_fault(reader.get())};
    return read_entries(reader.get(), unpacked_before);
}

}  // namespace pack_archive
