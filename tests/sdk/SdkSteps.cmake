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
