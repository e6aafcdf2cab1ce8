// The retrace waits: the frame clock of the whole system.
#include "display/display.h"

static const uint16_t INPUT_STATUS_1 = 0x3DA;
static const uint8_t VERTICAL_RETRACE = 0x08;

static bool in_retrace(void)
{
    return (pc_inb(INPUT_STATUS_1) & VERTICAL_RETRACE) != 0;
}

void wait_retrace(void)
{
    while (in_retrace()) {
    }
    while (!in_retrace()) {
    }
}

void wait_retrace_start(void)
{
    while (!in_retrace()) {
    }
}

void wait_retrace_end(void)
{
    while (in_retrace()) {
    }
}
