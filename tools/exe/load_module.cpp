// Reading the linked program: sections into the image, far references into
// fixups. A far reference is an R_386_32 relocation against an absolute symbol
// whose value is the paragraph of a section << 16: DOS must add the load
// segment to the word at the reference's address + 2.
#include "load_module.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

namespace {

const char HIDDEN_CONSTRUCTOR[] = "_GLOBAL__sub_I_";
const char STACK_TOP[] = "__stack_top";
// What a 16-bit register can address; the entry point and stack top must lie below it.
const uint32_t SEGMENT_BYTES = 0x10000;
const uint32_t PARAGRAPH_SHIFT = 4;

// A view of the file that holds only a reference, so the byte vector must outlive it.
struct Elf {
    const std::vector<uint8_t> &bytes;

    // Copies the value out because an offset in the file need not be aligned for T. Offsets are
    // 64-bit, so that sums of 32-bit header fields are checked without wrapping.
    template <typename T> T at(uint64_t offset) const
    {
        if (offset + sizeof(T) > bytes.size())
            throw std::runtime_error("truncated ELF file");
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    Elf32_Ehdr header() const { return at<Elf32_Ehdr>(0); }
    Elf32_Shdr section(uint32_t index) const
    {
        Elf32_Ehdr h = header();
        return at<Elf32_Shdr>(h.e_shoff + (uint64_t)index * h.e_shentsize);
    }
    std::string string(const Elf32_Shdr &table, uint32_t offset) const
    {
        std::string s;
        // Each character goes through the bounds check in at, so a name with no terminator ends in
        // an exception at the end of the file.
        for (uint64_t p = table.sh_offset + offset; at<char>(p) != '\0'; p++)
            s += at<char>(p);
        return s;
    }
};

void check_header(const Elf &elf)
{
    Elf32_Ehdr h = elf.header();
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 || h.e_ident[EI_CLASS] != ELFCLASS32 ||
        h.e_machine != EM_386 || h.e_type != ET_EXEC)
        throw std::runtime_error("not an i386 ELF executable");
}

uint32_t symbol_table_index(const Elf &elf)
{
    for (uint32_t i = 0; i < elf.header().e_shnum; i++)
        if (elf.section(i).sh_type == SHT_SYMTAB)
            return i;
    throw std::runtime_error("no symbol table: link with the symbols kept");
}

// The symbol table's section header and that of the string table its names are in, which
// read_load_module finds through sh_link.
struct Symbols {
    Elf32_Shdr table, names;
    Elf32_Sym get(const Elf &elf, uint32_t index) const
    {
        return elf.at<Elf32_Sym>(table.sh_offset + (uint64_t)index * sizeof(Elf32_Sym));
    }
    uint32_t count() const { return table.sh_size / sizeof(Elf32_Sym); }
};

// A hidden constructor means a table was left zero-filled for code that
// freestanding start-up never runs.
uint16_t scan_symbols(const Elf &elf, const Symbols &symbols)
{
    // -1 stands for not found; the type is wide enough to keep it apart from every 32-bit symbol
    // value.
    int64_t stack_top = -1;
    for (uint32_t i = 0; i < symbols.count(); i++) {
        Elf32_Sym sym = symbols.get(elf, i);
        std::string name = elf.string(symbols.names, sym.st_name);
        if (name.rfind(HIDDEN_CONSTRUCTOR, 0) == 0)
            throw std::runtime_error(name + ": a static initialiser needs a constructor that "
                                     "never runs; make the table a constant initialiser");
        if (name == STACK_TOP)
            stack_top = sym.st_value;
    }
    // SP has 16 bits and SS is the load segment, so 0xFFFE passes and 0x10000 does not.
    if (stack_top < 0 || stack_top >= SEGMENT_BYTES)
        throw std::runtime_error("no stack top inside the first segment");
    return (uint16_t)stack_top;
}

// The first pass measures, the second copies, since the image must have its full size before any
// section goes in. The program is linked at 0, so a section's address is also its offset in the
// image.
void load_sections(const Elf &elf, LoadModule &module, std::set<uint32_t> &section_starts)
{
    uint32_t loaded_end = 0;
    for (uint32_t i = 0; i < elf.header().e_shnum; i++) {
        Elf32_Shdr s = elf.section(i);
        if (!(s.sh_flags & SHF_ALLOC) || s.sh_size == 0)
            continue;
        if (s.sh_type == SHT_INIT_ARRAY)
            throw std::runtime_error("the program has constructors, which never run");
        // Kept for add_far_reference, which accepts a segment only if a section starts there.
        section_starts.insert(s.sh_addr);
        module.memory_size = std::max(module.memory_size, s.sh_addr + s.sh_size);
        // NOBITS sections take up memory but have no bytes in the file. With code ending at 0x3000
        // and such a section from there to 0x3800, the image is 0x3000 bytes and memory_size
        // 0x3800. One that lies before loaded data stays in the image as zeros.
        if (s.sh_type != SHT_NOBITS)
            loaded_end = std::max(loaded_end, s.sh_addr + s.sh_size);
    }
    module.image.assign(loaded_end, 0);
    for (uint32_t i = 0; i < elf.header().e_shnum; i++) {
        Elf32_Shdr s = elf.section(i);
        if (!(s.sh_flags & SHF_ALLOC) || s.sh_type == SHT_NOBITS || s.sh_size == 0)
            continue;
        if (s.sh_offset + (uint64_t)s.sh_size > elf.bytes.size())
            throw std::runtime_error("truncated ELF section");
        std::memcpy(module.image.data() + s.sh_addr, elf.bytes.data() + s.sh_offset, s.sh_size);
    }
}

uint16_t image_word(const LoadModule &module, uint32_t offset)
{
    if (offset + 2 > module.image.size())
        throw std::runtime_error("far reference outside the loaded image");
    return (uint16_t)(module.image[offset] | module.image[offset + 1] << 8);
}

// For a section at 0x12340 the symbol's value is 0x12340000: segment 0x1234, which shifted left by
// 4 gives the section's start again. A reference at 0x200 then yields the fixup 0x202, where the
// segment word lies.
void add_far_reference(LoadModule &module, const std::set<uint32_t> &section_starts,
                       const Elf32_Rel &rel, const Elf32_Sym &sym, const std::string &name)
{
    if (ELF32_R_TYPE(rel.r_info) != R_386_32)
        throw std::runtime_error(name + ": a far reference must be stored whole, as 32 bits");
    uint32_t segment = sym.st_value >> 16;
    if ((sym.st_value & 0xFFFF) != 0 || !section_starts.count(segment << PARAGRAPH_SHIFT))
        throw std::runtime_error(name + ": absolute symbol is not the far reference of a section");
    // The linked field holds the symbol plus any offset. Adding 0x10 leaves the high word at
    // 0x1234, but an offset that carries out of the low word changes it, and DOS would then
    // relocate the wrong segment.
    if (image_word(module, rel.r_offset + 2) != segment)
        throw std::runtime_error(name + ": offset added to a far reference leaves its segment");
    module.fixups.push_back(rel.r_offset + 2);
}

void collect_far_references(const Elf &elf, const Symbols &symbols, LoadModule &module,
                            const std::set<uint32_t> &section_starts)
{
    for (uint32_t i = 0; i < elf.header().e_shnum; i++) {
        Elf32_Shdr s = elf.section(i);
        if (s.sh_type == SHT_RELA)
            throw std::runtime_error("RELA relocations are not i386's");
        // sh_info is the section that the relocations apply to. Those for sections that are not
        // loaded, such as debug data, have no place in the image.
        if (s.sh_type != SHT_REL || !(elf.section(s.sh_info).sh_flags & SHF_ALLOC))
            continue;
        for (uint32_t r = 0; r < s.sh_size / sizeof(Elf32_Rel); r++) {
            auto rel = elf.at<Elf32_Rel>(s.sh_offset + (uint64_t)r * sizeof(Elf32_Rel));
            Elf32_Sym sym = symbols.get(elf, ELF32_R_SYM(rel.r_info));
            if (sym.st_shndx == SHN_ABS)
                add_far_reference(module, section_starts, rel, sym,
                                  elf.string(symbols.names, sym.st_name));
        }
    }
    // The relocation sections are read in file order, so the ascending order promised in
    // LoadModule has to be made here.
    std::sort(module.fixups.begin(), module.fixups.end());
}

}  // namespace

LoadModule read_load_module(const std::vector<uint8_t> &bytes)
{
    Elf elf{bytes};
    check_header(elf);
    Symbols symbols;
    symbols.table = elf.section(symbol_table_index(elf));
    symbols.names = elf.section(symbols.table.sh_link);

    LoadModule module;
    module.stack_top = scan_symbols(elf, symbols);
    std::set<uint32_t> section_starts;
    // Must run before the far references are collected: they are checked against both the section
    // starts and the image bytes.
    load_sections(elf, module, section_starts);
    collect_far_references(elf, symbols, module, section_starts);
    if (elf.header().e_entry >= SEGMENT_BYTES)
        throw std::runtime_error("entry point outside the first segment");
    module.entry = (uint16_t)elf.header().e_entry;
    return module;
}
