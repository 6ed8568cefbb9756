# The framework as an installed package: find_package(MCFramework) gives
#   MC::mcframework    the framework library with its public headers
#   MC::mchost         the host simulator and plug-in validator
#   mc_add_plugin      builds a plug-in of the host on the framework
#   mchost_add_test    registers an mchost run of a plug-in as a CTest test
include(CMakeFindDependencyMacro)
find_dependency(Qt5 COMPONENTS Core)
find_dependency(ICU COMPONENTS uc i18n)

include("${CMAKE_CURRENT_LIST_DIR}/MCFrameworkTargets.cmake")

set(MC_FRAMEWORK_TARGET MC::mcframework)
set(MC_MCHOST MC::mchost)
set(MC_PLUGIN_EXPORTS "${CMAKE_CURRENT_LIST_DIR}/PluginExports.map")
include("${CMAKE_CURRENT_LIST_DIR}/MCPlugin.cmake")
