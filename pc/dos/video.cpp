// The colour text buffer at segment 0xB800, reached by far writes.
#include "pc/dos/far.h"
#include "pc/pc.h"

static const uint16_t TEXT_SEGMENT = 0xB800;

static const uint16_t PARAGRAPH_SHIFT = 4;
static const uint32_t PARAGRAPH_MASK = 0xF;

// Called by display/ for the rows of a page, which may lie segments further
// on: the address is normalised, its offset below one paragraph.
far_ref pc_far_add(far_ref ref, uint32_t bytes)
{
    uint32_t linear = ((uint32_t)far_segment(ref) << PARAGRAPH_SHIFT) + far_offset(ref) + bytes;
    return (linear >> PARAGRAPH_SHIFT) << 16 | (linear & PARAGRAPH_MASK);
}

// Called by display/ (show_menu_image, copy_rows). src is a far reference whose
// run of cells lies inside its own segment: an image's start, or a row that
// pc_far_add normalised.
void pc_video_copy(uint16_t dst, far_ref src, uint16_t cells)
{
    far_copy_words(TEXT_SEGMENT, dst, far_segment(src), far_offset(src), cells);
}

// Called by display/ (set_attr_run) for single attribute bytes.
void pc_video_write_byte(uint16_t offset, uint8_t value)
{
    far_write_byte(TEXT_SEGMENT, offset, value);
}
