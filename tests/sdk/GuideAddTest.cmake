# The guide's account of mchost_add_test, held on an author's project (included by
# PackageTest.cmake once the project built and passed its tests).

# guide_add_test_example(GUIDE SOURCE_DIR BUILD_DIR PLUGIN NAME): GUIDE's example of
# mchost_add_test's NAME and ARGS form, added to the project NAME in SOURCE_DIR (its
# plug-in target PLUGIN, its expectations NAME.expect.json, built in BUILD_DIR), and its
# several classes: the tests are named as the guide says (TEST.SCENARIO, and
# TEST.DIGITS.SCENARIO, each run with --class, per class of an expectations file of
# several), run mchost with the ARGS given, and pass. The example's inputs are made true
# for the project: its class is the project's, and its expectations file a copy of the
# project's; the project's own expectations become a file of two classes, the project's
# and the example's.
function(guide_add_test_example guide source_dir build_dir plugin name)
  file(READ ${guide} text)
  string(FIND "${text}" "`mchost_add_test(TARGET [NAME TEST] [ARGS ...])`" section)
  if(section LESS 0)
    message(FATAL_ERROR "${guide} no longer describes mchost_add_test(TARGET [NAME TEST] [ARGS ...])")
  endif()
  string(SUBSTRING "${text}" ${section} -1 text)
  # How it names the tests, with TEST, DIGITS and SCENARIO in them (its sentences read
  # the same wherever the guide breaks their lines).
  string(REGEX REPLACE "[ \n]+" " " sentences "${text}")
  string(REGEX MATCH "named `(TEST[^`]*)`" each "${sentences}")
  set(each_name ${CMAKE_MATCH_1})
  string(REGEX MATCH "`(TEST[^`]*)` after the first eight digits of the class"
    each_class "${sentences}")
  set(each_class_name ${CMAKE_MATCH_1})
  string(REGEX MATCH "```cmake\n([^`]*)```" block "${text}")
  set(example "${CMAKE_MATCH_1}")
  if(NOT each OR NOT each_class OR NOT block)
    message(FATAL_ERROR "${guide} no longer says how mchost_add_test names its tests "
      "(named `TEST...SCENARIO`, `TEST...DIGITS...SCENARIO` after the first eight digits of "
      "the class) and gives its example after that")
  endif()
  string(REGEX MATCH "^mchost_add_test\\(([a-z_]+) NAME ([A-Za-z_0-9]+)" call "${example}")
  set(guide_target ${CMAKE_MATCH_1})
  set(test ${CMAKE_MATCH_2})
  string(REGEX MATCH "--class ([0-9A-Fa-f-]+)" class_arg "${example}")
  set(guide_class ${CMAKE_MATCH_1})
  string(REGEX MATCH "--expect \\\${CMAKE_CURRENT_SOURCE_DIR}/([A-Za-z_.]+)" expect_arg "${example}")
  set(guide_expect ${CMAKE_MATCH_1})
  if(NOT call OR NOT class_arg OR NOT expect_arg)
    message(FATAL_ERROR "the guide's example of mchost_add_test is not of the form "
      "mchost_add_test(TARGET NAME TEST ARGS --class GUID --expect \${CMAKE_CURRENT_SOURCE_DIR}/FILE):\n"
      "${example}")
  endif()

  # The scenarios, as the project's own test names them.
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build_dir} --show-only=json-v1
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  _guide_test_names("${listing}" before)
  set(scenarios ${before})
  list(FILTER scenarios INCLUDE REGEX "^mchost_${plugin}[.]")
  list(TRANSFORM scenarios REPLACE "^mchost_${plugin}[.]" "")
  if(NOT scenarios)
    message(FATAL_ERROR "the project has no test mchost_${plugin}.SCENARIO: [${before}]")
  endif()

  # The example, on the project's own class and a copy of its expectations.
  set(expectations ${source_dir}/${name}.expect.json)
  file(READ ${expectations} own)
  string(JSON class GET "${own}" class)
  file(WRITE ${source_dir}/${guide_expect} "${own}")
  string(REPLACE "mchost_add_test(${guide_target} " "mchost_add_test(${plugin} " example "${example}")
  string(REPLACE "${guide_class}" "${class}" example "${example}")
  file(APPEND ${source_dir}/CMakeLists.txt "${example}")
  file(WRITE ${expectations} "{\"classes\": [\n${own},\n{\"class\": \"${guide_class}\"}]}\n")
  step(${CMAKE_COMMAND} --build ${build_dir})

  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build_dir} --show-only=json-v1
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  _guide_test_names("${listing}" after)
  string(SUBSTRING ${class} 0 8 digits)
  string(TOLOWER ${digits} digits)
  string(SUBSTRING ${guide_class} 0 8 guide_digits)
  string(TOLOWER ${guide_digits} guide_digits)
  set(expected ${before})
  list(FILTER expected EXCLUDE REGEX "^mchost_${plugin}[.]")
  foreach(scenario IN LISTS scenarios)
    _guide_test_name(${each_name} ${test} "" ${scenario} one)
    _guide_test_name(${each_class_name} mchost_${plugin} ${digits} ${scenario} own)
    _guide_test_name(${each_class_name} mchost_${plugin} ${guide_digits} ${scenario} other)
    list(APPEND expected ${one} ${own} ${other})
  endforeach()
  list(SORT expected)
  list(SORT after)
  if(NOT after STREQUAL expected)
    message(FATAL_ERROR "the guide's mchost_add_test names the tests\n  [${expected}]\n"
      "ctest has\n  [${after}]")
  endif()

  # Each runs mchost with its ARGS: the example's with --class and --expect, one per class
  # with its --class.
  _guide_test_command("${listing}" ${test}.conversation command)
  if(NOT command MATCHES ";--class;${class};--expect;${source_dir}/${guide_expect};")
    message(FATAL_ERROR "${test}.conversation runs [${command}], not with the example's ARGS")
  endif()
  foreach(named_class ${class} ${guide_class})
    string(SUBSTRING ${named_class} 0 8 named_digits)
    string(TOLOWER ${named_digits} named_digits)
    _guide_test_command("${listing}" mchost_${plugin}.${named_digits}.conversation command)
    if(NOT command MATCHES ";--class;${named_class};")
      message(FATAL_ERROR "mchost_${plugin}.${named_digits}.conversation runs [${command}], "
        "not with --class ${named_class}")
    endif()
  endforeach()
  # The example's test and the project's class pass. (The class the guide names is not
  # one that this project's class table makes: its tests are only listed.)
  step(${CMAKE_CTEST_COMMAND} --test-dir ${build_dir} --output-on-failure
    -R "^(${test}|mchost_${plugin}[.]${digits})[.]conversation$")
