# cmake -DSOURCE_DIR=... -DWORK=... -P npm_failure_words.cmake
#
# npm's failure, as the build reports it, says in words what most codes mean
# beside the code itself: npm_install.cmake run with a stand-in npm that fails
# with each code.
set(cases
  "EAI_AGAIN|(EAI_AGAIN: no network)"
  "ENOTFOUND|(ENOTFOUND: no network)"
  "ECONNREFUSED|(ECONNREFUSED: no connection to the registry)"
  "SELF_SIGNED_CERT_IN_CHAIN|(SELF_SIGNED_CERT_IN_CHAIN: a certificate the system does not trust)"
  "UNABLE_TO_GET_ISSUER_CERT_LOCALLY|(UNABLE_TO_GET_ISSUER_CERT_LOCALLY: a certificate the system does not trust)"
  "E404|(E404)")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 code)
  list(GET case 1 expected)
  set(folder ${WORK}/${code})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/npm "#!/bin/sh\necho 'npm error code ${code}' >&2\nexit 1\n")
  file(CHMOD ${folder}/npm PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${CMAKE_COMMAND} -DNPM=${folder}/npm -DFOLDER=${folder}
                          -P ${SOURCE_DIR}/cmake/npm_install.cmake
                  OUTPUT_VARIABLE said ERROR_VARIABLE said)
  file(READ ${folder}/npm-left-out.txt reason)
  string(FIND "${reason}" "${expected}" at)
  string(FIND "${said}" "${expected}" said_at)
  if(at EQUAL -1 OR said_at EQUAL -1)
    string(APPEND failures "npm's ${code}: the build says \"${said}\", the tests \"${reason}\", neither holds \"${expected}\"\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
