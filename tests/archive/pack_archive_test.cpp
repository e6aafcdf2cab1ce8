// The pack archive reader on archives the tests make: ZIP with folders and an
// archive inside, 7z and LHA from Debian's archivers, an ARJ refused, and the
// caps passed by archives from libarchive's writer (a bomb, too many entries).
#include "common/archive/pack_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

using pack_archive::Entry;
using pack_archive::Listing;

// Starts with an escape and ends in CR LF, so a byte lost or a line end changed on the way through
// an archiver shows up. BrokenArchivesRefusedAtTheirByte also uses it as bytes that are no
// archive.
const std::string ANSI_BYTES = "\x1b[1;31mdusk\x1b[0m tundra\r\n";
const std::string BIN_BYTES(160, '\xDB');

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next shell command reads them. Binary mode keeps CR LF as written.
void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing or empty file gives an empty string, not an error.
std::string read_file(const std::string &path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// The shell's own lookup: status 0 when the tool is on the PATH. Its output is dropped.
bool have(const char *tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0;
}

// Runs a shell command in `folder`; true when it ends with status 0.
bool run_in(const std::string &folder, const std::string &command) {
    // The single quotes hold a path with spaces together, and && keeps the command from running in
    // the wrong folder when cd fails.
    return std::system(("cd '" + folder + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// A pack's files in the scratch folder: PACK/A.ANS and PACK/SUB/B.BIN.
void make_pack_folder(const ScratchFolder &scratch) {
    std::filesystem::create_directories(scratch.path("PACK/SUB"));
    write_file(scratch.path("PACK/A.ANS"), ANSI_BYTES);
    write_file(scratch.path("PACK/SUB/B.BIN"), BIN_BYTES);
}

// The pointer leads into listing.entries, so the listing must outlive it. Null when no entry has
// the name; the first one when several do.
const Entry *find(const Listing &listing, const std::string &name) {
    for (const Entry &entry : listing.entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The ASSERTs end only this helper, not the test that calls it. The second one comes before the
// pointers are followed, as either may be null.
void expect_pack_files(const Listing &listing) {
    ASSERT_EQ(listing.refusal, "");
    const Entry *ansi = find(listing, "PACK/A.ANS");
    const Entry *bin = find(listing, "PACK/SUB/B.BIN");
    ASSERT_TRUE(ansi && bin);
    EXPECT_EQ(ansi->bytes, ANSI_BYTES);
    EXPECT_EQ(bin->bytes, BIN_BYTES);
    EXPECT_FALSE(ansi->archive);
}

TEST(PackArchive, ZipWithFoldersAndAnArchiveInside) {
    ScratchFolder scratch;
    make_pack_folder(scratch);
    // INNER.ZIP has to exist before the next command packs it into OUTER.ZIP.
    ASSERT_TRUE(run_in(scratch.folder(), "zip -q -r INNER.ZIP PACK"));
    ASSERT_TRUE(run_in(scratch.folder(), "zip -q -r OUTER.ZIP PACK INNER.ZIP"));

    Listing outer = pack_archive::read_archive_file(scratch.path("OUTER.ZIP"));
    expect_pack_files(outer);
    // The archive's own order; the folders themselves are not entries.
    std::vector<std::string> names;
    for (const Entry &entry : outer.entries) names.push_back(entry.name);
    // The whole list is compared, so the files of the inner archive must not appear here: the
    // reader marks INNER.ZIP as an archive and leaves the unpacking to the caller.
    EXPECT_EQ(names, (std::vector<std::string>{"PACK/A.ANS", "PACK/SUB/B.BIN", "INNER.ZIP"}));

    const Entry *inner = find(outer, "INNER.ZIP");
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->archive);
    // The inner bytes go back in through read_archive. The temporary listing lives until the call
    // returns, so the pointers found in it stay valid that long.
    expect_pack_files(pack_archive::read_archive(inner->bytes));
    expect_pack_files(pack_archive::read_archive(read_file(scratch.path("OUTER.ZIP"))));
}

// Each format Debian's tools write that libarchive reads. RAR has no writer in
// Debian (rar is not packaged), so it is only read, never made here.
TEST(PackArchive, EachFormatDebianWrites) {
    // The command must create the file named beside it, which is then read by both ways in: by
    // path and from memory.
    struct Case {
        const char *tool, *file, *command;
    } cases[] = {
        {"zip", "PACK.ZIP", "zip -q -r PACK.ZIP PACK"},
        {"bsdtar", "PACK.7Z", "bsdtar --format 7zip -cf PACK.7Z PACK"},
        {"jlha", "PACK.LZH", "jlha a PACK.LZH PACK/A.ANS PACK/SUB/B.BIN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        if (!have(c.tool)) {
            // A missing tool fails the test, but the loop goes on so that the other formats still
            // run.
            ADD_FAILURE() << c.tool << " is missing: scripts/install-deps.sh test installs it";
            continue;
        }
        ScratchFolder scratch;
        make_pack_folder(scratch);
        ASSERT_TRUE(run_in(scratch.folder(), c.command));
        std::string bytes = read_file(scratch.path(c.file));
        EXPECT_TRUE(pack_archive::looks_like_archive(bytes));
        expect_pack_files(pack_archive::read_archive_file(scratch.path(c.file)));
        expect_pack_files(pack_archive::read_archive(bytes));
    }
}

TEST(PackArchive, ArjRefusedForWhatLibarchiveReads) {
    // GTEST_FAIL returns from the test at once, so nothing below runs without the tool.
    if (!have("arj")) GTEST_FAIL() << "arj is missing: scripts/install-deps.sh test installs it";
    ScratchFolder scratch;
    make_pack_folder(scratch);
    ASSERT_TRUE(run_in(scratch.folder(), "arj a PACK.ARJ PACK/A.ANS"));
    std::string bytes = read_file(scratch.path("PACK.ARJ"));
    // Recognising an archive and reading it are separate: ARJ is known by its bytes and still
    // refused.
    EXPECT_TRUE(pack_archive::looks_like_archive(bytes));
    for (const Listing &listing :
         {pack_archive::read_archive_file(scratch.path("PACK.ARJ")), pack_archive::read_archive(bytes)}) {
        EXPECT_TRUE(listing.entries.empty());
        EXPECT_EQ(listing.refusal, "ARJ, which libarchive does not read");
    }
}

TEST(PackArchive, BrokenArchivesRefusedAtTheirByte) {
    ScratchFolder scratch;
    // Bytes that deflate cannot shrink, so that half the ZIP ends inside them.
    std::string noise(4000, '\0');
    uint32_t seed = 1;
    // The multiplication wraps at 32 bits and the top byte is taken, as the low bits of such a
    // generator repeat quickly. From seed 1 the first state is 1103527590, whose top byte is 65.
    // The fixed seed gives the same bytes on every run.
    for (char &byte : noise) byte = char((seed = seed * 1103515245 + 12345) >> 24);
    write_file(scratch.path("NOISE.BIN"), noise);
    ASSERT_TRUE(run_in(scratch.folder(), "zip -q PACK.ZIP NOISE.BIN"));
    std::string zip = read_file(scratch.path("PACK.ZIP"));
    // A ZIP cut inside its entry's data, and bytes that are no archive.
    for (const std::string &bytes : {zip.substr(0, zip.size() / 2), ANSI_BYTES, std::string()}) {
        Listing listing = pack_archive::read_archive(bytes);
        EXPECT_TRUE(listing.entries.empty());
        // rfind from position 0 can match only at the start, so 0 means the message begins with
        // "byte ".
        EXPECT_EQ(listing.refusal.rfind("byte ", 0), 0u) << listing.refusal;
    }
    EXPECT_FALSE(pack_archive::looks_like_archive(ANSI_BYTES));
    // A file that does not exist comes back as a refusal too; only its presence is checked, not
    // its words.
    Listing missing = pack_archive::read_archive_file(scratch.path("NONE.ZIP"));
    EXPECT_NE(missing.refusal, "");
}

// A ZIP from libarchive's writer: `count` entries named N.ANS of `bytes` zeros each.
std::string zip_of_zeros(size_t count, size_t bytes) {
    // The writer appends to this string through the callback, which gets its address as client
    // data, so it must live until the writer is closed.
    std::string out;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open(
        writer, &out, nullptr,
        [](archive *, void *out, const void *data, size_t size) -> la_ssize_t {
            static_cast<std::string *>(out)->append(static_cast<const char *>(data), size);
            // Returning the full size tells libarchive that all of the data was taken.
            return la_ssize_t(size);
        },
        nullptr);
    std::string zeros(1 << 20, '\0');
    for (size_t n = 0; n < count; ++n) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, (std::to_string(n) + ".ANS").c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size is declared before the header goes out, and the loop below then writes exactly
        // that many bytes.
        archive_entry_set_size(entry, la_int64_t(bytes));
        archive_write_header(writer, entry);
        for (size_t left = bytes; left > 0;) {
            // The zeros go out in parts of at most 1 MiB: an entry of 64 MiB takes 64 rounds, an
            // entry of 1 byte a single short one.
            size_t part = std::min(left, zeros.size());
            archive_write_data(writer, zeros.data(), part);
            left -= part;
        }
        archive_entry_free(entry);
    }
    // Closing writes the ZIP's directory through the callback, so out is a whole archive only
    // after this.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

TEST(PackArchive, CapsRefuseWithTheirMessages) {
    // The caps are tried at the edge and beyond it. Sixteen entries of 16 MiB would make exactly
    // 256 MiB; the seventeenth brings the total to 272 MiB while each entry stays within its own
    // cap.
    struct Case {
        size_t count, bytes;
        const char *refusal;  // the end of the message; empty: read
    } cases[] = {
        {1, pack_archive::MAX_ENTRY_BYTES, ""},
        {1, 64 << 20, "\"0.ANS\" unpacks to more than 16 MiB, the most an entry may"},
        {17, pack_archive::MAX_ENTRY_BYTES, "the entries unpack to more than 256 MiB in all, the most an archive may"},
        {pack_archive::MAX_ENTRIES, 1, ""},
        {pack_archive::MAX_ENTRIES + 1, 1, "more than 10000 entries, the most an archive may have"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " entries of " + std::to_string(c.bytes) + " bytes");
        std::string zip = zip_of_zeros(c.count, c.bytes);
        Listing listing = pack_archive::read_archive(zip);
        std::string refusal = c.refusal;
        if (refusal.empty()) {
            EXPECT_EQ(listing.refusal, "");
            EXPECT_EQ(listing.entries.size(), c.count);
            continue;
        }
        // A refusal gives back no entries, not even those read before the cap was passed.
        EXPECT_TRUE(listing.entries.empty());
        // Keeps the subtraction below from wrapping when the message is shorter than expected.
        ASSERT_GE(listing.refusal.size(), refusal.size()) << listing.refusal;
        // Only the end is compared, because the message begins with a byte position that depends
        // on how the data was packed.
        EXPECT_EQ(listing.refusal.substr(listing.refusal.size() - refusal.size()), refusal);
        EXPECT_EQ(listing.refusal.rfind("byte ", 0), 0u);
    }
}

}  // namespace
