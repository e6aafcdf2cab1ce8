# Writes the page's constants as JavaScript from the program's header.
# usage: cmake -DHEADER=page_constants.h -DOUT=page_constants.js -P page_constants.cmake
file(STRINGS ${HEADER} lines REGEX "^(enum|constexpr int) ")
string(REGEX MATCHALL "[A-Z_]+ = [0-9]+" constants "${lines}")
if(NOT constants)
  message(FATAL_ERROR "${HEADER}: no constants")
endif()
set(js "// Written by the build from host/web/page_constants.h, the program's own.\n\"use strict\";\n")
foreach(constant IN LISTS constants)
  string(APPEND js "const ${constant};\n")
endforeach()
file(WRITE ${OUT} "${js}")
