# cpack in the build folder (or the package target): the SDK that cmake --install makes,
# as one file for an author to install. Natively a Debian package that installs it under
# /usr (apt install ./mcframework-sdk_VERSION_amd64.deb), so that find_package finds
# MCFramework and mc-new-plugin is on the path; it depends on what a plug-in project
# needs to build against it. The windows preset makes a .zip of the Windows SDK (the
# MinGW-w64 build's install), unpacked anywhere and named by its toolchain file.
set(CPACK_PACKAGE_NAME mcframework-sdk)
set(CPACK_PACKAGE_VENDOR "MC Framework")
set(CPACK_PACKAGE_CONTACT "MC Framework developers <mcframework@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "SDK for plug-ins of the host: framework, mchost validator, project generator")
set(CPACK_PACKAGE_DESCRIPTION
  "The framework's headers and libraries with its CMake package MCFramework, mchost (the \
host simulator and plug-in validator), mc-new-plugin (a project that builds and passes \
mchost as it is), the sample plug-ins, the guide and the API reference.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES OFF)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # What a plug-in project's build uses: CMake, a C++20 compiler, and the packages
  # MCFrameworkConfig.cmake finds; PackageDepends.cmake adds mchost's own libraries.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "cmake (>= 3.25), g++ (>= 4:12), qtbase5-dev, libicu-dev")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackMchost.cmake
    CONTENT "set(MC_MCHOST_FILE \"$<TARGET_FILE:mchost>\")\n")
  set(CPACK_MC_MCHOST_SCRIPT ${PROJECT_BINARY_DIR}/CPackMchost.cmake)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake)
endif()
include(CPack)
