# Runs Doxygen with the API reference's configuration (DOXYFILE) on the headers in INPUT
# instead of the public ones, and passes only when that fails with a warning: shows
# that a warning in the reference fails its build.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${DOXYFILE} configuration)
file(WRITE ${WORK_DIR}/Doxyfile "${configuration}\nINPUT = ${INPUT}\nOUTPUT_DIRECTORY = ${WORK_DIR}\n")
execute_process(COMMAND ${DOXYGEN} ${WORK_DIR}/Doxyfile
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "Doxygen passed ${INPUT}:\n${output}")
endif()
if(NOT output MATCHES "(warning|error): ")
  message(FATAL_ERROR "Doxygen failed on ${INPUT} without a warning:\n${output}")
endif()
message(STATUS "the reference's configuration fails on a warning")
