// The colour text buffer at segment 0xB800, reached by far writes.
#include "pc/dos/far.h"
#include "pc/pc.h"

static const uint16_t TEXT_SEGMENT = 0xB800;

// Called by display/ (show_menu_image, copy_rows). src is a far reference whose
// run of cells lies inside its own segment, as every stored screen does.
void pc_video_copy(uint16_t dst, far_ref src, uint16_t cells)
{
    far_copy_words(TEXT_SEGMENT, dst, far_segment(src), far_offset(src), cells);
}

// Called by display/ (set_attr_run) for single attribute bytes.
void pc_video_write_byte(uint16_t offset, uint8_t value)
{
    far_write_byte(TEXT_SEGMENT, offset, value);
}
