// A pack made at run time from art files, folders and archives: one file is a
// page shown alone; several, a folder or an archive are the generated list
// with a page behind each row. A folder or an archive lists only its art
// (art::is_art); a file named itself is always shown. A folder that holds a pack description (pack.txt) is that
// pack: its menu, labels and pages. Owns every table and image the pack
// refers to.
#ifndef HOST_FILES_FILE_PACK_H
#define HOST_FILES_FILE_PACK_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/archive/pack_archive.h"
#include "common/art/art.h"
#include "list_menu.h"
#include "pc/pack.h"

namespace files {

class FilePack {
public:
    // Null, with the reason in error, when a path is neither a file nor a
    // folder that can be read, or a described pack has faults. `described`:
    // the one path must be a folder with a description.
    static std::unique_ptr<FilePack> make(const std::vector<std::string> &paths, std::string &error,
                                          bool described = false);

    const pack_table &table() const { return table_; }
    // What standard error should be told: each file's faults at their byte,
    // and what is not shown.
    const std::vector<std::string> &notes() const { return notes_; }

private:
    FilePack() = default;
    void add_file(const std::string &path, const std::string &name);
    void add_art(const std::string &bytes, const std::string &path, const std::string &name);
    void add_archive(const pack_archive::Listing &listing, const std::string &name, const std::string &prefix,
                     int nested);
    void add_refused(const std::string &name, const std::string &reason);
    bool add_folder(const std::string &path, std::string &error);
    void finish(bool alone);
    // The pack its description makes of a folder (described_pack.cpp).
    bool add_described(const std::string &folder, std::string &error);

    struct Page {
        std::vector<uint8_t> image;
        uint16_t height = 0;
        uint8_t look = 0;             // PAGE_ bits
        std::vector<uint8_t> glyphs;  // the file's own font, or none
        uint8_t font_lines = 0;       // 0: mode 3's font
        uint16_t font_characters = 0;
        std::vector<uint8_t> palette; // 16 x 3 components, or none
        uint16_t width = 0;           // cells a row; 0: 80
        std::vector<uint8_t> panel;   // its information panel, or none
    };
    Page look_of(const art::Art &art, const std::string &name);
    std::vector<Page> images_;
    std::vector<ListEntry> entries_;
    std::vector<pack_page> pages_;
    std::vector<uint8_t> menu_image_;
    std::vector<pack_label> labels_;
    std::vector<std::string> notes_;
    size_t others_ = 0;  // a folder's or an archive's files and folders that are not listed
    bool alone_ = false;     // one path named
    bool archives_ = false;  // an archive named: its files listed even when it is the only path
    size_t unpacked_ = 0;    // bytes unpacked from archives, all held to one cap
    std::string sign_off_;
    pack_table table_{};
};

}  // namespace files

#endif
