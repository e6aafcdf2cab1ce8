# The sources of the content tools' library, shared by this folder's build and
# the fuzzers' own clang build (tests/content/fuzz).
set(CONTENT_TOOLS_DIR ${CMAKE_CURRENT_LIST_DIR})
# The repository's root, for menu/page_table.def.
get_filename_component(CONTENT_TOOLS_ROOT ${CONTENT_TOOLS_DIR}/../.. ABSOLUTE)
set(CONTENT_TOOLS_SOURCES
  ${CONTENT_TOOLS_DIR}/utf8.cpp
  ${CONTENT_TOOLS_DIR}/cp437.cpp
  ${CONTENT_TOOLS_DIR}/screen_source.cpp
  ${CONTENT_TOOLS_DIR}/pack.cpp
  ${CONTENT_TOOLS_DIR}/pack_rules.cpp
  ${CONTENT_TOOLS_DIR}/file_io.cpp
  ${CONTENT_TOOLS_DIR}/cpp_output.cpp
  ${CONTENT_TOOLS_DIR}/screen_writer.cpp
  ${CONTENT_TOOLS_DIR}/sauce.cpp
  ${CONTENT_TOOLS_DIR}/sauce_comments.cpp
  ${CONTENT_TOOLS_DIR}/imported.cpp
  ${CONTENT_TOOLS_DIR}/bin.cpp
  ${CONTENT_TOOLS_DIR}/ans.cpp
)
# What the library takes from the shared libraries (common_text in the main
# build), for a build of its own such as the fuzzers'.
include(${CONTENT_TOOLS_ROOT}/common/art/sources.cmake)
set(CONTENT_TOOLS_COMMON_SOURCES ${CONTENT_TOOLS_ROOT}/common/text/cp437.cpp ${ART_SOURCES})
