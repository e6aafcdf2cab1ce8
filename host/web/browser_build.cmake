# The browser build: the system, the emulated PC and the content compiled to
# WebAssembly, and the page that shows them. The content compiler and the font
# are build-time programs for this machine, so the same sources are first
# configured for the host (host-tools/), which also gives the DOS program the
# page links to, the icon it shows in its tab and the headless runner the
# browser tests compare with.
include(ExternalProject)

set(DUSK_HOST_TOOLS ${CMAKE_BINARY_DIR}/host-tools)
set(host_content_compiler ${DUSK_HOST_TOOLS}/tools/content/content-compiler)
set(DUSK_HOST_FONT_TO_CPP ${DUSK_HOST_TOOLS}/tools/font/font-to-cpp)
set(DUSK_HOST_HEADLESS ${DUSK_HOST_TOOLS}/host/headless/dusk-headless)
set(DUSK_HOST_EXE ${DUSK_HOST_TOOLS}/DUSKVIEW.EXE)
set(DUSK_HOST_ICON ${DUSK_HOST_TOOLS}/install/icons/48x48/dusk.png)  # the desktop's, for the tab
set(host_tool_jobs 8)
set(DUSK_SITE ${CMAKE_BINARY_DIR}/site)  # the static site: page, dusk.js, dusk.wasm

ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${DUSK_HOST_TOOLS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDUSK_TESTS=OFF -DDUSK_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${host_tool_jobs}
    --target content-compiler font-to-cpp dusk-headless duskview dusk-icons
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_content_compiler} ${DUSK_HOST_FONT_TO_CPP} ${DUSK_HOST_HEADLESS} ${DUSK_HOST_EXE}
    ${DUSK_HOST_ICON})

add_executable(content-compiler IMPORTED GLOBAL)
set_target_properties(content-compiler PROPERTIES IMPORTED_LOCATION ${host_content_compiler})
add_dependencies(content-compiler host_tools)

# A PowerOff thrown in the emulated PC unwinds the program: every frame
# between it and Machine::run is built to let it pass.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(DUSK_DOS OFF)
add_subdirectory(common/art)
add_subdirectory(content)
include(system.cmake)
add_subdirectory(pc)
add_subdirectory(host)
enable_testing()
add_subdirectory(tests/web)
