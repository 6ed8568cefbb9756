# Helpers for building and validating plug-ins of the host on the framework. Used in
# this tree and by the installed package (MCFrameworkConfig.cmake), which set:
#   MC_FRAMEWORK_TARGET      the framework target (mcframework, MC::mcframework), whose
#                            property MC_LAYER_LIBRARIES names its layers' libraries
#   MC_FRAMEWORK_DLL_TARGET  Windows: what every plug-in DLL carries besides the framework
#                            (mcframework_dll, MC::mcframework_dll)
#   MC_PLUGIN_EXPORTS        ELF: the linker version script listing what a plug-in exports
#   MC_MCHOST                the mchost executable target (mchost, MC::mchost)

# mc_add_plugin(TARGET SOURCES ... [EXPORTS MAP] [EXPECT FILE]): a plug-in as the host loads it: a
# shared library without the "lib" prefix that holds the whole framework (every entry
# point, constant and load-time object) and exports only the four entry points (and, on
# ELF, TMCException's type information, or what the version script MAP lists). On
# Windows it is a DLL that also carries the DLL's entry, the global allocation routed to
# the host, the handler of calls of abstract operations and the manifest, and its debug
# information is DWARF 4, which mchost.exe names frames from under Wine. The sources
# supply the plug-in's components and its class table, MakeCOMObject. A symbol that
# nothing defines (a misspelt or wrongly typed MakeCOMObject) fails the link, naming it.
# EXPECT: the component's expectations file, see mc_plugin_expectations.
function(mc_add_plugin target)
  cmake_parse_arguments(ARG "" "EXPORTS;EXPECT" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  mc_link_framework(${target})
  if(ARG_EXPECT)
    mc_plugin_expectations(${target} ${ARG_EXPECT})
  endif()
  if(WIN32)
    # Debug information in DWARF 4 at most: Wine's DbgHelp, which names the frames of a
    # crash or hang in mchost.exe's report, reads no later version.
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
    # The entry points are marked for export in the framework; nothing else is.
    return()
  endif()
  if(NOT ARG_EXPORTS)
    set(ARG_EXPORTS ${MC_PLUGIN_EXPORTS})
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${ARG_EXPORTS})
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${ARG_EXPORTS}" "LINKER:--no-undefined")
endfunction()

# mc_plugin_expectations(TARGET FILE): copies the expectations file FILE (what the
# component must answer, as mchost --write-expect writes it) beside the plug-in TARGET,
# named after it (PLUGIN.expect.json), where mchost reads it by default. The copy is a
# file the plug-in target builds from FILE: it is made again whenever FILE changes (or
# the copy is gone), whether or not the plug-in is linked again. It goes where the
# plug-in's LIBRARY_OUTPUT_DIRECTORY (RUNTIME_ on Windows) and OUTPUT_NAME say, read
# when the directory's CMakeLists.txt is done, so that they may be set after this call.
function(mc_plugin_expectations target file)
  get_filename_component(file ${file} ABSOLUTE)
  # mchost_add_test reads the classes it names.
  set_property(TARGET ${target} PROPERTY MC_EXPECTATIONS ${file})
  # A deferred call's arguments are read when it runs: these are written in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL _mc_copy_expectations [[${target}]] [[${file}]])")
endfunction()

function(_mc_copy_expectations target file)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(WIN32)
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  else()
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
  endif()
  if(NOT folder)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    string(APPEND folder /$<CONFIG>)
  endif()
  set(copy ${folder}/${name}.expect.json)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
    DEPENDS ${file}
    COMMENT "Copying ${name}'s expectations beside it"
    VERBATIM)
  # A target of its own that the plug-in depends on: a plug-in made of other targets'
  # objects alone compiles nothing that the copy could come before.
  add_custom_target(${target}_expectations DEPENDS ${copy})
  add_dependencies(${target} ${target}_expectations)
endfunction()

