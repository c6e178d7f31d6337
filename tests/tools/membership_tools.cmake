# The library's shapes and norms against the tools: the points and pairs
# (shape_points), Octave's and fuzzylite's answers at them, and the test
# that holds the library to both.
#   cmake -DOCTAVE=... -DPOINTS=... -DFUZZYLITE=... -DCHECK=... -DTOOLS=tests/tools
#         -DCASES=tests/fuzzy/shape_cases.txt -DWORK=... -P membership_tools.cmake
file(MAKE_DIRECTORY ${WORK})
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ${quiet})
  if(failed)
    message(FATAL_ERROR "${what} failed (${failed})")
  endif()
endfunction()
run("shape_points" ${POINTS} ${CASES} ${WORK}/points.txt ${WORK}/pairs.txt)
# The toolkit writes "Type 'help trimf'..." for each set it refuses: the
# answers say "refused", the rest is left out.
set(quiet OUTPUT_QUIET)
run("Octave" ${OCTAVE} --no-gui --quiet --norc ${TOOLS}/octave_shape_grades.m ${WORK}/points.txt
    ${WORK}/pairs.txt ${WORK}/octave_shapes.txt ${WORK}/octave_norms.txt)
set(quiet)
run("fuzzylite" ${FUZZYLITE} ${WORK}/points.txt ${WORK}/pairs.txt ${WORK}/fuzzylite_shapes.txt
    ${WORK}/fuzzylite_norms.txt)
run("the library against the tools" ${CHECK} ${WORK}/octave_shapes.txt ${WORK}/fuzzylite_shapes.txt
    ${WORK}/octave_norms.txt ${WORK}/fuzzylite_norms.txt)
