# What the documents and the package description say of the rule base, as
# the compiler reads its header: generators/rule_base_facts.cc, built from the
# header and run when configuring (configuring runs again when the header
# changes), writes them as JSON. A header that the program cannot take stops
# the configuring in the one line of its static_assert. A cross build cannot
# run what it builds: it takes the facts of the native build that it packs
# from, whose header must be its own.
#
# Sets in the caller's scope:
#   FUZZYBRAKE_RULE_BASE_FACTS (the JSON file, in the build folder; a cross
#     build: the native build's, unset where that has none yet)
#   FUZZYBRAKE_RULE_BASE_HEADER, FUZZYBRAKE_RULE_BASE_HEADER_SHA256 (the header read)
#   FUZZYBRAKE_RULE_COUNT, FUZZYBRAKE_RULE_COUNT_WORDS ("two-rule", "a two-rule" in _A_)
#   FUZZYBRAKE_GRID_POINTS (6171)
#   FUZZYBRAKE_GRID_WORDS ("speed 0 to 40 in steps of 4, distance ... and brake ...")
#   FUZZYBRAKE_DIGITS, FUZZYBRAKE_DIGITS_WORD ("six")
#   FUZZYBRAKE_VARIABLE_1..3 (the names; "a speed" in FUZZYBRAKE_A_VARIABLE_1..3)
#   FUZZYBRAKE_SAMPLES_1..3 ("0, 4, 8 ... 40")
#   FUZZYBRAKE_SAMPLE_COUNTS (each variable's count of samples, by role: "11;51;11")
#   FUZZYBRAKE_EXAMPLE_1..3, FUZZYBRAKE_EXAMPLE_ANSWER (the grid point of the
#     largest Total_Mui, and that Total_Mui as the program writes it)

# A count as prose writes it: in words up to twelve, in digits above.
function(number_in_words number result)
  set(words one two three four five six seven eight nine ten eleven twelve)
  if(number GREATER_EQUAL 1 AND number LESS_EQUAL 12)
    math(EXPR index "${number} - 1")
    list(GET words ${index} word)
  else()
    set(word ${number})
  endif()
  set(${result} ${word} PARENT_SCOPE)
endfunction()

# The article before a word as it is said: "an eight-rule", "an 18-rule",
# "an 800-rule", "a speed", "an interval".
function(with_article word result)
  string(TOLOWER "${word}" lower)
  set(article a)
  if(lower MATCHES "^(one|eu|uni|use|usu|ure)")
    # Said with a consonant first.
  elseif(lower MATCHES "^[aeiou8]")
    set(article an)
  elseif(lower MATCHES "^(1[18])([0-9]*)")
    # Eleven, eighteen, eleven thousand..., not one hundred and eighteen.
    string(LENGTH "${CMAKE_MATCH_2}" rest)
    math(EXPR group "${rest} % 3")
    if(group EQUAL 0)
      set(article an)
    endif()
  endif()
  set(${result} "${article} ${word}" PARENT_SCOPE)
endfunction()

# The compiler's one line of a header refused: the static_assert's words
# where it is one, else its first error.
function(refusal_of compile_output result)
  string(REGEX MATCH "[^\n]*error[^\n]*" line "${compile_output}")
  if(line MATCHES "static assertion failed[^:]*: (.*)$")
    set(line "${CMAKE_MATCH_1}")
  elseif(line MATCHES "static_assert failed: '(.*)'$")
    set(line "${CMAKE_MATCH_1}")
  elseif(line MATCHES "static_assert failed[^\"]*\"(.*)\"$")
    # clang 14: static_assert failed due to requirement '...' "the words"
    set(line "${CMAKE_MATCH_1}")
  elseif(line MATCHES "error[^:]*: (.*)$")
    set(line "the rule base does not compile: ${CMAKE_MATCH_1}")
  elseif(NOT line)
    set(line "the rule base does not compile")
  endif()
  set(${result} "${line}" PARENT_SCOPE)
endfunction()

# A header's facts, as the compiler reads them: the JSON in `result`.
function(rule_base_facts_of header result)
  set(work ${CMAKE_BINARY_DIR}/CMakeFiles/rule_base_facts)
  file(MAKE_DIRECTORY ${work})
  string(REPLACE "\\" "\\\\" quoted "${header}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  file(CONFIGURE OUTPUT ${work}/rule_base_facts_main.cc CONTENT
"// The rule-base facts of @header@.
#define FUZZYBRAKE_RULE_BASE_FILE \"@quoted@\"
#include \"@PROJECT_SOURCE_DIR@/generators/rule_base_facts.cc\"
" @ONLY)
  try_run(ran compiled ${work} ${work}/rule_base_facts_main.cc
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/src"
    CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF
    COMPILE_OUTPUT_VARIABLE compile_output
    RUN_OUTPUT_VARIABLE facts)
  if(NOT compiled)
    refusal_of("${compile_output}" refusal)
    # Indented, so that CMake prints the refusal as it is, one line.
    message(FATAL_ERROR "  ${header}: ${refusal}")
  endif()
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "  ${header}: generators/rule_base_facts.cc built from it failed (${ran}): ${facts}")
  endif()
  set(${result} "${facts}" PARENT_SCOPE)
endfunction()

