# Every header of the program compiles on its own and in any order: one small source per
# header includes it alone, so a header that needs something it does not include fails,
# and then fails when one of the <windows.h> A/W macros that share a name with an
# os::Platform method is still defined (platform/win32/windows_api.h takes them away; a
# header that brings in <windows.h> some other way would rename those methods in every
# file that includes it after platform.h). No header changes with the target system, so
# each is checked in one configuration: the native one checks the portable headers, the
# Windows one those under a win32/ folder (each of which costs a parse of <windows.h>).
# A second build of the same system (the Clang one beside GCC's) turns it off with
# OSTREL_HEADER_CHECK=OFF: what a header includes does not change with the compiler.
option(OSTREL_HEADER_CHECK "Compile every header alone (the header_check target)" ON)
if(NOT OSTREL_HEADER_CHECK)
  return()
endif()
file(GLOB_RECURSE OSTREL_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/toolkit/*.h ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/mainwindow/*.h
  ${CMAKE_SOURCE_DIR}/ports/*.h ${CMAKE_SOURCE_DIR}/settings/*.h ${CMAKE_SOURCE_DIR}/execute/*.h
  ${CMAKE_SOURCE_DIR}/help/*.h ${CMAKE_SOURCE_DIR}/resources/*.h)
if(WIN32)
  list(FILTER OSTREL_HEADERS INCLUDE REGEX "(^|/)win32/")
else()
  list(FILTER OSTREL_HEADERS EXCLUDE REGEX "(^|/)win32/")
endif()

set(OSTREL_HEADER_CHECKS)
foreach(header ${OSTREL_HEADERS})
  string(MAKE_C_IDENTIFIER ${header} id)
  set(alone ${CMAKE_BINARY_DIR}/header_check/${id}_alone.cpp)
  # Written only when the text changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${alone} CONTENT "#include \"${header}\"\n\
#if defined(MessageBox) || defined(ShellExecute)\n\
#error \"${header} leaves <windows.h> macros defined that rename os::Platform methods\"\n\
#endif\n")
  list(APPEND OSTREL_HEADER_CHECKS ${alone})
endforeach()

add_library(header_check OBJECT ${OSTREL_HEADER_CHECKS})
if(WIN32)
  target_link_libraries(header_check PRIVATE ostrel_win32)
else()
  target_link_libraries(header_check PRIVATE ostrel_core)
endif()
