# The plotting tool's pictures and tables of the program's own run, made by
# the build for the packages: every run gives the same files, so the pictures
# are the same for everyone, and a reader without Python gets them made.
if(NOT FUZZYBRAKE_PLOT_PYTHON)
  message(STATUS "Pictures left out of the packages: no Python with matplotlib and numpy "
                 "(python3-matplotlib python3-numpy)")
  return()
endif()

set(run ${CMAKE_BINARY_DIR}/pictures)
set(FUZZYBRAKE_PICTURES_DIR ${run}/plots)
set(pictures memberships.png rule1-output.png total-mui.png control-surface.png grid.csv
             control-surface.csv)
list(TRANSFORM pictures PREPEND ${FUZZYBRAKE_PICTURES_DIR}/ OUTPUT_VARIABLE picture_files)
add_custom_command(OUTPUT ${picture_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${run}
  COMMAND sh -c [[cd "$1" && echo 20 700 4 x | "$2" >/dev/null && "$3" "$4" --fis "$5" . >/dev/null]] sh
          ${run} $<TARGET_FILE:fuzzybrake> ${FUZZYBRAKE_PLOT_PYTHON} ${FUZZYBRAKE_PLOT_TOOL}
          ${FUZZYBRAKE_FIS_FILE}
  DEPENDS fuzzybrake fuzzybrake-eval ${FUZZYBRAKE_PLOT_TOOL} ${FUZZYBRAKE_FIS_FILE}
  COMMENT "Drawing the pictures of a run" VERBATIM)
add_custom_target(pictures ALL DEPENDS ${picture_files})
