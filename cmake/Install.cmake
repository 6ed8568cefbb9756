# cmake --install: the framework as an SDK for plug-in authors: the headers of the layers a
# plug-in includes (MC_PUBLIC_HEADER_FOLDERS) under include/mcframework in their folders,
# as the framework's own sources include them, and the libraries of every layer below the
# plug-in. The binding's and this plug-in's own headers stay out: an author includes
# neither. The windows preset installs the Windows package: the MinGW-w64 framework
# libraries with what every plug-in DLL carries, mchost.exe, and the toolchain file (with
# the Wine runner it names) that a plug-in project is configured with.
include(CMakePackageConfigHelpers)

set(MC_PACKAGE_DIR lib/cmake/MCFramework)
# The headers of this build's platform folders go with the package; the other platform's,
# the test hooks and the core's seam to its platform sources (which no header includes)
# stay out. The recursive mutex's storage header goes beside the mutex's header.
if(WIN32)
  set(MC_OTHER_PLATFORM posix)
else()
  set(MC_OTHER_PLATFORM win)
endif()
# The names of what stays out (the API reference leaves the same out).
set(MC_PRIVATE_HEADER_PATTERNS ${MC_OTHER_PLATFORM} "*ForTesting.h" "MCStringOrder.h")
set(MC_PRIVATE_HEADER_EXCLUDES)
foreach(pattern ${MC_PRIVATE_HEADER_PATTERNS})
  list(APPEND MC_PRIVATE_HEADER_EXCLUDES PATTERN ${pattern} EXCLUDE)
endforeach()
foreach(folder ${MC_PUBLIC_HEADER_FOLDERS})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION include/mcframework/${folder}
    FILES_MATCHING PATTERN "*.h" ${MC_PRIVATE_HEADER_EXCLUDES}
    PATTERN "RecursiveMutexStorage.h" EXCLUDE)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/platform/${MC_PLATFORM}/RecursiveMutexStorage.h
  DESTINATION include/mcframework/platform)
get_target_property(MC_LAYER_LIBRARIES mcframework MC_LAYER_LIBRARIES)
install(TARGETS mc_abi mcframework ${MC_LAYER_LIBRARIES}
  EXPORT MCFrameworkTargets ARCHIVE DESTINATION lib)
install(TARGETS mchost EXPORT MCFrameworkTargets RUNTIME DESTINATION bin)
# The project generator with what it fills in, and the sample plug-ins.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/sdk/new-plugin/mc-new-plugin DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/new-plugin/template/
  DESTINATION share/mcframework/new-plugin PATTERN .clang-format EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/samples/ DESTINATION share/mcframework/samples)
if(WIN32)
  install(TARGETS mcframework_dll EXPORT MCFrameworkTargets ARCHIVE DESTINATION lib)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    ${PROJECT_SOURCE_DIR}/cmake/MCFrameworkToolchain.cmake DESTINATION ${MC_PACKAGE_DIR})
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/cmake/wine-run DESTINATION ${MC_PACKAGE_DIR})
else()
  install(FILES ${MC_PLUGIN_EXPORTS} DESTINATION ${MC_PACKAGE_DIR})
endif()
install(EXPORT MCFrameworkTargets NAMESPACE MC:: DESTINATION ${MC_PACKAGE_DIR})

# The system the package was built for, which a plug-in project must build for too.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/MCFrameworkSystem.cmake
  CONTENT "set(MC_FRAMEWORK_SYSTEM_NAME \"${CMAKE_SYSTEM_NAME}\")\n")
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MCFrameworkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_SOURCE_DIR}/cmake/MCFrameworkConfig.cmake
  ${PROJECT_SOURCE_DIR}/cmake/MCPlugin.cmake
  ${PROJECT_BINARY_DIR}/MCFrameworkConfigVersion.cmake
  ${PROJECT_BINARY_DIR}/MCFrameworkSystem.cmake
  DESTINATION ${MC_PACKAGE_DIR})
