# Cross-compiling the 32-bit Windows program and tests on Debian with MinGW-w64 for i686;
# its tests run under 32-bit Wine (Debian's wine32).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-gcc.cmake)
