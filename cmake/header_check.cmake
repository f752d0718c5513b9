# Every header of the program compiles on its own and in any order: one small source
# per header includes it alone, and a second includes it after platform.h and then
# names the services' methods that share a name with a <windows.h> A/W macro. A header
# that needs something it does not include fails the first; one that brings in
# <windows.h> without taking those macros away again fails the second. The native
# configuration checks the headers it can compile (none under a win32/ folder).
file(GLOB_RECURSE OSTREL_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/toolkit/*.h ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/mainwindow/*.h
  ${CMAKE_SOURCE_DIR}/ports/*.h ${CMAKE_SOURCE_DIR}/settings/*.h ${CMAKE_SOURCE_DIR}/execute/*.h
  ${CMAKE_SOURCE_DIR}/help/*.h ${CMAKE_SOURCE_DIR}/resources/*.h)
if(NOT WIN32)
  list(FILTER OSTREL_HEADERS EXCLUDE REGEX "(^|/)win32/")
endif()

set(OSTREL_HEADER_CHECKS)
foreach(header ${OSTREL_HEADERS})
  string(MAKE_C_IDENTIFIER ${header} id)
  set(alone ${CMAKE_BINARY_DIR}/header_check/${id}_alone.cpp)
  set(after ${CMAKE_BINARY_DIR}/header_check/${id}_after_platform.cpp)
  # Written only when the text changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${alone} CONTENT "#include \"${header}\"\n")
  # A macro left defined renames these to a W name the interface does not have.
  file(CONFIGURE OUTPUT ${after} CONTENT
"#include \"platform/platform.h\"\n#include \"${header}\"\n\
using MessageBoxName = decltype(&os::Platform::MessageBox);\n\
using CopyFileName = decltype(&os::Platform::CopyFile);\n\
using DeleteFileName = decltype(&os::Platform::DeleteFile);\n\
using ShellExecuteName = decltype(&os::Platform::ShellExecute);\n")
  list(APPEND OSTREL_HEADER_CHECKS ${alone} ${after})
endforeach()

add_library(header_check OBJECT ${OSTREL_HEADER_CHECKS})
if(WIN32)
  target_link_libraries(header_check PRIVATE ostrel_win32)
else()
  target_link_libraries(header_check PRIVATE ostrel_core)
endif()
