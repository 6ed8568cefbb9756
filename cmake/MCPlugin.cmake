# Helpers for building and validating plug-ins of the host on the framework. Used in
# this tree and by the installed package (MCFrameworkConfig.cmake), which set:
#   MC_FRAMEWORK_TARGET      the framework library target (mcframework, MC::mcframework)
#   MC_FRAMEWORK_DLL_TARGET  Windows: what every plug-in DLL carries besides the framework
#                            (mcframework_dll, MC::mcframework_dll)
#   MC_PLUGIN_EXPORTS        ELF: the linker version script listing what a plug-in exports
#   MC_MCHOST                the mchost executable target (mchost, MC::mchost)

# mc_add_plugin(TARGET SOURCES ... [EXPORTS MAP]): a plug-in as the host loads it: a
# shared library without the "lib" prefix that holds the whole framework (every entry
# point, constant and load-time object) and exports only the four entry points (and, on
# ELF, TMCException's type information, or what the version script MAP lists). On
# Windows it is a DLL that also carries the DLL's entry, the global allocation routed to
# the host, the handler of calls of abstract operations and the manifest. The sources
# supply the plug-in's components and its class table, MakeCOMObject. A symbol that
# nothing defines (a misspelt or wrongly typed MakeCOMObject) fails the link, naming it.
function(mc_add_plugin target)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    # The entry points are marked for export in the framework; nothing else is.
    target_link_libraries(${target} PRIVATE
      $<LINK_LIBRARY:WHOLE_ARCHIVE,${MC_FRAMEWORK_TARGET}>
      $<LINK_LIBRARY:WHOLE_ARCHIVE,${MC_FRAMEWORK_DLL_TARGET}>)
    return()
  endif()
  if(NOT ARG_EXPORTS)
    set(ARG_EXPORTS ${MC_PLUGIN_EXPORTS})
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${ARG_EXPORTS})
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${ARG_EXPORTS}" "LINKER:--no-undefined")
  target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,${MC_FRAMEWORK_TARGET}>)
endfunction()

# mchost_add_test(TARGET [NAME TEST] [ARGS ...]): a CTest test (named mchost_TARGET
# unless NAME is given) that validates the plug-in TARGET with mchost, passing ARGS
# (e.g. --class for a component class of its own). It passes when every check does.
# When cross-compiling, mchost runs under the toolchain's emulator (Wine for Windows).
function(mchost_add_test target)
  cmake_parse_arguments(ARG "" "NAME" "ARGS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME mchost_${target})
  endif()
  add_test(NAME ${ARG_NAME}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${MC_MCHOST}> ${ARG_ARGS}
      $<TARGET_FILE:${target}>)
endfunction()
