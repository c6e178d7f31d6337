# Octave makes a FIS file (octave_fan_fis.m) and evaluates it on the grid
# (evaluate_fis.m); the program's reader and model evaluate the same file and
# must agree at every grid point: the grid of the program's sample counts
# over the file's ranges.
#   cmake -DOCTAVE=... -DCHECK=... -DTOOLS=tests/tools -DWORK=... -DSAMPLE_COUNTS=11,51,11 -P octave_model_check.cmake
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "," ";" sample_counts "${SAMPLE_COUNTS}")
execute_process(COMMAND ${OCTAVE} --no-gui --quiet --norc ${TOOLS}/octave_fan_fis.m ${WORK}/fan.fis
                RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${OCTAVE} --no-gui --quiet --norc ${TOOLS}/evaluate_fis.m ${WORK}/fan.fis
                          ${WORK}/octave.txt ${sample_counts} RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "Octave could not make or evaluate the FIS file")
endif()
execute_process(COMMAND ${CHECK} ${WORK}/fan.fis ${WORK}/octave.txt RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the model and Octave differ")
endif()
