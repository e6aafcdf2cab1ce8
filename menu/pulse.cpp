/*
 * Moves the red of the highlight up and down as a small state machine, one step a call. A ramp
 * that finds itself at its end goes idle without writing a colour. The idle state then picks the
 * next ramp by pulse_phase.
 */
#include "menu/pulse.h"

#include "display/display.h"

static const uint8_t PULSE_TOP = 63;
static const uint8_t PULSE_START_LEVEL = 47;
static const uint16_t PHASE_RISE = 1;
static const uint16_t PHASE_FALL = 2;

uint8_t pulse_level;
uint8_t pulse_state;
uint16_t pulse_phase;

void reset_pulse(void)
{
    pulse_level = PULSE_START_LEVEL;
    pulse_state = PULSE_FALLING;
    pulse_phase = 0;
}

static void show_level(void)
{
    set_highlight_rgb(pulse_level, 0, 0);
}

static void rise(void)
{
    if (pulse_level >= PULSE_TOP) {
        pulse_state = PULSE_IDLE;
        return;
    }
    pulse_level++;
    show_level();
}

static void fall(void)
{
    if (pulse_level == 0) {
        pulse_state = PULSE_IDLE;
        return;
    }
    pulse_level--;
    show_level();
}

// The idle steps between a fall and a rise choose what comes next.
static void idle(void)
{
    // After a fall begun in phase 2, the count goes to 3 and is cleared, then 1 starts the rise:
    // two idle steps at black, one at full red.
    pulse_phase++;
    if (pulse_phase == PHASE_RISE)
        pulse_state = PULSE_RISING;
    else if (pulse_phase == PHASE_FALL)
        pulse_state = PULSE_FALLING;
    else
        pulse_phase = 0;
}

void pulse_step(void)
{
    if (pulse_state == PULSE_RISING)
        rise();
    else if (pulse_state == PULSE_FALLING)
        fall();
    else
        idle();
}
