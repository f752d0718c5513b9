# Precompiled headers: the headers that nearly every file includes, parsed once per
# library and once per group of test programs instead of once per file. Most of a file's
# compile is that parse, above all with <windows.h> (toolkit/win32/peer.cpp with MinGW
# GCC: 2.1 s, 0.9 s with them precompiled); whole builds, user+sys CPU: Windows GCC
# 294 -> 219 s, native GCC 122 -> 91 s, Windows Clang 330 -> 214 s, native Clang
# 210 -> 145 s. The sources still include what they use: the header check compiles each
# header alone and clang-tidy (scripts/tidy.sh) reads each source file with just what it
# includes, both without these, so a file that leans on one for an include it lacks fails
# the test command.
option(OSTREL_PCH "Precompile the common headers" ON)
if(OSTREL_PCH AND NOT MSVC)
  set(OSTREL_PCH_USED ON)
else()
  set(OSTREL_PCH_USED OFF)
endif()

set(OSTREL_PCH_LIBRARY <algorithm> <cstdint> <functional> <map> <memory> <optional> <stdexcept>
    <string> <utility> <vector>)
# The test runner's own (tests/support/testkit.h); <iostream> stays out of the libraries.
set(OSTREL_PCH_TESTS ${OSTREL_PCH_LIBRARY} <iostream> <sstream>)
# The Windows test programs' and the end-to-end driver's: those, what the driver and
# harness use, and <windows.h> as every file of ours includes it, without the A/W macros
# (platform/win32/windows_api.h; its #undefs hold in the precompiled header, with GCC too).
set(OSTREL_PCH_WIN32_TESTS ${OSTREL_PCH_TESTS} <chrono> <filesystem> <fstream>
    ${CMAKE_SOURCE_DIR}/platform/win32/windows_api.h)

# ostrel_precompile(TARGET HEADERS...) gives TARGET a precompiled header of its own;
# ostrel_precompile(TARGET REUSE OWNER) takes OWNER's, which the compiler accepts only
# when both are compiled with the same options and definitions (CMake adds -Winvalid-pch,
# and with warnings as errors a mismatch fails the build).
function(ostrel_precompile target)
  if(NOT OSTREL_PCH_USED)
    return()
  endif()
  cmake_parse_arguments(arg "" "REUSE" "" ${ARGN})
  if(arg_REUSE)
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE})
  else()
    target_precompile_headers(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()
