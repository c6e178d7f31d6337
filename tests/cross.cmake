# The tests of a cross build, run under the target's emulator (wine, in a
# prefix of the build's own made once before). Every start under wine costs a
# second or more: one test runs the whole unit-test binary.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND left_out "every test (no emulator for the target: they are built, not run)")
  return()
endif()

add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
# No display driver: the console program needs none, and wine's own (Wayland
# in wine 10) report a missing display on the program's error stream.
add_test(NAME wine_prefix_without_display
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f)
set_tests_properties(wine_prefix_without_display PROPERTIES DEPENDS wine_prefix)
set_tests_properties(wine_prefix wine_prefix_without_display PROPERTIES FIXTURES_SETUP wine)
if(TARGET fuzzybrake_unit_tests)
  add_test(NAME unit_tests COMMAND fuzzybrake_unit_tests)
endif()
add_end_to_end_test("${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fuzzybrake>" --line-end crlf --platform windows)
# The table's verdict must reach ctest: run against the program with a wrong
# answer planted in its output, the table fails.
if(TEST end_to_end)
  add_test(NAME end_to_end_fails_a_wrong_answer
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_e2e.py
            --program "sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/planted_wrong_answer.sh ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fuzzybrake>"
            --line-end crlf --platform windows)
  set_tests_properties(end_to_end_fails_a_wrong_answer PROPERTIES WILL_FAIL TRUE)
endif()

if(Python3_Interpreter_FOUND)
  add_test(NAME eval_command
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/eval_command_test.py
            "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fuzzybrake-eval>" ${PROJECT_VERSION} crlf)
endif()

# Each program's version resource, as Explorer's Properties show it, is the build's version.
if(Python3_Interpreter_FOUND)
  add_test(NAME version_resources
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/version_resource_test.py ${PROJECT_VERSION}
            $<TARGET_FILE:fuzzybrake> $<TARGET_FILE:fuzzybrake-eval>)
endif()

# The tools' example files answered by the .exe as by the native build's
# fuzzybrake-eval, in both samplings: a few seconds, one start a file and sampling.
if(Python3_Interpreter_FOUND AND FUZZYBRAKE_NATIVE_BUILD_DIR)
  file(GLOB octave_examples /usr/share/octave/packages/fuzzy-logic-toolkit-*/*.fis)
  if(NOT octave_examples OR NOT EXISTS /usr/share/doc/fuzzylite/examples)
    list(APPEND left_out "example FIS files under wine (no examples of Octave's toolkit or fuzzylite: octave-fuzzy-logic-toolkit fuzzylite)")
  endif()
  add_test(NAME eval_example_files
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/eval_windows_test.py
            "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fuzzybrake-eval>"
            ${FUZZYBRAKE_NATIVE_BUILD_DIR}/bin/fuzzybrake-eval
            /usr/share/octave/packages /usr/share/doc/fuzzylite/examples)
endif()

foreach(test unit_tests end_to_end end_to_end_fails_a_wrong_answer eval_command eval_example_files)
  if(TEST ${test})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endforeach()
foreach(test wine_prefix wine_prefix_without_display unit_tests end_to_end end_to_end_fails_a_wrong_answer eval_command
             eval_example_files)
  if(TEST ${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all")
  endif()
endforeach()