endfunction()

# The test name that PATTERN ("TEST.DIGITS.SCENARIO") gives TEST, DIGITS and SCENARIO.
function(_guide_test_name pattern test digits scenario result)
  string(REPLACE SCENARIO "${scenario}" name "${pattern}")
  string(REPLACE DIGITS "${digits}" name "${name}")
  string(REPLACE TEST "${test}" name "${name}")
  set(${result} ${name} PARENT_SCOPE)
endfunction()

# The names of the tests in ctest's --show-only=json-v1 LISTING.
function(_guide_test_names listing result)
  set(names "")
  string(JSON count LENGTH "${listing}" tests)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON test GET "${listing}" tests ${index} name)
      list(APPEND names ${test})
    endforeach()
  endif()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# The command of the test NAME in LISTING, a list with a leading and a trailing ";".
function(_guide_test_command listing name result)
  string(JSON count LENGTH "${listing}" tests)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON test GET "${listing}" tests ${index} name)
    if(test STREQUAL name)
      string(JSON words LENGTH "${listing}" tests ${index} command)
      math(EXPR end "${words} - 1")
      set(command ";")
      foreach(word RANGE ${end})
        string(JSON argument GET "${listing}" tests ${index} command ${word})
        string(APPEND command "${argument};")
      endforeach()
      set(${result} "${command}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no test ${name}")
endfunction()
