# Installs the framework package from the build in BUILD_DIR and compiles each installed
# header alone, in a translation unit of its own, with COMPILER under -Wall -Wextra
# -Werror: a header that needs another to be included first, or that warns, fails.
include(${CMAKE_CURRENT_LIST_DIR}/SdkSteps.cmake)
install_package(${BUILD_DIR} ${WORK_DIR}/prefix)
step(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/headers -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
  -DCMAKE_CXX_COMPILER=${COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
message(STATUS "every installed header compiles alone without a warning with ${COMPILER}")
