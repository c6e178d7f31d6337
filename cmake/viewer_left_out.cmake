# cmake -DPAGE=... -DREASON_FILE=... -P viewer_left_out.cmake
#
# For the test command: where the build made no viewer page, names the
# viewer's tests as left out, with the reason that npm's step kept.
if(EXISTS ${PAGE})
  return()
endif()
if(EXISTS ${REASON_FILE})
  file(READ ${REASON_FILE} reason)
else()
  set(reason "build it first")
endif()
message("Tests left out: viewer (the build made no fuzzybrake-view.html: ${reason}; "
        "-DFUZZYBRAKE_VIEWER=OFF turns the group off)")
