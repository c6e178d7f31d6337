# The Windows console build, cross-built with mingw-w64 and tested under wine:
# configure, then build, then its own tests. It makes its own page and packs
# this build's FIS file and pictures.
if(NOT FUZZYBRAKE_WINDOWS_TESTS)
  list(APPEND turned_off "Windows build (FUZZYBRAKE_WINDOWS_TESTS=OFF)")
  return()
endif()
find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(WINE_EXECUTABLE NAMES wine wine64)
if(NOT MINGW_CXX OR NOT WINE_EXECUTABLE)
  list(APPEND left_out "Windows build (no x86_64-w64-mingw32-g++-posix or wine: g++-mingw-w64-x86-64 wine64 wine)")
  return()
endif()

set(windows_build ${CMAKE_BINARY_DIR}/windows)
# The native compiler chosen through CC or CXX must not leak into the cross build.
add_test(NAME windows_configure
  COMMAND ${CMAKE_COMMAND} -E env --unset=CXX --unset=CC
          ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${windows_build}
          -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake
          -DFUZZYBRAKE_NATIVE_BUILD_DIR=${CMAKE_BINARY_DIR})
set_tests_properties(windows_configure PROPERTIES FIXTURES_SETUP windows_configured)
add_test(NAME windows_build COMMAND ${CMAKE_COMMAND} --build ${windows_build} --parallel)
set_tests_properties(windows_build PROPERTIES FIXTURES_REQUIRED windows_configured FIXTURES_SETUP windows)
add_test(NAME windows_tests
  COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${windows_build} --output-on-failure --no-tests=error)
set_tests_properties(windows_tests PROPERTIES FIXTURES_REQUIRED windows)
