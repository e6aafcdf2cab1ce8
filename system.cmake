# The system itself: the same sources serve both builds. Here the host library,
# run on the emulated PC; pc/dos compiles DUSK_SYSTEM_SOURCES with its own flags.
set(DUSK_SYSTEM_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/keyboard.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/run.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/retrace.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/text_buffer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/vga_registers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/bios_video.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/page_look.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/menu/page_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/menu/menu_loop.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/menu/pulse.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/viewer/page.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/viewer/scroll.cpp
)

add_library(dusk_system STATIC ${DUSK_SYSTEM_SOURCES})
target_include_directories(dusk_system PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dusk_system PUBLIC pc_emu_program dusk_content)
