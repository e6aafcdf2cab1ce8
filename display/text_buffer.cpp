// Copies of stored screens into the text buffer, and attribute runs. Cells go
// as 16-bit words, one word per cell; nothing is buffered off screen.
#include "display/display.h"

void show_menu_image(far_ref src)
{
    wait_retrace();
    pc_video_copy(0, src, SCREEN_CELLS);
}

void copy_rows(far_ref src, uint8_t rows)
{
    uint8_t n = rows > text_rows ? text_rows : rows;
    pc_video_copy(0, src, (uint16_t)(n * row_cells));
}

far_ref page_row(far_ref image, uint16_t row)
{
    return pc_far_add(image, (uint32_t)row * row_cells * 2);
}

void set_attr_run(uint8_t col, uint8_t row, int16_t count, uint8_t attr)
{
    uint16_t p = (uint16_t)(ROW_BYTES * row + 2 * col + 1);
    for (int16_t i = 0; i < count; i++)
        pc_video_write_byte((uint16_t)(p + 2 * i), attr);
}
