# cmake -DINSTALLED=... -DMODULE=... -DNODE=... -DFOLDER=... -DPAGE=... -P viewer_page.cmake
#
# Makes the viewer page where the npm packages are installed (INSTALLED,
# npm's stamp of a complete install): FOLDER/build.mjs bundles the page with
# the rule base's WebAssembly MODULE. Where the packages are missing, npm's
# step has said so: no page, and no older page left behind to pass for this
# build's.
if(NOT EXISTS ${INSTALLED})
  file(REMOVE ${PAGE})
  return()
endif()
execute_process(COMMAND ${NODE} build.mjs --module ${MODULE} --out ${PAGE}
                WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
