# Precompiled headers for the Clang builds: the standard headers that nearly every file
# includes, parsed once per library and once for all the portable test programs instead
# of once per file. They were about 40% of a test file's compile with Clang
# (ports_scan_test: 2.6 s, 1.6 s with them precompiled). Not for GCC: its precompiled
# header brings back the A/W macros that platform/win32/windows_api.h takes away (their
# #undefs are not kept), and it saved under a tenth of a file's compile there. The sources
# still include what they use: the GCC builds, the header check and clang-tidy
# (scripts/tidy.sh) read them without it.
option(OSTREL_PCH "Precompile the common standard headers (Clang builds)" ON)
if(OSTREL_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT MSVC)
  set(OSTREL_PCH_USED ON)
else()
  set(OSTREL_PCH_USED OFF)
endif()

set(OSTREL_PCH_LIBRARY <algorithm> <cstdint> <functional> <map> <memory> <optional> <stdexcept>
    <string> <utility> <vector>)
# The test runner's own (tests/support/testkit.h); <iostream> stays out of the libraries.
set(OSTREL_PCH_TESTS ${OSTREL_PCH_LIBRARY} <iostream> <sstream>)

# ostrel_precompile(TARGET HEADERS...) gives TARGET a precompiled header of its own;
# ostrel_precompile(TARGET REUSE OWNER) takes OWNER's, which Clang accepts only when
# both are compiled with the same options and definitions.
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
