# What `cmake --install` puts where, and the packages CPack makes of it: a
# Debian package and a tarball on Linux, a zip for the Windows console.
include(GNUInstallDirs)

set(FUZZYBRAKE_MAINTAINER "the fuzzybrake authors <fuzzybrake@example.org>" CACHE STRING
    "The maintainer named in the Debian package and its changelog")
set(FUZZYBRAKE_RELEASE_DATE 2026-12-20)
set(FUZZYBRAKE_RELEASE_DATE_RFC2822 "Sun, 20 Dec 2026 12:00:00 +0000")
set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(generated ${CMAKE_BINARY_DIR}/packaging)

if(WIN32)
  # The zip holds everything side by side, text files with the line ends of
  # Windows, the plotting tool under a name that Windows runs with Python.
  set(program_dir .)
  set(doc_dir .)
  set(plot_name fuzzybrake-plot.py)
  foreach(text README LICENSE NEWS)
    file(GLOB source ${PROJECT_SOURCE_DIR}/${text} ${PROJECT_SOURCE_DIR}/${text}.md)
    file(READ ${source} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${generated}/${text}.txt "${content}")
    list(APPEND doc_files ${generated}/${text}.txt)
  endforeach()
else()
  set(program_dir ${CMAKE_INSTALL_BINDIR})
  set(doc_dir ${CMAKE_INSTALL_DOCDIR})
  set(plot_name fuzzybrake-plot)
  set(doc_files ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/NEWS.md)

  # The manual page, and what Debian expects beside the documentation: the
  # licence in its copyright format and a changelog, compressed where gzip is.
  foreach(page fuzzybrake.1 fuzzybrake-plot.1)
    configure_file(${packaging}/${page}.in ${generated}/${page} @ONLY)
  endforeach()
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(FIND "${license}" "Permission is hereby" terms_start)
  string(SUBSTRING "${license}" ${terms_start} -1 license)
  string(STRIP "${license}" license)
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " FUZZYBRAKE_LICENSE_TERMS " ${license}")
  configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)
  configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
  set(man_pages ${generated}/fuzzybrake.1 ${generated}/fuzzybrake-plot.1)
  set(changelog ${generated}/changelog)
  find_program(GZIP_EXECUTABLE gzip)
  if(GZIP_EXECUTABLE)
    set(uncompressed ${man_pages} ${changelog})
    list(TRANSFORM man_pages APPEND .gz)
    string(APPEND changelog .gz)
    # -n keeps the file's name and time out, so that builds are reproducible.
    add_custom_command(OUTPUT ${man_pages} ${changelog}
      COMMAND ${GZIP_EXECUTABLE} -9nkf ${uncompressed} DEPENDS ${uncompressed})
    add_custom_target(compressed_documents ALL DEPENDS ${man_pages} ${changelog})
  endif()
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/copyright ${changelog} DESTINATION ${doc_dir})
endif()

install(TARGETS fuzzybrake RUNTIME DESTINATION ${program_dir})
# The viewer page: beside the program in the zip, as data on Linux.
if(WIN32)
  set(data_dir .)
else()
  set(data_dir ${CMAKE_INSTALL_DATADIR}/fuzzybrake)
endif()
if(FUZZYBRAKE_VIEW_PAGE)
  install(FILES ${FUZZYBRAKE_VIEW_PAGE} DESTINATION ${data_dir})
else()
  message(STATUS "Packages left without fuzzybrake-view.html: no viewer page was made")
endif()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/fuzzybrake-plot DESTINATION ${program_dir} RENAME ${plot_name})
install(FILES ${doc_files} ${PROJECT_SOURCE_DIR}/share/fuzzybrake.fis DESTINATION ${doc_dir})
# The README's pictures, where its links look for them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${doc_dir}/docs FILES_MATCHING PATTERN "*.png")

set(CPACK_PACKAGE_NAME fuzzybrake)
set(CPACK_PACKAGE_VENDOR "the fuzzybrake authors")
set(CPACK_PACKAGE_CONTACT "${FUZZYBRAKE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian shows the description as it stands: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "fuzzybrake evaluates a two-rule fuzzy relation between the speed of a"
  "vehicle, its distance to an obstacle and a brake setting on a fixed grid of"
  "6171 points. It answers one point query typed at three prompts and leaves the"
  "whole evaluation behind as eight one-column text files, ready for plotting."
  "."
  "The package also holds fuzzybrake-plot, which draws the files and the crisp"
  "control surface and writes them as CSV tables, and the rule base as a FIS"
  "file for fuzzy-logic toolboxes such as Octave's.")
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

include(CPack)
