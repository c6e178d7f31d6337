# What `cmake --install` puts where, and the packages CPack makes of it: a
# Debian package and a tarball on Linux, a zip for the Windows console.
include(GNUInstallDirs)

set(FUZZYBRAKE_MAINTAINER "the fuzzybrake authors <fuzzybrake@example.org>" CACHE STRING
    "The maintainer named in the Debian package and its changelog")
# The release's date and time (UTC). Each Debian changelog entry needs a time
# of its own (1.0.0 and 1.1.0 were dated 12:00 and 18:00 on one day).
set(FUZZYBRAKE_RELEASE "2027-01-03 04:00")

# The date alone for the manual pages, and the date as Debian's changelog
# writes it ("Sun, 20 Dec 2026 18:00:00 +0000"); the weekday by Sakamoto's method.
string(REGEX MATCH "^(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])) ([0-9][0-9]:[0-9][0-9])$" release
       "${FUZZYBRAKE_RELEASE}")
if(NOT release)
  message(FATAL_ERROR "FUZZYBRAKE_RELEASE must read YYYY-MM-DD HH:MM, not '${FUZZYBRAKE_RELEASE}'")
endif()
set(FUZZYBRAKE_RELEASE_DATE ${CMAKE_MATCH_1})
set(release_year ${CMAKE_MATCH_2})
set(release_month ${CMAKE_MATCH_3})
set(release_day ${CMAKE_MATCH_4})
set(release_time ${CMAKE_MATCH_5})
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
math(EXPR month_index "${release_month} - 1")
list(GET month_offsets ${month_index} month_offset)
list(GET month_names ${month_index} month_name)
math(EXPR year "${release_year}")
if(month_index LESS 2)
  math(EXPR year "${year} - 1")
endif()
math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${month_offset} + ${release_day}) % 7")
list(GET weekday_names ${weekday} weekday_name)
set(FUZZYBRAKE_RELEASE_DATE_RFC2822
    "${weekday_name}, ${release_day} ${month_name} ${release_year} ${release_time}:00 +0000")

set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(generated ${CMAKE_BINARY_DIR}/packaging)

if(WIN32)
  # The zip holds everything side by side, text files with the line ends of
  # Windows, the plotting tool under a name that Windows runs with Python.
  set(program_dir .)
  set(doc_dir .)
  set(plot_name fuzzybrake-plot.py)
  function(windows_text source text)
    file(READ ${source} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${generated}/${text} "${content}")
  endfunction()
  # The README that a Windows user opens first is theirs, short; the full
  # one and the manual lie beside it under names of their own.
  configure_file(${packaging}/README-windows.txt.in ${generated}/README-windows.txt @ONLY)
  windows_text(${generated}/README-windows.txt README.txt)
  windows_text(${PROJECT_SOURCE_DIR}/README.md README-full.txt)
  windows_text(${PROJECT_SOURCE_DIR}/docs/manual.md MANUAL.txt)
  windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
  windows_text(${PROJECT_SOURCE_DIR}/NEWS.md NEWS.txt)
  set(doc_files README.txt README-full.txt MANUAL.txt LICENSE.txt NEWS.txt)
  list(TRANSFORM doc_files PREPEND ${generated}/)
