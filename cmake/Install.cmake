# cmake --install: the framework as an SDK for plug-in authors. The public headers keep
# their folders under include/mcframework, as the framework's own sources include them.
include(CMakePackageConfigHelpers)

set(MC_PACKAGE_DIR lib/cmake/MCFramework)
foreach(folder MCCore/PublicAPI extension/PublicAPI binding constants)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION include/mcframework/${folder}
    FILES_MATCHING PATTERN "*.h")
endforeach()
install(TARGETS mcframework EXPORT MCFrameworkTargets ARCHIVE DESTINATION lib)
install(TARGETS mchost EXPORT MCFrameworkTargets RUNTIME DESTINATION bin)
install(EXPORT MCFrameworkTargets NAMESPACE MC:: DESTINATION ${MC_PACKAGE_DIR})

write_basic_package_version_file(${PROJECT_BINARY_DIR}/MCFrameworkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_SOURCE_DIR}/cmake/MCFrameworkConfig.cmake
  ${PROJECT_SOURCE_DIR}/cmake/MCPlugin.cmake
  ${PROJECT_BINARY_DIR}/MCFrameworkConfigVersion.cmake
  ${MC_PLUGIN_EXPORTS}
  DESTINATION ${MC_PACKAGE_DIR})
