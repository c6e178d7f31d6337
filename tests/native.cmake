# The tests of a native build: each unit test on its own, the end-to-end
# table, the fuzz corpus, and the optional groups, each with its option and
# the Debian packages that it needs.

# The tests' oracle reads the rule base the program was built with, in the
# facts that configuring wrote of its header.
set(rule_base_header ${FUZZYBRAKE_RULE_BASE_FACTS})
if(TARGET fuzzybrake_unit_tests)
  include(GoogleTest)
  gtest_discover_tests(fuzzybrake_unit_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
endif()
add_end_to_end_test("$<TARGET_FILE:fuzzybrake>" --line-end lf --platform posix)
# On a machine without the mount program (here an empty PATH), the two cases
# that mount a small disk are skipped, and the rest of the table runs.
# The interpreter by its own path: the one on the PATH may be a script that
# looks for it there.
if(Python3_Interpreter_FOUND)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                  OUTPUT_VARIABLE python_itself OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_test(NAME end_to_end_without_mount
    COMMAND ${CMAKE_COMMAND} -E env PATH=${CMAKE_CURRENT_BINARY_DIR}/no-programs
            ${python_itself} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_e2e.py --program $<TARGET_FILE:fuzzybrake>
            --line-end lf --platform posix --only "disk of")
  set_tests_properties(end_to_end_without_mount PROPERTIES PASS_REGULAR_EXPRESSION "OK \\(skipped=2\\)")
endif()

# fuzzybrake-eval's end-to-end table: status, standard output and error.
if(Python3_Interpreter_FOUND)
  add_test(NAME eval_command
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/eval_command_test.py
            $<TARGET_FILE:fuzzybrake-eval> ${PROJECT_VERSION})
endif()

# The program's rule base answered by fuzzybrake-eval in the program's sampling.
if(Python3_Interpreter_FOUND)
  add_test(NAME eval_program_rule_base
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/eval_program_rule_base_test.py
            $<TARGET_FILE:fuzzybrake-eval> ${FUZZYBRAKE_FIS_FILE})
endif()

# The build's FIS file is the golden one, which the tests' own evaluation writes.
if(Python3_Interpreter_FOUND)
  add_test(NAME fis_file_is_golden
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/oracle/golden.py --compare fuzzybrake.fis
            ${FUZZYBRAKE_FIS_FILE})
endif()

# Every saved fuzz input, those that once crashed included, replayed as a test.
add_executable(fuzz_corpus_replay fuzz/dialogue_fuzzer.cc fuzz/replay_main.cc)
target_link_libraries(fuzz_corpus_replay PRIVATE fuzzybrake_app fuzzybrake_options)
add_test(NAME fuzz_corpus_replay COMMAND fuzz_corpus_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
# tests/fuzz/ holds the corpus folder among its files: an input it cannot read.
add_test(NAME fuzz_corpus_replay_refuses_what_it_cannot_read
         COMMAND fuzz_corpus_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set_tests_properties(fuzz_corpus_replay_refuses_what_it_cannot_read PROPERTIES
                     PASS_REGULAR_EXPRESSION "corpus: cannot be read: ")
add_executable(fis_corpus_replay fuzz/fis_fuzzer.cc fuzz/replay_main.cc)
target_link_libraries(fis_corpus_replay PRIVATE fuzzybrake_app fuzzybrake_options)
add_test(NAME fis_corpus_replay COMMAND fis_corpus_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fis-corpus)
add_executable(fis_system_corpus_replay fuzz/fis_system_fuzzer.cc fuzz/replay_main.cc)
target_link_libraries(fis_system_corpus_replay PRIVATE fuzzybrake_text fuzzybrake_options)
add_test(NAME fis_system_corpus_replay COMMAND fis_system_corpus_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fis-system-corpus)

# Rule bases that the build refuses, each in one line that says why: the
# header compiled alone (the page's module with emcc), then configuring with
# a rule base that is no file.
function(add_refused_rule_base_test name header said compiler source)
  add_test(NAME ${name}
    COMMAND ${compiler} -std=c++17 -fsyntax-only -I${PROJECT_SOURCE_DIR}/src
            "-DFUZZYBRAKE_RULE_BASE_FILE=\"${CMAKE_CURRENT_SOURCE_DIR}/limits/${header}\""
            ${PROJECT_SOURCE_DIR}/${source})
  set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "error: [^\n]*${said}")
endfunction()
add_refused_rule_base_test(rule_base_without_rules_refused no_rules.h
  "the rule base has no rules" ${CMAKE_CXX_COMPILER} src/fuzzy/rule_base.cc)
add_refused_rule_base_test(rule_base_with_too_few_digits_refused two_digits.h
  "the grid's samples need 4 to be written exactly" ${CMAKE_CXX_COMPILER} src/text/real_text.cc)
add_refused_rule_base_test(rule_base_of_more_rules_than_the_page_holds_refused sixty_five_rules.h
  "the FIS file and the viewer page hold at most kMaxModelRules rules" ${CMAKE_CXX_COMPILER}
  src/text/program_model.cc)
add_refused_rule_base_test(rule_base_of_more_sets_than_the_page_holds_refused
  thirty_three_speed_sets.h "the FIS file and the viewer page hold at most kMaxModelSets sets a variable"
  ${CMAKE_CXX_COMPILER} src/text/program_model.cc)
if(FUZZYBRAKE_VIEW_PAGE)
  add_refused_rule_base_test(rule_base_of_a_finer_grid_than_the_page_holds_refused too_fine_grid.h
    "the viewer page holds at most kMaxModelGridPoints grid points" ${EMCC_EXECUTABLE} viewer/module/model_module.cc)
  # The finest grid and the most rules it holds, in a module compiled as the
  # page's is: its memory holds them.
  add_test(NAME page_module_holds_the_finest_grid
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/variant/header_module.mjs
            ${CMAKE_CURRENT_SOURCE_DIR}/variant/finest_grid.h ${CMAKE_CURRENT_BINARY_DIR}/finest_grid.wasm
            ${FUZZYBRAKE_MODULE_COMPILE})
  set_tests_properties(page_module_holds_the_finest_grid PROPERTIES
    ENVIRONMENT "FUZZYBRAKE_PYTHON=${Python3_EXECUTABLE}")
endif()
# Every header of tests/limits/ configured and built as a user does: each held
# to the one line it is refused in, or taken whole.
if(Python3_Interpreter_FOUND)
  file(GLOB limit_headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/limits ${CMAKE_CURRENT_SOURCE_DIR}/limits/*.h)
  foreach(header IN LISTS limit_headers)
    string(REGEX REPLACE "\\.h$" "" case ${header})
    add_test(NAME rule_base_limit_${case}
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/limits/user_build_test.py
              --source ${PROJECT_SOURCE_DIR} --work ${CMAKE_CURRENT_BINARY_DIR}/limits --cmake ${CMAKE_COMMAND}
              --generator ${CMAKE_GENERATOR} --cxx ${CMAKE_CXX_COMPILER} ${header})
    set_tests_properties(rule_base_limit_${case} PROPERTIES LABELS build TIMEOUT 600)
  endforeach()
endif()
foreach(no_file folder missing)
  set(path ${CMAKE_CURRENT_SOURCE_DIR}/limits)
  if(no_file STREQUAL "missing")
    set(path ${path}/missing.h)
  endif()
  add_test(NAME rule_base_that_is_${no_file}_refused_when_configuring
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_CURRENT_BINARY_DIR}/refused-rule-base
            -DFUZZYBRAKE_RULE_BASE=${path} -DBUILD_TESTING=OFF -DFUZZYBRAKE_VIEWER=OFF)
  set_tests_properties(rule_base_that_is_${no_file}_refused_when_configuring PROPERTIES
    # CMake wraps a long error at its spaces.
    PASS_REGULAR_EXPRESSION "FUZZYBRAKE_RULE_BASE=[^:]*:[ \n]+(a[ \n]+folder|no[ \n]+such[ \n]+file),[ \n]+not[ \n]+a[ \n]+rule-base"
    RESOURCE_LOCK refused_rule_base)
endforeach()

# The first command on a machine with only the compiler and make: configuring
# names what the tests lack in its one line, and raises no other alarm.
add_test(NAME configure_without_test_tools_says_one_line
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_CURRENT_BINARY_DIR}/without-test-tools
          -G ${CMAKE_GENERATOR} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
          -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF)
set_tests_properties(configure_without_test_tools_says_one_line PROPERTIES
  PASS_REGULAR_EXPRESSION "Tests left out: unit tests" FAIL_REGULAR_EXPRESSION "Could NOT find")

set(plot_tool ${FUZZYBRAKE_PLOT_TOOL})
set(no_plot_python "no Python with matplotlib and numpy: python3-matplotlib python3-numpy")

# The plotting tool, on the files of a real run and damaged copies of them.
if(NOT FUZZYBRAKE_PLOT_TESTS)
  list(APPEND turned_off "plotting tool (FUZZYBRAKE_PLOT_TESTS=OFF)")
elseif(NOT FUZZYBRAKE_PLOT_PYTHON)
  list(APPEND left_out "plotting tool (${no_plot_python})")
else()
  # With the page built, the files it writes for other rule bases too.
  set(plot_page_arguments)
  if(FUZZYBRAKE_VIEWER AND FUZZYBRAKE_VIEWER_FOLDER)
    set(plot_page_arguments --page ${FUZZYBRAKE_VIEWER_FOLDER} ${NODE_EXECUTABLE})
  endif()
  # In three parts side by side: whole, it is a minute and a half.
  foreach(part RANGE 1 3)
    add_test(NAME plot_tool_part${part}
      COMMAND ${FUZZYBRAKE_PLOT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/fuzzybrake_plot_test.py
              $<TARGET_FILE:fuzzybrake> ${plot_tool} ${PROJECT_VERSION} --fis ${FUZZYBRAKE_FIS_FILE}
              ${plot_page_arguments} --part ${part}/3)
  endforeach()
endif()

# The FIS file, evaluated by Octave's fuzzy-logic toolkit.
if(NOT FUZZYBRAKE_FIS_TESTS)
  list(APPEND turned_off "FIS file (FUZZYBRAKE_FIS_TESTS=OFF)")
else()
  find_program(OCTAVE_EXECUTABLE NAMES octave-cli octave)
  if(OCTAVE_EXECUTABLE AND NOT FUZZYBRAKE_OCTAVE_HAS_FUZZY)
    execute_process(COMMAND ${OCTAVE_EXECUTABLE} --no-gui --quiet --norc --eval "pkg load fuzzy-logic-toolkit"
                    RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(FUZZYBRAKE_OCTAVE_HAS_FUZZY TRUE CACHE INTERNAL "Octave loads its fuzzy-logic toolkit")
    endif()
  endif()
  find_path(FUZZYLITE_INCLUDE_DIR fl/Headers.h)
  find_library(FUZZYLITE_LIBRARY fuzzylite)
  if(NOT FUZZYBRAKE_OCTAVE_HAS_FUZZY)
    list(APPEND left_out "FIS file (no Octave with its fuzzy-logic toolkit: octave octave-fuzzy-logic-toolkit)")
  elseif(NOT FUZZYLITE_INCLUDE_DIR OR NOT FUZZYLITE_LIBRARY)
    list(APPEND left_out "FIS file (no fuzzylite: libfuzzylite-dev)")
  elseif(NOT FUZZYBRAKE_PLOT_PYTHON)
    list(APPEND left_out "FIS file (${no_plot_python})")
  else()
    # Other rule bases' FIS files, and fuzzylite's own reading of a FIS file
    # (its importer, with the exceptions it throws).
    add_executable(fis_cases tools/fis_cases.cc)
    target_link_libraries(fis_cases PRIVATE fuzzybrake_app fuzzybrake_options)
    add_executable(fuzzylite_evaluate tools/fuzzylite_evaluate.cc)
    target_include_directories(fuzzylite_evaluate PRIVATE ${FUZZYLITE_INCLUDE_DIR})
    target_link_libraries(fuzzylite_evaluate PRIVATE fuzzy ${FUZZYLITE_LIBRARY})
    add_test(NAME fis_file
      COMMAND ${FUZZYBRAKE_PLOT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/fis_test.py
              $<TARGET_FILE:fuzzybrake> ${plot_tool} ${FUZZYBRAKE_FIS_FILE} ${rule_base_header} ${OCTAVE_EXECUTABLE}
              $<TARGET_FILE:fis_cases> $<TARGET_FILE:fuzzylite_evaluate>)
    # The tools' own example files, answered by fuzzybrake-eval as each tool answers them.
    add_executable(fuzzylite_points tools/fuzzylite_points.cc)
    target_include_directories(fuzzylite_points PRIVATE ${FUZZYLITE_INCLUDE_DIR})
    target_link_libraries(fuzzylite_points PRIVATE ${FUZZYLITE_LIBRARY})
    add_executable(fis_rewrite tools/fis_rewrite.cc)
    target_link_libraries(fis_rewrite PRIVATE fuzzybrake_text fuzzybrake_options)
    # The tools' example files where Debian installs them: Octave's beside its
    # functions, fuzzylite's in its documentation (the fuzzylite package).
    set(fis_example_folders /usr/share/octave/packages /usr/share/doc/fuzzylite/examples)
    file(GLOB octave_examples /usr/share/octave/packages/fuzzy-logic-toolkit-*/*.fis)
    if(NOT octave_examples OR NOT EXISTS /usr/share/doc/fuzzylite/examples)
      list(APPEND left_out "example FIS files (no examples of Octave's toolkit or fuzzylite: octave-fuzzy-logic-toolkit fuzzylite)")
    endif()
    add_test(NAME example_files
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/example_files_test.py
              $<TARGET_FILE:fuzzybrake-eval> $<TARGET_FILE:fuzzylite_points> ${OCTAVE_EXECUTABLE}
              --rewrite $<TARGET_FILE:fis_rewrite> ${fis_example_folders})
    set_tests_properties(example_files PROPERTIES TIMEOUT 600)
    # Generated rule bases: every shape, both kinds, every method, NOT and left-out inputs.
    add_test(NAME generated_files
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/generated_files_test.py
              $<TARGET_FILE:fuzzybrake-eval> $<TARGET_FILE:fuzzylite_points> ${OCTAVE_EXECUTABLE}
              $<TARGET_FILE:fis_rewrite>)
    set_tests_properties(generated_files PROPERTIES TIMEOUT 600)
    # Every shape and norm of the library, graded by Octave and by fuzzylite.
    if(have_gtest)
      add_executable(shape_points tools/shape_points.cc)
      target_link_libraries(shape_points PRIVATE fuzzy fuzzybrake_options)
      add_executable(fuzzylite_shape_grades tools/fuzzylite_shape_grades.cc)
      target_include_directories(fuzzylite_shape_grades PRIVATE ${FUZZYLITE_INCLUDE_DIR})
      target_link_libraries(fuzzylite_shape_grades PRIVATE ${FUZZYLITE_LIBRARY})
      add_executable(membership_tools_test fuzzy/membership_tools_test.cc)
      target_link_libraries(membership_tools_test PRIVATE fuzzy fuzzybrake_options GTest::gtest)
      add_test(NAME membership_tools
        COMMAND ${CMAKE_COMMAND} -DOCTAVE=${OCTAVE_EXECUTABLE} -DPOINTS=$<TARGET_FILE:shape_points>
                -DFUZZYLITE=$<TARGET_FILE:fuzzylite_shape_grades> -DCHECK=$<TARGET_FILE:membership_tools_test>
                -DTOOLS=${CMAKE_CURRENT_SOURCE_DIR}/tools -DCASES=${CMAKE_CURRENT_SOURCE_DIR}/fuzzy/shape_cases.txt
                -DWORK=${CMAKE_CURRENT_BINARY_DIR}/membership_tools
                -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/membership_tools.cmake)
    endif()
  endif()
  # A FIS file that Octave writes, read and evaluated by the model, against Octave's evalfis.
  if(FUZZYBRAKE_OCTAVE_HAS_FUZZY)
    add_executable(octave_model_check tools/octave_model_check.cc)
    target_link_libraries(octave_model_check PRIVATE fuzzybrake_app fuzzybrake_options)
    string(REPLACE ";" "," sample_counts "${FUZZYBRAKE_SAMPLE_COUNTS}")
    add_test(NAME fis_model_octave
      COMMAND ${CMAKE_COMMAND} -DOCTAVE=${OCTAVE_EXECUTABLE} -DCHECK=$<TARGET_FILE:octave_model_check>
              -DTOOLS=${CMAKE_CURRENT_SOURCE_DIR}/tools
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/fis_model_octave -DSAMPLE_COUNTS=${sample_counts}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/octave_model_check.cmake)
  endif()
endif()

# npm's failure reported in words beside its code, with a stand-in npm.
add_test(NAME npm_failure_said_in_words
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/npm-failures
          -P ${CMAKE_CURRENT_SOURCE_DIR}/build/npm_failure_words.cmake)

# The page's test files, viewer/test/*.test.mjs, each an entry of its own
# (viewer.test.mjs as `viewer`, the others as `viewer_NAME`); a file that
# imports the browser harness runs once in each engine, NAME_chromium and
# NAME_firefox, and the rest in Node alone.
file(GLOB page_test_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/viewer/test/*.test.mjs)
set(page_browser_tests)
set(page_node_tests)
foreach(file ${page_test_files})
  get_filename_component(stem ${file} NAME)
  string(REGEX REPLACE "\\.test\\.mjs$" "" stem ${stem})
  file(STRINGS ${file} drives_browsers REGEX "from ['\"]\\./browser\\.mjs['\"]")
  if(drives_browsers)
    list(APPEND page_browser_tests ${stem})
  else()
    list(APPEND page_node_tests ${stem})
  endif()
endforeach()
# The README's second picture: the field view of fuzzylite's Sugeno dimmer, one input.
set(field_picture ${PROJECT_SOURCE_DIR}/docs/viewer-field-file.png)
set(field_picture_fis /usr/share/doc/fuzzylite/examples/takagi-sugeno/SimpleDimmer.fis)
# Registers test/`stem`.test.mjs as an entry, in `engine` alone and its part K/N alone
# where they are given (the harness reads FUZZYBRAKE_BROWSER and
# FUZZYBRAKE_PART), and names it in page_test_name. Each entry has the
# timeout of a few of its own runs on a loaded machine (they take up to a
# minute there), a cost that starts it among the first, and the environment
# of every page test; it runs from the build's copies, beside the npm
# packages they import.
function(page_test stem engine part)
  string(REPLACE ";" ":" example_folders_path "${fis_example_folders}")
  set(name viewer_${stem})
  if(stem STREQUAL "viewer")
    set(name viewer)
  endif()
  set(environment
    "FUZZYBRAKE_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "FUZZYBRAKE_PYTHON=${Python3_EXECUTABLE}"
    "FUZZYBRAKE_ORACLE=${CMAKE_CURRENT_SOURCE_DIR}/oracle" "FUZZYBRAKE_RULE_BASE_HEADER=${rule_base_header}"
    "FUZZYBRAKE_VIEW_PAGE=${FUZZYBRAKE_VIEW_PAGE}" "CHROMIUM=${CHROMIUM_EXECUTABLE}" "FIREFOX=${FIREFOX_EXECUTABLE}"
    "PDFTOTEXT=${PDFTOTEXT_EXECUTABLE}" "FUZZYBRAKE_PROGRAM=$<TARGET_FILE:fuzzybrake>"
    "FUZZYBRAKE_PLOT_TOOL=${plot_tool}" "FUZZYBRAKE_FIS=${FUZZYBRAKE_FIS_FILE}"
    "FUZZYBRAKE_PLOT_PYTHON=${FUZZYBRAKE_PLOT_PYTHON}" "FUZZYBRAKE_SCREENSHOTS=${CMAKE_BINARY_DIR}/viewer/screenshots"
    "OCTAVE=$<$<BOOL:${FUZZYBRAKE_OCTAVE_HAS_FUZZY}>:${OCTAVE_EXECUTABLE}>"
    "FUZZYBRAKE_EVALUATE_FIS=${CMAKE_CURRENT_SOURCE_DIR}/tools/evaluate_fis.m"
    "FUZZYBRAKE_README_PICTURE=${PROJECT_SOURCE_DIR}/docs/viewer-explanation.png"
    "FUZZYBRAKE_FIELD_PICTURE=${field_picture}" "FUZZYBRAKE_FIELD_PICTURE_FIS=${field_picture_fis}"
    "FUZZYLITE_EVALUATE=$<$<TARGET_EXISTS:fuzzylite_evaluate>:$<TARGET_FILE:fuzzylite_evaluate>>"
    # The field's system in the page held to the command-line evaluator on the tools' example files.
    "FUZZYBRAKE_EVAL=$<TARGET_FILE:fuzzybrake-eval>" "FUZZYBRAKE_EXAMPLE_FOLDERS=${example_folders_path}"
    "FUZZYLITE_POINTS=$<$<TARGET_EXISTS:fuzzylite_points>:$<TARGET_FILE:fuzzylite_points>>")
  if(engine)
    set(name ${name}_${engine})
    list(APPEND environment "FUZZYBRAKE_BROWSER=${engine}")
  endif()
  if(part)
    string(REGEX REPLACE "/.*" "" index ${part})
    set(name ${name}_part${index})
    list(APPEND environment "FUZZYBRAKE_PART=${part}")
  endif()
  add_test(NAME ${name} COMMAND ${NODE_EXECUTABLE} --test test/${stem}.test.mjs
           WORKING_DIRECTORY ${FUZZYBRAKE_VIEWER_FOLDER})
  set_tests_properties(${name} PROPERTIES LABELS page TIMEOUT 300 COST 40 ENVIRONMENT "${environment}")
  set(page_test_name ${name} PARENT_SCOPE)
endfunction()

# The viewer page in two browser engines, compared with the plotting tool's tables.
if(NOT FUZZYBRAKE_VIEWER)
  list(APPEND turned_off "viewer (FUZZYBRAKE_VIEWER=OFF)")
else()
  find_program(CHROMIUM_EXECUTABLE NAMES chromium chromium-browser)
  find_program(FIREFOX_EXECUTABLE NAMES firefox-esr firefox)
  find_program(PDFTOTEXT_EXECUTABLE pdftotext)
  # puppeteer-core sets a tab's size with a WebDriver BiDi command that
  # Firefox has from 144 on; Debian 12's ESR 140 lacks it, and its security
  # updates bring a newer one.
  set(oldest_firefox 144)
  set(firefox_too_old "")
  if(FIREFOX_EXECUTABLE)
    execute_process(COMMAND ${FIREFOX_EXECUTABLE} --version OUTPUT_VARIABLE firefox_said ERROR_QUIET TIMEOUT 60)
    if(firefox_said MATCHES "Firefox ([0-9]+)" AND CMAKE_MATCH_1 LESS oldest_firefox)
      string(CONCAT firefox_too_old "Firefox ${CMAKE_MATCH_1} is older than the page's tests drive, "
                    "${oldest_firefox} or later: firefox-esr from Debian's security updates (bookworm-security)")
    endif()
  endif()
  if(NOT FUZZYBRAKE_VIEW_PAGE)
    list(APPEND left_out "viewer (no Node.js, npm and emscripten to make the page: nodejs npm emscripten)")
  elseif(NOT CHROMIUM_EXECUTABLE OR NOT FIREFOX_EXECUTABLE)
    list(APPEND left_out "viewer (no Chromium or Firefox: chromium firefox-esr)")
  elseif(firefox_too_old)
    list(APPEND left_out "viewer (${firefox_too_old})")
  elseif(NOT PDFTOTEXT_EXECUTABLE)
    list(APPEND left_out "viewer (no pdftotext to read the page's printout: poppler-utils)")
  elseif(NOT FUZZYBRAKE_PLOT_PYTHON)
    list(APPEND left_out "viewer (${no_plot_python})")
  else()
    # The build leaves the page out where npm cannot install its packages:
    # the group then fails here, saying why, and its tests do not run.
    add_test(NAME viewer_page
      COMMAND ${CMAKE_COMMAND} -DPAGE=${FUZZYBRAKE_VIEW_PAGE} -DREASON_FILE=${FUZZYBRAKE_VIEWER_FOLDER}/npm-left-out.txt
              -P ${PROJECT_SOURCE_DIR}/cmake/viewer_left_out.cmake)
    set_tests_properties(viewer_page PROPERTIES FAIL_REGULAR_EXPRESSION "left out" FIXTURES_SETUP viewer_page)
    # Each file that drives the browsers, once in each engine, as an entry
    # of its own: the entries run side by side, and a failure names the
    # file and the engine. A file that would still be far the longest runs
    # in parts too (its groups take describe() from browser.mjs):
    # editing.test.mjs's three groups in Firefox take a minute or so each on
    # a loaded machine.
    set(page_test_parts editing=3)
    foreach(stem ${page_browser_tests})
      set(parts 1)
      foreach(entry ${page_test_parts})
        if(entry MATCHES "^${stem}=([0-9]+)$")
          set(parts ${CMAKE_MATCH_1})
        endif()
      endforeach()
      foreach(engine chromium firefox)
        foreach(part RANGE 1 ${parts})
          if(parts EQUAL 1)
            page_test(${stem} ${engine} "")
          else()
            page_test(${stem} ${engine} ${part}/${parts})
          endif()
          set_tests_properties(${page_test_name} PROPERTIES FIXTURES_REQUIRED viewer_page)
        endforeach()
      endforeach()
    endforeach()
    # A Firefox too old for puppeteer-core is named when configuring, not met as a protocol error.
    add_test(NAME old_firefox_named_when_configuring
      COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_CURRENT_BINARY_DIR}/old-firefox
              -DFIREFOX_EXECUTABLE=${CMAKE_CURRENT_SOURCE_DIR}/limits/firefox-140
              -DFUZZYBRAKE_WINDOWS_TESTS=OFF -DFUZZYBRAKE_FIS_TESTS=OFF)
    set_tests_properties(old_firefox_named_when_configuring PROPERTIES
      PASS_REGULAR_EXPRESSION "Tests left out: [^\n]*viewer \\(Firefox 140 is older than[^\n]*144")
    # The README's picture taken anew from this build's page, into the source tree, to be looked at and committed.
    add_custom_target(readme_picture
      COMMAND ${CMAKE_COMMAND} -E env FUZZYBRAKE_VIEW_PAGE=${FUZZYBRAKE_VIEW_PAGE} CHROMIUM=${CHROMIUM_EXECUTABLE}
              FUZZYBRAKE_README_PICTURE=${PROJECT_SOURCE_DIR}/docs/viewer-explanation.png
              FUZZYBRAKE_FIELD_PICTURE=${field_picture} FUZZYBRAKE_FIELD_PICTURE_FIS=${field_picture_fis}
              FUZZYBRAKE_WRITE_PICTURE=1
              ${NODE_EXECUTABLE} --test test/picture.test.mjs
      DEPENDS viewer WORKING_DIRECTORY ${FUZZYBRAKE_VIEWER_FOLDER} VERBATIM)
  endif()
endif()

# The page's tests in Node alone, no browser (the module and model.js held
# to the golden files, the oracle and, where they are here, Octave and
# fuzzylite; the page's pure logic): they need no more than the build's
# copies of the page's modules.
if(FUZZYBRAKE_VIEWER AND FUZZYBRAKE_VIEWER_FOLDER)
  foreach(stem ${page_node_tests})
    page_test(${stem} "" "")
  endforeach()
endif()

# The project built once more with a rule base of its own (tests/variant/),
# in a folder of this build that is kept between runs; the program, the FIS
# file, the plotting tool and the page of that build held to the test's own
# evaluation of it. It needs what the three groups above need.
if(NOT FUZZYBRAKE_VIEWER OR NOT FUZZYBRAKE_FIS_TESTS OR NOT FUZZYBRAKE_PLOT_TESTS)
  list(APPEND turned_off "variant rule base (needs FUZZYBRAKE_VIEWER, FUZZYBRAKE_FIS_TESTS and FUZZYBRAKE_PLOT_TESTS)")
elseif(NOT FUZZYBRAKE_VIEW_PAGE OR NOT CHROMIUM_EXECUTABLE OR NOT FIREFOX_EXECUTABLE OR firefox_too_old
       OR NOT FUZZYBRAKE_OCTAVE_HAS_FUZZY OR NOT FUZZYBRAKE_PLOT_PYTHON)
  list(APPEND left_out "variant rule base (what the FIS file, plotting tool and viewer groups need)")
else()
  # Each variant in a build folder of its own: rule 2's distance set moved
  # and a third rule (moved), other names, another grid and more digits
  # (renamed). A variant's build is the fixture of its tests: a build that
  # fails is named as such.
  foreach(variant moved renamed)
    if(variant STREQUAL "moved")
      set(prefix variant)
    else()
      set(prefix variant_${variant})
    endif()
    set(variant_arguments
        --variant ${variant} --source ${PROJECT_SOURCE_DIR} --build ${CMAKE_BINARY_DIR}/${prefix}
        --cmake ${CMAKE_COMMAND} --generator "${CMAKE_GENERATOR}" --cxx ${CMAKE_CXX_COMPILER}
        --octave ${OCTAVE_EXECUTABLE} --node ${NODE_EXECUTABLE} --chromium ${CHROMIUM_EXECUTABLE}
        --firefox ${FIREFOX_EXECUTABLE})
    add_test(NAME ${prefix}_build
      COMMAND ${FUZZYBRAKE_PLOT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/variant/variant_rule_base_test.py
              ${variant_arguments} --build-only)
    set_tests_properties(${prefix}_build PROPERTIES FIXTURES_SETUP ${prefix}_built TIMEOUT 900)
    add_test(NAME ${prefix}_rule_base
      COMMAND ${FUZZYBRAKE_PLOT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/variant/variant_rule_base_test.py
              ${variant_arguments})
    # Two browsers over the variant's page.
    set_tests_properties(${prefix}_rule_base PROPERTIES FIXTURES_REQUIRED ${prefix}_built TIMEOUT 600)
  endforeach()
endif()

include(cross_rule_base.cmake)
include(windows.cmake)
