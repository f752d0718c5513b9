# The compiler warnings every build keeps at zero, as errors, on GCC and Clang alike
# (native and MinGW): implicit conversions, shadowing, format strings and the like are
# faults here, not style. An exception is made where the warning is, next to the line,
# with the reason (a #pragma around that line); never here for the whole program.
# OSTREL_WERROR=OFF keeps them as warnings, for trying out a newer compiler.
option(OSTREL_WERROR "Treat compiler warnings as errors (GCC and Clang)" ON)

if(MSVC)
  # Not built here (see the README): the level MSVC users get, not a proven-clean one.
  add_compile_options(/W4 /utf-8)
  return()
endif()

set(OSTREL_WARNINGS
  -Wall -Wextra -Wpedantic
  -Wshadow -Wconversion -Wsign-conversion -Wdouble-promotion
  -Wold-style-cast -Wcast-qual -Wcast-align
  -Wnon-virtual-dtor -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough -Wundef -Wextra-semi)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # -Wmissing-declarations: a function outside any header or unnamed namespace.
  list(APPEND OSTREL_WARNINGS -Wmissing-declarations -Wduplicated-cond -Wduplicated-branches -Wlogical-op)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Clang's names for the same stray-function check, and its own flow checks.
  list(APPEND OSTREL_WARNINGS -Wmissing-prototypes -Wmissing-variable-declarations -Wextra-semi-stmt
       -Wcomma -Wloop-analysis -Wunreachable-code -Wshadow-field-in-constructor)
endif()
if(OSTREL_WERROR)
  list(APPEND OSTREL_WARNINGS -Werror)
endif()
add_compile_options(${OSTREL_WARNINGS})
