# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads:
# g++-mingw-w64-x86-64-posix), for the core and its tests:
#
#   cmake -S . -B build-mingw -DBIORHYTHM_CORE_ONLY=ON \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The programs are linked statically (the C++ runtime and winpthreads
# included), so they run with nothing beside them. Where Wine is installed
# (wine64), CTest runs them under it, headless and in a Wine prefix of the
# build folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian keeps the 64-bit loader out of PATH (the wine package links it).
find_program(WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(WINE64)
  # Headless: no display, and no display driver either (Wine then uses its
  # null driver instead of looking for an X or Wayland display); no messages
  # from Wine itself, no .NET or HTML engine to offer to install, no menu
  # entries written for the user.
  # Wine's own rare failures to start or end are retried, and said so
  # (tools/wine-retry).
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-retry env -u DISPLAY -u WAYLAND_DISPLAY
    WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d;winex11.drv,winewayland.drv=d"
    ${WINE64})
endif()