else()
  set(program_dir ${CMAKE_INSTALL_BINDIR})
  set(doc_dir ${CMAKE_INSTALL_DOCDIR})
  set(plot_name fuzzybrake-plot)
  set(doc_files ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/NEWS.md)
  # The manual, where the README's link looks for it.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md DESTINATION ${doc_dir}/docs)

  # The manual page, and what Debian expects beside the documentation: the
  # licence in its copyright format and a changelog, compressed where gzip is.
  foreach(page fuzzybrake.1 fuzzybrake-plot.1 fuzzybrake-eval.1)
    configure_file(${packaging}/${page}.in ${generated}/${page} @ONLY)
  endforeach()
  # Debian's copyright file holds the licence's terms, which begin with the
  # MIT licence's grant.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(FIND "${license}" "Permission is hereby" terms_start)
  if(terms_start EQUAL -1)
    message(FATAL_ERROR "LICENSE: no \"Permission is hereby\" to start the terms that "
                        "packaging/copyright.in takes; mend LICENSE or the search in packaging.cmake")
  endif()
  string(SUBSTRING "${license}" ${terms_start} -1 license)
  string(STRIP "${license}" license)
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " FUZZYBRAKE_LICENSE_TERMS " ${license}")
  configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)
  configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
  set(man_pages ${generated}/fuzzybrake.1 ${generated}/fuzzybrake-plot.1 ${generated}/fuzzybrake-eval.1)
  set(changelog ${generated}/changelog)
  find_program(GZIP_EXECUTABLE gzip)
  if(GZIP_EXECUTABLE)
    set(uncompressed ${man_pages} ${changelog})
    list(TRANSFORM man_pages APPEND .gz)
    string(APPEND changelog .gz)
    foreach(document IN LISTS uncompressed)
      # -n keeps the file's name and time out, so that builds are reproducible.
      # gzip gives the copy its source's time, which would leave the copy
      # never newer than its source, and so made again by every build.
      add_custom_command(OUTPUT ${document}.gz
        COMMAND ${GZIP_EXECUTABLE} -9nkf ${document}
        COMMAND ${CMAKE_COMMAND} -E touch ${document}.gz
        DEPENDS ${document} VERBATIM)
    endforeach()
    add_custom_target(compressed_documents ALL DEPENDS ${man_pages} ${changelog})
  endif()
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/copyright ${changelog} DESTINATION ${doc_dir})
endif()

install(TARGETS fuzzybrake fuzzybrake-eval RUNTIME DESTINATION ${program_dir})
# The rule base and the viewer page are data the tools use: beside the
# program in the zip, under share/fuzzybrake/ on Linux (not the docs, which
# minimal systems strip).
if(WIN32)
  set(data_dir .)
else()
  set(data_dir ${CMAKE_INSTALL_DATADIR}/fuzzybrake)
