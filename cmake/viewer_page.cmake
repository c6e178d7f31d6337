# cmake -DINSTALLED=... -DRELATION_DATA=... -DRELATION=... -DNODE=... -DFOLDER=... -DPAGE=...
#       -P viewer_page.cmake
#
# Makes the viewer page where the npm packages are installed (INSTALLED,
# npm's stamp of a complete install): the rule base's numbers written as the
# page's data, then FOLDER/build.mjs bundles them with the page. Where the
# packages are missing, npm's step has said so: no page, and no older page
# left behind to pass for this build's.
if(NOT EXISTS ${INSTALLED})
  file(REMOVE ${PAGE})
  return()
endif()
execute_process(COMMAND ${RELATION_DATA} ${RELATION} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NODE} build.mjs --data ${RELATION} --out ${PAGE}
                WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
