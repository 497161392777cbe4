# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DVESCAT_CORE_ONLY=ON
# the core and its golden-output program alone, or, with the Qt that scripts/qt-mingw.sh
# cross-builds, the whole program (scripts/windows-check.sh gives the arguments):
#   -DCMAKE_PREFIX_PATH=<qt> -DQT_HOST_PATH=/usr -DVESCAT_MINGW_SHARED_RUNTIME=ON
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# VESCAT_MINGW_LIBS: the folder of the libraries scripts/xlsx-mingw.sh cross-builds, searched as
# MinGW's own are.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VESCAT_MINGW_LIBS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VESCAT_MINGW_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for MinGW's own libraries and those beside them only, never with the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)
if(VESCAT_MINGW_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} "${VESCAT_MINGW_LIBS}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
endif()
set(ENV{PKG_CONFIG_PATH} "")

# The C++ runtime and the thread library linked in, so the executables run without MinGW's DLLs
# beside them (under Wine too). Not with Qt: its DLLs use MinGW's shared runtime, and a second
# copy of it in the program would give the two sides different heaps and exception tables.
if(NOT VESCAT_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()
