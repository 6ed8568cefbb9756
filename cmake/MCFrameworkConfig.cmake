# The framework as an installed package: find_package(MCFramework) gives
#   MC::mcframework    the framework with its public headers: every layer below a plug-in
#   MC::mc_abi, MC::mc_platform, MC::mc_core, MC::mc_binding, MC::mc_extension
#                      its layers, each naming the layers it uses
#   MC::mchost         the host simulator and plug-in validator
#   mc_add_plugin      builds a plug-in of the host on the framework
#   mchost_add_test    registers mchost runs of a plug-in as CTest tests, one per scenario
#
# A package is built for one system. The Windows package (MinGW-w64, from the windows
# preset) needs the project configured with the toolchain file it carries:
#   cmake -DCMAKE_TOOLCHAIN_FILE=PREFIX/lib/cmake/MCFramework/MCFrameworkToolchain.cmake
# which also runs mchost.exe, and so the plug-in's tests, under Wine.
include("${CMAKE_CURRENT_LIST_DIR}/MCFrameworkSystem.cmake")
if(NOT CMAKE_SYSTEM_NAME STREQUAL MC_FRAMEWORK_SYSTEM_NAME)
  set(MCFramework_FOUND FALSE)
  if(MC_FRAMEWORK_SYSTEM_NAME STREQUAL "Windows")
    set(MCFramework_NOT_FOUND_MESSAGE "this MCFramework package (${CMAKE_CURRENT_LIST_DIR}) "
      "builds Windows DLLs with MinGW-w64: configure the project with "
      "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/MCFrameworkToolchain.cmake")
  else()
    set(MCFramework_NOT_FOUND_MESSAGE "this MCFramework package (${CMAKE_CURRENT_LIST_DIR}) "
      "is built for ${MC_FRAMEWORK_SYSTEM_NAME}, the project for ${CMAKE_SYSTEM_NAME}: use "
      "the package of the matching build")
  endif()
  return()
endif()

include(CMakeFindDependencyMacro)
if(NOT WIN32)
  find_dependency(Qt5 COMPONENTS Core)
  find_dependency(ICU COMPONENTS uc i18n)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/MCFrameworkTargets.cmake")

set(MC_FRAMEWORK_TARGET MC::mcframework)
set(MC_FRAMEWORK_DLL_TARGET MC::mcframework_dll)
set(MC_MCHOST MC::mchost)
set(MC_PLUGIN_EXPORTS "${CMAKE_CURRENT_LIST_DIR}/PluginExports.map")
include("${CMAKE_CURRENT_LIST_DIR}/MCPlugin.cmake")
