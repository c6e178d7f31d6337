# cmake -DINSTALLED=... -DMODULE=... -DNODE=... -DFOLDER=... -DPAGE=... -P viewer_page.cmake
#
# Makes the viewer page where the npm packages are installed (INSTALLED,
# npm's stamp of a complete install), and says so: FOLDER/build.mjs bundles
# the page with the rule base's WebAssembly MODULE. Where the packages are
# missing, npm's step has said so: nothing is made, and no older page is
# left behind to pass for this build's.
if(NOT EXISTS ${INSTALLED})
  file(REMOVE ${PAGE})
  return()
endif()
message("Making fuzzybrake-view.html")
execute_process(COMMAND ${NODE} build.mjs --module ${MODULE} --out ${PAGE}
                WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
