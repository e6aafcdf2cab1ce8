// The numbers the program and the page (page.js, worker.js) agree on, written
// once: the build writes page_constants.js from this file
// (page_constants.cmake), which the page and its worker load first. Every
// `NAME = NUMBER` of a line that begins `enum` or `constexpr int` passes to
// the page.
#ifndef HOST_WEB_PAGE_CONSTANTS_H
#define HOST_WEB_PAGE_CONSTANTS_H

namespace host {

// The kinds of the page's events, as nextEvent hands them to the program.
enum PageEvent { NO_EVENT = 0, KEY_DOWN = 1, KEY_UP = 2, FOCUS_LOST = 3, SWITCH_OFF = 4 };
constexpr int CTRL_HELD = 8;  // the bit of an event's kind that says Ctrl was down
// The picture lines of each of the page's canvases, which the worker draws.
constexpr int BAND_LINES = 16;

}  // namespace host

#endif
