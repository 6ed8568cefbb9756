# Runs Doxygen with the API reference's configuration (DOXYFILE) on the headers in INPUT
# instead of the public ones, and passes only when that fails with a warning: shows
# that a warning in the reference fails its build.
# With CHECK (a command that reads the reference's XML output), Doxygen must pass and
# CHECK must fail instead, naming each name of REJECTED: shows that CHECK, run on the
# reference after Doxygen, fails its build.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${DOXYFILE} configuration)
file(WRITE ${WORK_DIR}/Doxyfile "${configuration}\nINPUT = ${INPUT}\nOUTPUT_DIRECTORY = ${WORK_DIR}\n")
execute_process(COMMAND ${DOXYGEN} ${WORK_DIR}/Doxyfile
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(CHECK)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Doxygen failed on ${INPUT}:\n${output}")
  endif()
  execute_process(COMMAND ${CHECK} ${WORK_DIR}/xml
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    message(FATAL_ERROR "${CHECK} passed the reference of ${INPUT}:\n${output}")
  endif()
  foreach(name IN LISTS REJECTED)
    if(NOT output MATCHES "${name}: the description")
      message(FATAL_ERROR "${CHECK} did not name ${name} on ${INPUT}:\n${output}")
    endif()
  endforeach()
  message(STATUS "the reference's check fails on section markers:\n${output}")
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "Doxygen passed ${INPUT}:\n${output}")
endif()
if(NOT output MATCHES "(warning|error): ")
  message(FATAL_ERROR "Doxygen failed on ${INPUT} without a warning:\n${output}")
endif()
message(STATUS "the reference's configuration fails on a warning")
