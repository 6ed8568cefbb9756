# What the SDK tests share (included by their cmake -P scripts).

# step(COMMAND...): runs a command; its failure fails the test with the command's output.
function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}")
  endif()
endfunction()

# install_package(BUILD_DIR PREFIX): installs the framework package from a build tree
# into an empty PREFIX, as an author installs it.
function(install_package build_dir prefix)
  file(REMOVE_RECURSE ${prefix})
  step(${CMAKE_COMMAND} --install ${build_dir} --prefix ${prefix})
endfunction()

# unpack_package(BUILD_DIR DEB|ZIP WORK_DIR PREFIX_VAR): makes the package of the build in
# BUILD_DIR with cpack (from what that build has made, building nothing) into
# WORK_DIR/package, unpacks it into WORK_DIR/root as an author's machine would hold it,
# and sets PREFIX_VAR to the prefix it installs into there. A .deb must install under
# /usr alone and name its package and dependencies.
function(unpack_package build_dir generator work_dir prefix_var)
  step(${CMAKE_CPACK_COMMAND} --config ${build_dir}/CPackConfig.cmake -G ${generator}
    -B ${work_dir}/package)
  string(TOLOWER ${generator} extension)
  file(GLOB package ${work_dir}/package/*.${extension})
  list(LENGTH package count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} .${extension} files: [${package}]")
  endif()
  set(root ${work_dir}/root)
  file(MAKE_DIRECTORY ${root})
  if(generator STREQUAL "DEB")
    step(dpkg-deb -x ${package} ${root})
    execute_process(COMMAND dpkg-deb -c ${package} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " \\./[^\n]*" paths "${listing}")
    list(FILTER paths EXCLUDE REGEX "^ \\./(usr/.*)?$")
    if(paths)
      message(FATAL_ERROR "${package} installs outside /usr: ${paths}")
    endif()
    execute_process(COMMAND dpkg-deb -f ${package} Package Depends OUTPUT_VARIABLE control
      COMMAND_ERROR_IS_FATAL ANY)
    if(NOT control MATCHES "Package: mcframework-sdk\n" OR NOT control MATCHES "cmake [(]>= 3[.]25[)]"
       OR NOT control MATCHES "libc6")
      message(FATAL_ERROR "${package} names no package, build dependencies or mchost's "
        "libraries:\n${control}")
    endif()
    set(${prefix_var} ${root}/usr PARENT_SCOPE)
  else()
    file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${root})
    file(GLOB top ${root}/*)
    set(${prefix_var} ${top} PARENT_SCOPE)
  endif()
  message(STATUS "${package} unpacked into ${root}")
endfunction()
