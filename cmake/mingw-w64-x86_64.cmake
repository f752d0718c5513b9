# Cross-compiling the 64-bit Windows program and tests on Debian with MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-gcc.cmake)