endif()
# What a build makes for the packages, this build or the native one that a
# cross build names, may be missing there (the page left out, or npm without
# its packages, and the build not yet run): the install and the packages then
# go without it, and say so in one line naming it.
function(install_made kind path destination)
  install(CODE "if(NOT EXISTS \"${path}\")
  message(NOTICE \"Left out: ${path} (not made by the build)\")
endif()")
  install(${kind} ${path} DESTINATION ${destination} OPTIONAL ${ARGN})
endfunction()

# A cross build takes the FIS file and a run's pictures and tables from a
# native build, which can run the program: without them there is no zip.
if(CMAKE_CROSSCOMPILING)
  set(first_step "build natively first (cmake -S . -B build && cmake --build build --parallel), then configure \
this build with -DFUZZYBRAKE_NATIVE_BUILD_DIR=$PWD/build")
  if(NOT FUZZYBRAKE_NATIVE_BUILD_DIR)
    install(CODE "message(FATAL_ERROR \"The Windows package takes the FIS file and a run's pictures from a \
native build, and no FUZZYBRAKE_NATIVE_BUILD_DIR names one: ${first_step}\")")
  else()
    # The native build may have been configured with another header since
    # this one was: the zip holds one rule base, or none.
    set(native_facts ${FUZZYBRAKE_NATIVE_BUILD_DIR}/rule_base_facts.json)
    install(CODE "if(NOT EXISTS \"${native_facts}\")
  message(FATAL_ERROR \"The Windows package takes the facts of its rule base from the native build in \
FUZZYBRAKE_NATIVE_BUILD_DIR, which has no ${native_facts}: ${first_step}\")
endif()
file(READ \"${native_facts}\" facts)
string(JSON native_header GET \"\${facts}\" header)
string(JSON native_sha256 GET \"\${facts}\" header_sha256)
if(NOT native_sha256 STREQUAL \"${FUZZYBRAKE_RULE_BASE_HEADER_SHA256}\")
  message(FATAL_ERROR \"FUZZYBRAKE_NATIVE_BUILD_DIR=${FUZZYBRAKE_NATIVE_BUILD_DIR} is now a build of \${native_header}, \
this one of ${FUZZYBRAKE_RULE_BASE_HEADER}: the zip would pack one rule base's program beside the other's FIS file \
and pictures; configure both from one header\")
endif()")
    install(CODE "foreach(made \"${FUZZYBRAKE_FIS_FILE}\" \"${FUZZYBRAKE_PICTURES_DIR}\")
  if(NOT EXISTS \"\${made}\")
    message(FATAL_ERROR \"The Windows package takes the FIS file and a run's pictures from the native build \
in FUZZYBRAKE_NATIVE_BUILD_DIR, which has no \${made}: ${first_step}\")
  endif()
endforeach()")
  endif()
endif()

if(FUZZYBRAKE_FIS_FILE)
  install_made(FILES ${FUZZYBRAKE_FIS_FILE} ${data_dir})
endif()
if(FUZZYBRAKE_VIEW_PAGE)
  install_made(FILES ${FUZZYBRAKE_VIEW_PAGE} ${data_dir})
else()
  message(STATUS "Packages left without fuzzybrake-view.html: no viewer page was made")
endif()
# The plotting tool's pictures and tables of a run, for readers without Python.
if(FUZZYBRAKE_PICTURES_DIR)
  install_made(DIRECTORY ${FUZZYBRAKE_PICTURES_DIR}/ ${doc_dir}/plots FILES_MATCHING PATTERN "*.png" PATTERN "*.csv")
else()
  message(STATUS "Packages left without the pictures of a run: they are made where matplotlib is")
endif()
install(PROGRAMS ${FUZZYBRAKE_PLOT_TOOL} DESTINATION ${program_dir} RENAME ${plot_name})
install(FILES ${doc_files} DESTINATION ${doc_dir})
# The README's pictures, where its links look for them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${doc_dir}/docs FILES_MATCHING PATTERN "*.png")

set(CPACK_PACKAGE_NAME fuzzybrake)
set(CPACK_PACKAGE_VENDOR "the fuzzybrake authors")
set(CPACK_PACKAGE_CONTACT "${FUZZYBRAKE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian shows the description as it stands: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "fuzzybrake evaluates ${FUZZYBRAKE_A_RULE_COUNT_WORDS} fuzzy relation between the speed of a"
  "vehicle, its distance to an obstacle and a brake setting on a fixed grid of"
  "${FUZZYBRAKE_GRID_POINTS} points. It answers one point query typed at three prompts and leaves"
  "the whole evaluation behind as eight one-column text files, ready for"
  "plotting."
  "."
  "The package also holds fuzzybrake-plot, which draws the files and the crisp"
  "control surface and writes them as CSV tables, the rule base as a FIS file"
  "for fuzzy-logic toolboxes such as Octave's, fuzzybrake-eval, which evaluates"
  "any FIS file of Octave's toolkit or fuzzylite at given points, and a page"
  "that opens, explains and edits such files in a browser.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FUZZYBRAKE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The plotting tool is a Python program; its pictures need matplotlib and numpy.
set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-matplotlib, python3-numpy")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libc dependency, also where dpkg-shlibdeps is missing.
file(GENERATE OUTPUT ${generated}/cpack_checks.cmake INPUT ${packaging}/cpack_checks.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${generated}/cpack_checks.cmake)

# Every CPACK_ value reaches cpack exactly as set here (the ignore patterns'
# backslashes included), not read a second time as CMake code.
set(CPACK_VERBATIM_VARIABLES ON)

# `package_source`: the sources as git holds them, without what builds and runs leave.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES
    "/\\.git/" "/\\.git$" "/build[^/]*/" "/fout[1-8]\\.txt$" "/__pycache__/" "/node_modules/"
    "/plots/" "\\.pyc$")

include(CPack)
