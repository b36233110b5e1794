# Cross-builds 64-bit Windows binaries with Debian's MinGW-w64 compilers (posix threads, for
# std::thread). scripts/windows-deps installs them and builds the static codec and image
# libraries Debian has no MinGW build of; pass their prefix as SELVINT_MINGW_PREFIX. Test
# programs run under the Wine program SELVINT_WINE (/usr/lib/wine/wine64). The toolchain's
# package search cannot see JUCE's CMake files, which are the build machine's: name them.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake -DSELVINT_MINGW_PREFIX=... \
#         -DSELVINT_WINE=/usr/lib/wine/wine64 -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(SELVINT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SELVINT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SELVINT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SELVINT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${SELVINT_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${SELVINT_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Try-compiles read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SELVINT_MINGW_PREFIX SELVINT_WINE)

# Libraries and headers come from the toolchain's own tree and the prefix only, never from the
# build machine's; programs (pkg-config, juceaide) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${SELVINT_MINGW_TRIPLE} ${SELVINT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${SELVINT_MINGW_PREFIX}/lib/pkgconfig:/usr/${SELVINT_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# GCC cannot align the stack to 32 bytes on 64-bit Windows, yet moves AVX values it keeps there
# with aligned instructions (GCC bug 54412): the assembler writes every vector move unaligned.
set(CMAKE_C_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
set(CMAKE_CXX_FLAGS_INIT -Wa,-muse-unaligned-vector-move)

# Everything links statically: a plug-in module must import system DLLs only (no libstdc++,
# libgcc or winpthread beside it), and it also keeps zlib, which JUCE links by its bare name,
# from coming in twice.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# Test programs (and GoogleTest's discovery, at build time) run under Wine in a prefix of the
# build tree's own, never in ~/.wine, with Wine's own chatter off.
if(SELVINT_WINE)
    set(SELVINT_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "The Wine prefix the tests run in")
    set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${SELVINT_WINEPREFIX}" WINEDEBUG=-all
        "WINE=${SELVINT_WINE}" "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
endif()
