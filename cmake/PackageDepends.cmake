# Read by cpack (CPACK_PROJECT_CONFIG_FILE, cmake/Packaging.cmake): the .deb also depends
# on the libraries mchost is linked with, as dpkg-shlibdeps names their packages. Asked
# of mchost alone: CPack's own search would run `file` on each of the package's files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_MC_MCHOST_SCRIPT})
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)
execute_process(COMMAND dpkg-shlibdeps -O ${MC_MCHOST_FILE} WORKING_DIRECTORY ${work}
  RESULT_VARIABLE result OUTPUT_VARIABLE shlibs ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT shlibs MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps named no packages for ${MC_MCHOST_FILE} (${result}):\n"
    "${shlibs}${error}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