function(fuzzybrake_rule_base_facts header)
  get_filename_component(header ${header} ABSOLUTE)
  file(GLOB rule_base_sources ${PROJECT_SOURCE_DIR}/src/fuzzy/*.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${header} ${rule_base_sources} ${PROJECT_SOURCE_DIR}/generators/rule_base_facts.cc)
  set(facts_file ${CMAKE_BINARY_DIR}/rule_base_facts.json)
  file(SHA256 ${header} header_sha256)
  set(FUZZYBRAKE_RULE_BASE_HEADER ${header} PARENT_SCOPE)
  set(FUZZYBRAKE_RULE_BASE_HEADER_SHA256 ${header_sha256} PARENT_SCOPE)
  if(CMAKE_CROSSCOMPILING)
    # The native build's facts, if it has them yet: a zip of one rule base
    # only, the exe of this header beside the FIS file and pictures of that one.
    if(NOT FUZZYBRAKE_NATIVE_BUILD_DIR OR NOT EXISTS ${FUZZYBRAKE_NATIVE_BUILD_DIR}/rule_base_facts.json)
      return()
    endif()
    set(facts_file ${FUZZYBRAKE_NATIVE_BUILD_DIR}/rule_base_facts.json)
    file(READ ${facts_file} facts)
    string(JSON native_header ERROR_VARIABLE no_header GET "${facts}" header)
    string(JSON native_sha256 ERROR_VARIABLE no_sha256 GET "${facts}" header_sha256)
    if(no_header OR no_sha256)
      message(FATAL_ERROR "  ${facts_file}: no header named; configure the native build again")
    elseif(NOT native_sha256 STREQUAL header_sha256)
      message(FATAL_ERROR "  FUZZYBRAKE_NATIVE_BUILD_DIR=${FUZZYBRAKE_NATIVE_BUILD_DIR} is a build of \
${native_header}, this one of ${header}: the zip would pack one rule base's program beside the other's \
FIS file and pictures; build natively from ${header}, or cross-build from ${native_header}")
    endif()
  else()
    rule_base_facts_of(${header} facts)
    string(REPLACE "\\" "\\\\" quoted_header "${header}")
    string(REPLACE "\"" "\\\"" quoted_header "${quoted_header}")
    string(JSON facts SET "${facts}" header "\"${quoted_header}\"")
    string(JSON facts SET "${facts}" header_sha256 "\"${header_sha256}\"")
    file(CONFIGURE OUTPUT ${facts_file} CONTENT "${facts}\n")
  endif()
  set(FUZZYBRAKE_RULE_BASE_FACTS ${facts_file} PARENT_SCOPE)

  set(grid "")
  set(sample_counts "")
  foreach(role 1 2 3)
    math(EXPR index "${role} - 1")
    string(JSON name GET "${facts}" variables ${index} name)
    string(JSON first GET "${facts}" variables ${index} first)
    string(JSON step GET "${facts}" variables ${index} step)
    string(JSON last GET "${facts}" variables ${index} last)
    string(JSON count GET "${facts}" variables ${index} count)
    # As the console's prompt shows them: the first three samples, then the last.
    set(samples "${first}")
    if(count GREATER 4)
      math(EXPR second "${first} + ${step}")
      math(EXPR third "${first} + 2 * ${step}")
      set(samples "${first}, ${second}, ${third} ... ${last}")
    else()
      math(EXPR later "${count} - 1")
      foreach(k RANGE 1 ${later})
        math(EXPR value "${first} + ${k} * ${step}")
        string(APPEND samples ", ${value}")
      endforeach()
    endif()
    with_article("${name}" a_name)
    string(JSON example GET "${facts}" example point ${index})
    set(FUZZYBRAKE_VARIABLE_${role} "${name}" PARENT_SCOPE)
    set(FUZZYBRAKE_A_VARIABLE_${role} "${a_name}" PARENT_SCOPE)
    set(FUZZYBRAKE_SAMPLES_${role} "${samples}" PARENT_SCOPE)
    set(FUZZYBRAKE_EXAMPLE_${role} "${example}" PARENT_SCOPE)
    list(APPEND grid "${name} ${first} to ${last} in steps of ${step}")
    list(APPEND sample_counts ${count})
  endforeach()
  set(FUZZYBRAKE_SAMPLE_COUNTS "${sample_counts}" PARENT_SCOPE)
  list(GET grid 0 g1)
  list(GET grid 1 g2)
  list(GET grid 2 g3)
  set(FUZZYBRAKE_GRID_WORDS "${g1}, ${g2} and ${g3}" PARENT_SCOPE)
  string(JSON points GET "${facts}" grid_points)
  set(FUZZYBRAKE_GRID_POINTS ${points} PARENT_SCOPE)
  string(JSON answer GET "${facts}" example total_mui)
  set(FUZZYBRAKE_EXAMPLE_ANSWER "${answer}" PARENT_SCOPE)

  string(JSON rule_count LENGTH "${facts}" rules)
  set(FUZZYBRAKE_RULE_COUNT ${rule_count} PARENT_SCOPE)
  number_in_words(${rule_count} count_word)
  set(FUZZYBRAKE_RULE_COUNT_WORDS "${count_word}-rule" PARENT_SCOPE)
  with_article("${count_word}-rule" a_count_word)
  set(FUZZYBRAKE_A_RULE_COUNT_WORDS "${a_count_word}" PARENT_SCOPE)

  string(JSON digits GET "${facts}" digits)
  set(FUZZYBRAKE_DIGITS ${digits} PARENT_SCOPE)
  number_in_words(${digits} digits_word)
  set(FUZZYBRAKE_DIGITS_WORD ${digits_word} PARENT_SCOPE)
endfunction()