# mc_link_framework(TARGET): links the whole framework into the plug-in TARGET, and on
# Windows what every DLL carries: each of the libraries whole, so that no entry point,
# constant or load-time object is left out.
function(mc_link_framework target)
  get_target_property(libraries ${MC_FRAMEWORK_TARGET} MC_LAYER_LIBRARIES)
  # Named as the framework target is: MC:: in the installed package.
  string(REGEX MATCH "^.*::" namespace "${MC_FRAMEWORK_TARGET}")
  list(TRANSFORM libraries PREPEND "${namespace}")
  target_link_libraries(${target} PRIVATE ${MC_FRAMEWORK_TARGET})
  if(WIN32)
    target_link_libraries(${target} PRIVATE ${MC_FRAMEWORK_DLL_TARGET})
    list(APPEND libraries ${MC_FRAMEWORK_DLL_TARGET})
  endif()
  list(JOIN libraries "," libraries)
  set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${libraries}")
endfunction()

# The scenarios mchost runs, in its order, a family of them ("faulty-host:...") by the
# family's name (a test holds this list to mchost's own).
set(MCHOST_SCENARIOS load conversation multi-instance cleanup-while-alive host-freedoms look-up-sweep
  argument-domains allocation-sweep life-states threads faulty-host)

# mchost_add_test(TARGET [NAME TEST] [ARGS ...]): CTest tests that validate the plug-in
# TARGET with mchost, passing ARGS (e.g. --class for a component class of its own): one
# per scenario, named TEST.SCENARIO (TEST is mchost_TARGET unless NAME is given), so that
# ctest shows which scenario failed. When the plug-in's expectations file (the one
# `--expect FILE` in ARGS names, else its EXPECT) holds several classes, one per class and scenario, named TEST.DIGITS.SCENARIO after the
# first eight digits of the class in lowercase, each run with --class. Each passes when
# every check of its scenario does. When cross-compiling, mchost runs under the
# toolchain's emulator (Wine for Windows). A scenario takes a second or two; mchost
# reports it as hung only after two minutes (ARGS may say otherwise), so that a loaded
# machine cannot fail a correct plug-in, and ctest ends the test after five.
function(mchost_add_test target)
  cmake_parse_arguments(ARG "" "NAME" "ARGS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME mchost_${target})
  endif()
  get_target_property(file ${target} MC_EXPECTATIONS)
  list(FIND ARG_ARGS --expect given)
  if(given GREATER_EQUAL 0)
    math(EXPR given "${given} + 1")
    list(GET ARG_ARGS ${given} file)
  endif()
  _mc_expectation_classes("${file}" classes)
  if(NOT classes)
    _mchost_add_scenario_tests(${target} ${ARG_NAME} ${ARG_ARGS})
  endif()
  foreach(class IN LISTS classes)
    string(SUBSTRING ${class} 0 8 digits)
    string(TOLOWER ${digits} digits)
    _mchost_add_scenario_tests(${target} ${ARG_NAME}.${digits} --class ${class} ${ARG_ARGS})
  endforeach()
endfunction()

# _mchost_add_scenario_tests(TARGET NAME ARGS...): mchost_add_test's test NAME.SCENARIO for
# each scenario.
function(_mchost_add_scenario_tests target name)
  foreach(scenario IN LISTS MCHOST_SCENARIOS)
    add_test(NAME ${name}.${scenario}
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${MC_MCHOST}> --scenario ${scenario}
        --timeout-ms 120000 ${ARGN} $<TARGET_FILE:${target}>)
    set_tests_properties(${name}.${scenario} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# _mc_expectation_classes(FILE RESULT): the classes that the expectations file FILE names
# when it holds several ({"classes": [...]}), else nothing. The file is read when CMake
# runs, and CMake runs again when it changes.
function(_mc_expectation_classes file result)
  set(${result} "" PARENT_SCOPE)
  if(NOT file OR NOT EXISTS ${file})
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} content)
  string(JSON count ERROR_VARIABLE missing LENGTH "${content}" classes)
  if(missing)
    return()
  endif()
  set(classes "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON class GET "${content}" classes ${index} class)
    list(APPEND classes ${class})
  endforeach()
  set(${result} ${classes} PARENT_SCOPE)
endfunction()
