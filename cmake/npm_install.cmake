# cmake -DNPM=... -DFOLDER=... -P npm_install.cmake
#
# Installs the viewer's pinned npm packages into FOLDER (which holds copies of
# package.json and package-lock.json), from npm's cache where they are in it.
# Where they cannot be had (no network, no registry, an empty cache), the
# build goes on without the page: one line says so, and the reason is kept in
# FOLDER/npm-left-out.txt for the test command to tell.
set(reason_file ${FOLDER}/npm-left-out.txt)
# Short waits between npm's retries: with the registry out of reach, its
# defaults (10 s, then 60 s) hold the build for more than a minute.
execute_process(
  COMMAND ${NPM} ci --prefer-offline --no-audit --no-fund --loglevel=error
          --fetch-retry-mintimeout=1000 --fetch-retry-maxtimeout=10000
  WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT failed)
  file(REMOVE ${reason_file})
  return()
endif()

# A half-made node_modules must not pass for an install.
file(REMOVE_RECURSE ${FOLDER}/node_modules)
# npm names the failure by a code ("npm error code ECONNREFUSED"; npm 9 writes "npm ERR!").
if(said MATCHES "npm (error|ERR!) code ([^\n]+)")
  set(reason "${CMAKE_MATCH_2}")
  # The codes a new user meets most, in words.
  if(reason MATCHES "^(EAI_AGAIN|ENOTFOUND|ETIMEDOUT|ENETUNREACH|EHOSTUNREACH)$")
    string(APPEND reason ": no network")
  elseif(reason MATCHES "^(ECONNREFUSED|ECONNRESET)$")
    string(APPEND reason ": no connection to the registry")
  elseif(reason MATCHES "CERT|^UNABLE_TO_VERIFY_LEAF_SIGNATURE$")
    string(APPEND reason ": a certificate the system does not trust")
  endif()
else()
  set(reason "status ${failed}")
endif()
set(reason "npm could not install the page's packages (${reason})")
file(WRITE ${reason_file} "${reason}")
message("Viewer left out: ${reason}; the build goes on without fuzzybrake-view.html "
        "and tries npm again when configured (-DFUZZYBRAKE_VIEWER=OFF turns the page off)")
