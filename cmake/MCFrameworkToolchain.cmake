# The toolchain of a plug-in project built on the installed Windows package:
#   cmake -DCMAKE_TOOLCHAIN_FILE=PREFIX/lib/cmake/MCFramework/MCFrameworkToolchain.cmake
# MinGW-w64 as the framework was built with, Wine to run mchost.exe and so the project's
# tests, and the package's own prefix among the places the cross build finds packages in.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
get_filename_component(MC_FRAMEWORK_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../../.. ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH ${MC_FRAMEWORK_PREFIX})
