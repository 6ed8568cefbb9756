# Installs the framework package from the build in BUILD_DIR, builds the plug-in author's
# project in SOURCE_DIR against it (out of the tree, with the build's compiler and flags,
# or with the package's own toolchain file for the Windows package), checks that the
# plug-in exports exactly what the host binds (and, a DLL, imports from Windows alone),
# and runs that project's tests, among them its mchost_add_test (mchost.exe under Wine
# for the Windows package).
#   -DPLUGIN=NAME  the plug-in the project builds   -DEXPORTS_MAP=FILE  what it exports
#   -DWINDOWS=ON   the Windows package              -DOBJDUMP/-DNM      binutils to list
#   -DGENERATE=NAME  instead of SOURCE_DIR, the project the package's generator makes
#   -DPACKAGE=DEB|ZIP  instead of installing, makes the build's package with cpack and
#                    unpacks it (dpkg-deb -x, or the .zip), after checking that it holds
#                    CONTENTS (paths under its prefix)
#   -DGUIDE=FILE     with GENERATE, the guide whose example of mchost_add_test's NAME and
#                    ARGS form the generated project then takes (GuideAddTest.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SdkSteps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/GuideAddTest.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
if(PACKAGE)
  unpack_package(${BUILD_DIR} ${PACKAGE} ${WORK_DIR} prefix)
  foreach(path IN LISTS CONTENTS)
    if(NOT EXISTS ${prefix}/${path})
      message(FATAL_ERROR "the ${PACKAGE} package has no ${path}")
    endif()
  endforeach()
else()
  set(prefix ${WORK_DIR}/prefix)
  install_package(${BUILD_DIR} ${prefix})
endif()
if(GENERATE)
  set(SOURCE_DIR ${WORK_DIR}/${GENERATE})
  step(${prefix}/bin/mc-new-plugin ${GENERATE} ${SOURCE_DIR})
endif()

if(WINDOWS)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${prefix}/lib/cmake/MCFramework/MCFrameworkToolchain.cmake)
else()
  set(toolchain -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR} ${toolchain}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}")
step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

# Exactly the names the host binds: those of the version script, of which a DLL exports
# the entry points (C++ names, TMCException's type information, stay inside a PE image).
file(STRINGS ${EXPORTS_MAP} expected REGEX "^ *[A-Za-z_0-9]+;$")
list(TRANSFORM expected STRIP)
list(TRANSFORM expected REPLACE ";$" "")
if(WINDOWS)
  list(FILTER expected EXCLUDE REGEX "^_Z")
  execute_process(COMMAND ${OBJDUMP} -p ${WORK_DIR}/build/${PLUGIN}.dll
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [A-Za-z_0-9]+" exported "${listing}")
  list(TRANSFORM exported REPLACE "^\t\\[ *[0-9]+\\] " "")
else()
  execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${WORK_DIR}/build/${PLUGIN}.so
    OUTPUT_VARIABLE exported COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" exported "${exported}")
  list(FILTER exported EXCLUDE REGEX "^$")
endif()
list(SORT expected)
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${PLUGIN} exports [${exported}], the host binds [${expected}]")
endif()
# A DLL needs nothing beyond what Windows itself carries.
if(WINDOWS)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imported "${listing}")
  list(TRANSFORM imported REPLACE "DLL Name: " "")
  list(REMOVE_ITEM imported KERNEL32.dll msvcrt.dll)
  if(imported)
    message(FATAL_ERROR "${PLUGIN}.dll imports from ${imported} beyond KERNEL32 and msvcrt")
  endif()
endif()

step(${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/build --output-on-failure)

# The project's mchost test holds the component to the expectations beside the plug-in:
# one answer changed there fails it, naming the answer.
function(stale_expectations file)
  file(READ ${file} right)
  string(REGEX REPLACE "(\"IExDataExchanger::GetResID\": {\"value\":)[0-9]+" "\\14242" wrong
    "${right}")
  if(wrong STREQUAL right)
    message(FATAL_ERROR "${file} says nothing of GetResID's value")
  endif()
  file(WRITE ${file} "${wrong}")
  set(right "${right}" PARENT_SCOPE)
endfunction()
function(expect_failing_test)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/build --output-on-failure
    -R "[.]conversation$" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "FAIL  IExDataExchanger::GetResID: expected 4242, actual")
    message(FATAL_ERROR "a wrong expectation passed the mchost test (${result}):\n${output}")
  endif()
endfunction()

if(NOT GENERATE)
  set(expectations ${WORK_DIR}/build/${PLUGIN}.expect.json)
  stale_expectations(${expectations})
  expect_failing_test()
  file(WRITE ${expectations} "${right}")
else()
  # The generated project, the test's own, goes round the author's loop without touching
  # a source file of the component: its expectations go stale, and the build copies them
  # beside the plug-in, so that the test fails; mchost --write-expect rewrites them,
  # passing and saying what changed; the build copies them again, and the tests pass.
  set(expectations ${SOURCE_DIR}/${GENERATE}.expect.json)
  stale_expectations(${expectations})
  step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  expect_failing_test()
  if(WINDOWS)
    set(mchost ${prefix}/lib/cmake/MCFramework/wine-run ${WORK_DIR}/build/wineprefix
      ${prefix}/bin/mchost.exe)
    set(plugin ${WORK_DIR}/build/${PLUGIN}.dll)
  else()
    set(mchost ${prefix}/bin/mchost)
    set(plugin ${WORK_DIR}/build/${PLUGIN}.so)
  endif()
  execute_process(COMMAND ${mchost} --write-expect ${expectations} ${plugin}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output MATCHES
      "Expectations written to [^\n]+, changed against the old file:\n  IExDataExchanger::GetResID: 4242 -> 0\n")
    message(FATAL_ERROR "mchost --write-expect did not rewrite the stale file (${result}):\n${output}")
  endif()
  step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  step(${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/build --output-on-failure)

  # Configured without a build type, the project is built with debug information.
  step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build-default -G ${GENERATOR} ${toolchain})
  file(STRINGS ${WORK_DIR}/build-default/CMakeCache.txt type REGEX "^CMAKE_BUILD_TYPE:")
  if(NOT type MATCHES ":STRING=Debug$")
    message(FATAL_ERROR "the generated project, given no build type, is built as '${type}'")
  endif()

  if(GUIDE)
    guide_add_test_example(${GUIDE} ${SOURCE_DIR} ${WORK_DIR}/build ${PLUGIN} ${GENERATE})
  endif()
endif()
message(STATUS "the author's plug-in builds on the installed package, exports what the "
  "host binds and passes mchost")
