# The tests of a cross build, run under the target's emulator (wine, in a
# prefix of the build's own made once before). Every start under wine costs a
# second or more: one test runs the whole unit-test binary.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND left_out "every test (no emulator for the target: they are built, not run)")
  return()
endif()

add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
if(TARGET fuzzybrake_unit_tests)
  add_test(NAME unit_tests COMMAND fuzzybrake_unit_tests)
endif()
add_end_to_end_test("${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fuzzybrake>" --line-end crlf --platform windows)
if(Python3_Interpreter_FOUND)
  add_test(NAME eval_command
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/eval_command_test.py
            "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fuzzybrake-eval>" ${PROJECT_VERSION} crlf)
endif()

foreach(test unit_tests end_to_end eval_command)
  if(TEST ${test})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endforeach()
foreach(test wine_prefix unit_tests end_to_end eval_command)
  if(TEST ${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all")
  endif()
endforeach()
