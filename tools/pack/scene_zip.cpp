/*
 * Makes the two parts of a scene release in memory: the FILE_ID.DIZ text and the ZIP that holds
 * it. write_zip() drives libarchive, which hands its output to collect(), and that appends it to
 * the caller's vector; nothing here touches the disk. The vector is not cleared first, so it
 * should come in empty, and after a failure it may hold part of a ZIP.
 */
#include "scene_zip.h"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>

namespace pack {

namespace {

constexpr size_t DIZ_COLUMNS = 45;
constexpr int FILE_MODE = 0644;

// Control characters become spaces, so a sign-off of several lines stays on one: "a\nb" gives "a
// b". The cast keeps bytes from 0x80 up from counting as negative where char is signed.
std::string diz_line(std::string text)
{
    for (char &c : text)
        if (uint8_t(c) < 0x20) c = ' ';
    if (text.size() > DIZ_COLUMNS) text.resize(DIZ_COLUMNS);
    return text + "\r\n";
}

// libarchive's writes, kept in memory until the whole ZIP is made.
la_ssize_t collect(archive *, void *out, const void *buffer, size_t length)
{
    std::vector<uint8_t> &zip = *static_cast<std::vector<uint8_t> *>(out);
    const uint8_t *bytes = static_cast<const uint8_t *>(buffer);
    zip.insert(zip.end(), bytes, bytes + length);
    return la_ssize_t(length);
}

}  // namespace

std::string file_id_diz(const FolderPack &pack, const std::string &exe_name)
{
    // Trailing line ends go first, so a sign-off that differs from the name only by them is not
    // written as a second line.
    std::string sign_off = pack.description.sign_off;
    while (!sign_off.empty() && sign_off.back() == '\n') sign_off.pop_back();
    std::string diz = diz_line(pack.description.name);
    if (sign_off != pack.description.name) diz += diz_line(sign_off);
    diz += diz_line(std::to_string(pack.pages.size()) + (pack.pages.size() == 1 ? " page" : " pages") +
                    " of text art, with its viewer");
    diz += diz_line(exe_name + ": MS-DOS, 386 and VGA");
    return diz;
}

bool write_zip(const std::vector<ZipEntry> &entries, std::vector<uint8_t> &zip, std::string &error)
{
    archive *writer = archive_write_new();
    bool ok = archive_write_set_format_zip(writer) == ARCHIVE_OK &&
              archive_write_open(writer, &zip, nullptr, collect, nullptr) == ARCHIVE_OK;
    const time_t now = std::time(nullptr);
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, entries[i].name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, FILE_MODE);
        archive_entry_set_size(entry, la_int64_t(entries[i].bytes.size()));
        archive_entry_set_mtime(entry, now, 0);
        // Anything but ARCHIVE_OK, a warning included, or a short write ends the loop; the entry
        // is freed either way.
        ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
             archive_write_data(writer, entries[i].bytes.data(), entries[i].bytes.size()) ==
                 la_ssize_t(entries[i].bytes.size());
        archive_entry_free(entry);
    }
    // Closing writes the ZIP's central directory through collect(), so it can fail too. It stands
    // before "&& ok" to run even after an earlier failure.
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    // The message belongs to the writer, so it is copied before the writer is freed.
    if (!ok) error = archive_error_string(writer) ? archive_error_string(writer) : "the ZIP could not be written";
    archive_write_free(writer);
    return ok;
}

}  // namespace pack
