# Installs the framework package from the build in BUILD_DIR, configures the project of
# mistakes in guards/ against it, and builds each of its plug-ins: every one must fail to
# build, with a message that names what is wrong or says what to write.
include(${CMAKE_CURRENT_LIST_DIR}/SdkSteps.cmake)
install_package(${BUILD_DIR} ${WORK_DIR}/prefix)
step(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/guards -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}")

# Each plug-in of the project, and what its failed build must say.
set(missing_class_table "undefined reference to `MakeCOMObject\\(MCGUID const&\\)'")
set(write_release "uint32_t Release\\(\\) override { return ReleaseAs\\(this\\); }")
set(says_no_class_table "${missing_class_table}")
set(says_class_table_by_value "${missing_class_table}")
set(says_module_without_release "${write_release}")
set(says_exchanger_without_release "${write_release}")
set(says_release_as_base "ReleaseAs\\(this\\) belongs in the Release of the concrete class \
itself: write `${write_release}` there")

set(failures)
foreach(plugin no_class_table class_table_by_value module_without_release
    exchanger_without_release release_as_base)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target ${plugin}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    list(APPEND failures "${plugin} built")
  elseif(NOT output MATCHES "${says_${plugin}}")
    list(APPEND failures "${plugin} failed without saying \"${says_${plugin}}\":\n${output}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "each mistake stops the build with its message")
