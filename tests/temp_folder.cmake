# The tests' temporary folder: made anew before they run (ACTION=make), and
# found empty once they have (ACTION=check), each test having worked in a
# folder of its own that it removed.
if(ACTION STREQUAL "make")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
else()
  file(GLOB left RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
  if(left)
    list(JOIN left " " names)
    message(FATAL_ERROR "the tests left in ${FOLDER}: ${names}")
  endif()
endif()
