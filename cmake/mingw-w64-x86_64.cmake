# Cross build for Windows x86-64 with Debian's MinGW-w64 compiler (packages g++-mingw-w64-x86-64
# and mingw-w64-tools):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVANDOR_QT_MINGW=<Qt for MinGW> -DVANDOR_BUILD_BENCH=OFF
# VANDOR_QT_MINGW is the installed Qt 6 built for MinGW-w64 (tools/windows/find-qt says where it is,
# tools/windows/build-qt makes it); its moc, uic and rcc are the host's (qt6-base-dev-tools, the same
# version). Without it, build with -DVANDOR_BUILD_GUI=OFF: the core, lmtool and the core tests.
# The tests run under Wine (wine64) through ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The "posix" flavour has std::thread and std::mutex; the "win32" one lacks them.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt for the target: its packages are found under its own prefix (a second find root), its build
# tools on the host.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANDOR_QT_MINGW)
if(VANDOR_QT_MINGW)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VANDOR_QT_MINGW})
  list(PREPEND CMAKE_PREFIX_PATH ${VANDOR_QT_MINGW}/lib/cmake)
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()

# The compiler's own libraries are linked in, so a program runs without MinGW's DLLs beside it
# (on Windows and under Wine alike).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# nlohmann-json is header-only: the host's copy serves, through a package file that exposes only
# its own folder (the host's /usr/include must not shadow the Windows headers).
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-packages/nlohmann_json CACHE PATH "" FORCE)

# ctest runs the Windows programs under Wine.
find_program(VANDOR_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VANDOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANDOR_WINE})
endif()
