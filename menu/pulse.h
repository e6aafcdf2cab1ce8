// The highlight pulse: colour 12 swells from black to full red and back, one
// step per menu frame, 131 frames a cycle.
#ifndef MENU_PULSE_H
#define MENU_PULSE_H

#include <stdint.h>

const uint8_t PULSE_IDLE = 0;
const uint8_t PULSE_RISING = 1;
const uint8_t PULSE_FALLING = 2;

// Red of the colour last put into DAC entry 60, 0 to 63.
extern uint8_t pulse_level;
extern uint8_t pulse_state;
extern uint16_t pulse_phase;

// The pulse as a run starts it: falling from level 47, phase 0.
void reset_pulse(void);
// One step; writes DAC entry 60 at most once. Only right after a retrace wait.
void pulse_step(void);

#endif
