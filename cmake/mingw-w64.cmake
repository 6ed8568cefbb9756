# Cross toolchain for the Windows build: MinGW-w64 (x86-64), with Wine running the
# built programs, so that ctest runs the Windows tests on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MC_MINGW_TRIPLET x86_64-w64-mingw32)
# The POSIX thread model: its standard library has std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER ${MC_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MC_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MC_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++ and its thread library) goes into every
# image, so that a program or DLL needs nothing beyond what Windows itself carries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs run under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
