# A cross build takes its documents' facts, the FIS file and the pictures
# from a native build: the two must be of one rule base. Each case configures
# a cross build (and, for the README, a native one of the same header) in a
# folder of its own; none builds.
find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT FUZZYBRAKE_WINDOWS_TESTS OR NOT MINGW_CXX)
  return()
endif()
set(cross_work ${CMAKE_CURRENT_BINARY_DIR}/cross-rule-base)
set(toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake)
set(renamed ${CMAKE_CURRENT_SOURCE_DIR}/variant/renamed/braking_rules.h)
set(quiet_build -DBUILD_TESTING=OFF -DFUZZYBRAKE_VIEWER=OFF)

# This native build is of its own header: a cross build of another is refused,
# naming both.
add_test(NAME windows_zip_of_two_rule_bases_refused
  COMMAND ${CMAKE_COMMAND} -E env --unset=CXX --unset=CC
          ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${cross_work}/two-rule-bases
          -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DFUZZYBRAKE_RULE_BASE=${renamed}
          -DFUZZYBRAKE_NATIVE_BUILD_DIR=${CMAKE_BINARY_DIR} ${quiet_build})
set_tests_properties(windows_zip_of_two_rule_bases_refused PROPERTIES LABELS build
  PASS_REGULAR_EXPRESSION "is a build of ${FUZZYBRAKE_RULE_BASE_HEADER}, this one of ${renamed}: the zip would pack")

# The README of the zip of a renamed rule base speaks of its variables; the
# zip is refused once its native build is configured with another header.
if(Python3_Interpreter_FOUND)
  add_test(NAME windows_zip_of_renamed_rule_base
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/limits/cross_rule_base_test.py
            --source ${PROJECT_SOURCE_DIR} --work ${cross_work}/renamed --cmake ${CMAKE_COMMAND}
            --toolchain ${toolchain} ${renamed})
  set_tests_properties(windows_zip_of_renamed_rule_base PROPERTIES LABELS build TIMEOUT 600)
endif()
