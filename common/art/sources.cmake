# The art library's sources, shared by this folder's build and the fuzzers'
# own clang build (tests/content/fuzz).
set(ART_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ART_SOURCES
  ${ART_DIR}/art.cpp
  ${ART_DIR}/sauce.cpp
  ${ART_DIR}/canvas.cpp
  ${ART_DIR}/ansi.cpp
  ${ART_DIR}/stream_formats.cpp
  ${ART_DIR}/tundra.cpp
  ${ART_DIR}/block_formats.cpp
)
