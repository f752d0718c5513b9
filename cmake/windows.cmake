# The Windows-only parts: the win32 back-ends, the program itself, its resources.
enable_language(RC)

if(NOT MSVC)
  # No MinGW DLL beside the exe: the C and C++ runtimes are linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/toolkit/win32/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_library(ostrel_win32 STATIC ${WIN32_SOURCES})
target_link_libraries(ostrel_win32 PUBLIC ostrel_core)
# The headers declare only what Windows 7 has: a newer function cannot be called by
# name unseen (the exe would then refuse to start there); such a function is reached
# through platform/win32/system_function.h, with a fallback.
target_compile_definitions(ostrel_win32 PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                                               WINVER=0x0601)
# <windows.h> as every file of the back-ends includes it: without the A/W macros.
ostrel_precompile(ostrel_win32 ${OSTREL_PCH_LIBRARY} ${CMAKE_SOURCE_DIR}/platform/win32/windows_api.h)
# comdlg32 and ole32 are not among them: the open dialog and COM load theirs on first
# use (platform/win32/system_library.h), so that start-up does not pay for them.
target_link_libraries(ostrel_win32 PUBLIC comctl32 shell32 shlwapi version advapi32 gdi32 user32 uxtheme setupapi)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
file(GLOB APP_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
# The version resource and the manifest come from the project's version
# (cmake/version.cmake), in every target that carries the program's resources.
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/app.rc PROPERTIES
  INCLUDE_DIRECTORIES ${OSTREL_GENERATED}
  OBJECT_DEPENDS "${OSTREL_GENERATED}/ostrel_version.h;${OSTREL_GENERATED}/OstrelUSBLoader.manifest")
if(APP_SOURCES)
  add_executable(OstrelUSBLoader WIN32 ${APP_SOURCES} ${APP_RESOURCES})
  target_link_libraries(OstrelUSBLoader PRIVATE ostrel_win32)
endif()

# The owner of the precompiled header that the Windows test programs and the end-to-end
# driver share: built like them (test options, the win32 definitions), from a source
# with nothing in it.
if(BUILD_TESTING AND OSTREL_PCH_USED)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/win32_test_headers.cpp
       CONTENT "// Only carries the Windows test programs' precompiled header.\n")
  add_library(ostrel_win32_test_headers STATIC ${CMAKE_BINARY_DIR}/generated/win32_test_headers.cpp)
  ostrel_test_build_options(ostrel_win32_test_headers)
  target_link_libraries(ostrel_win32_test_headers PRIVATE ostrel_win32)
  ostrel_precompile(ostrel_win32_test_headers ${OSTREL_PCH_WIN32_TESTS})
endif()

# Windows-only tests of the win32 back-end: each tests/win32/*_test.cpp is a program
# that drives real windows (so it needs a display) and carries the program's
# resources, so glyphs, icon, manifest and version are those of the real exe.
if(BUILD_TESTING)
  file(GLOB WIN32_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*_test.cpp)
  foreach(src ${WIN32_TESTS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${APP_RESOURCES})
    ostrel_test_build_options(${name})
    ostrel_precompile(${name} REUSE ostrel_win32_test_headers)
    add_dependencies(unit_tests ${name})
    if(MSVC)
      target_link_options(${name} PRIVATE /MANIFEST:NO)
    endif()
    target_link_libraries(${name} PRIVATE ostrel_win32 ostrel_fake ostrel_version)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME unit.${name} COMMAND ${name})
    set_tests_properties(unit.${name} PROPERTIES LABELS unit TIMEOUT 120 FIXTURES_REQUIRED wineprefix)
  endforeach()
endif()

# The shipped exe is small (at most 290 KB, 340 KB for the 32-bit one, static runtime
# included: tests/packaging/shipped_exe_test.sh): its code
# is optimised for size, which costs nothing measurable here (the scan waits on the
# registry, the INI rewrite on the disk), and unreferenced functions are dropped at
# link time (by lld: cmake/mingw-w64-lld.cmake). std::terminate goes straight to abort
# (app/runtime/terminate.cpp): the dispatch point catches every error, a window program
# has no console for the default handler's message, and that handler alone pulls about
# 60 KB of name demangling into the exe. No run-time type information: the program asks no object its type (the win32 back-end knows its peers'
# kinds), and the names that std::function's targets would carry were 8 KB; the
# exceptions keep theirs. Function-local statics without thread guards: the program runs
# on its one thread. -Oz over -Os: 3 KB less. No compiler identification string: GCC puts
# one in every object, and the link keeps them all (about 2 KB in the exe). The link keeps no symbol table: the exe
# it writes is the one the packages ship and the benchmark measures.
set(OSTREL_SIZE_OPTIONS $<$<CONFIG:Release,MinSizeRel>:-Oz -ffunction-sections -fdata-sections -fno-rtti -fno-threadsafe-statics -fno-ident>)
# High-entropy addresses are a 64-bit program's.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(OSTREL_HIGH_ENTROPY -Wl,--high-entropy-va)
else()
  set(OSTREL_HIGH_ENTROPY "")
endif()
# How the program's own exe is compiled and linked, beyond the static runtime above:
# a function so that the benchmark's empty window is built exactly alike.
function(ostrel_program_build_options target)
  if(MSVC)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${OSTREL_SIZE_OPTIONS})
  # An object of the exe's own, so that the runtime's handler of that name is never
  # taken from libstdc++.
  target_sources(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:${CMAKE_SOURCE_DIR}/app/runtime/terminate.cpp>)
  target_link_options(${target} PRIVATE -municode
    $<$<CONFIG:Release,MinSizeRel>:-s -Wl,--gc-sections>
    # Address-space randomisation (with high-entropy addresses, which only a 64-bit
    # program has), and DEP. Recent MinGW linkers set these by default; saying so keeps
    # them on with older ones.
    -Wl,--dynamicbase,--nxcompat ${OSTREL_HIGH_ENTROPY})
endfunction()
if(NOT MSVC AND TARGET OstrelUSBLoader)
  target_compile_options(ostrel_core PRIVATE ${OSTREL_SIZE_OPTIONS})
  target_compile_options(ostrel_win32 PRIVATE ${OSTREL_SIZE_OPTIONS})
  ostrel_program_build_options(OstrelUSBLoader)
endif()
if(BUILD_TESTING AND TARGET OstrelUSBLoader AND NOT MSVC)
  find_program(OSTREL_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump)
  add_test(NAME unit.pe_header COMMAND bash ${CMAKE_SOURCE_DIR}/tests/win32/pe_header_test.sh
                                       $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_OBJDUMP})
  # Every import exists on Windows 7 SP1, by the checked-in list of each one's oldest Windows.
  add_test(NAME unit.imports COMMAND bash ${CMAKE_SOURCE_DIR}/tests/win32/imports_test.sh
                                     $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_OBJDUMP})
  add_dependencies(unit_tests OstrelUSBLoader)
  set_tests_properties(unit.pe_header unit.imports PROPERTIES LABELS unit TIMEOUT 60)
endif()

# The program's manifest comes with resources/app.rc; MSVC's linker would add a second.
if(MSVC AND TARGET OstrelUSBLoader)
  target_link_options(OstrelUSBLoader PRIVATE /MANIFEST:NO)
endif()

# The benchmark programs (scripts/bench.sh), when present.
include(${CMAKE_SOURCE_DIR}/bench/bench.cmake OPTIONAL)
