# End-to-end tests under Wine (label e2e): a driver library, its own test against a
# small fixture window, and one test program per tests/e2e/*_e2e.cpp against the real
# exe. They need a display: the Wine runner starts an Xvfb when DISPLAY is unset.
file(GLOB E2E_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/win32/*.cpp)
list(REMOVE_ITEM E2E_DRIVER_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/win32/fixture_window.cpp)
add_library(e2e_driver STATIC ${E2E_DRIVER_SOURCES})
ostrel_test_build_options(e2e_driver)
ostrel_precompile(e2e_driver REUSE ostrel_win32_test_headers)
# The program's headers too: the driver uses its handle owner and constants.
target_include_directories(e2e_driver PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
# The program's own definitions (cmake/windows.cmake): the driver shares their
# precompiled <windows.h> with the Windows test programs.
target_compile_definitions(e2e_driver PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                                             WINVER=0x0601)
target_link_libraries(e2e_driver PUBLIC user32 gdi32 advapi32 setupapi)

add_executable(e2e_fixture_window WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/win32/fixture_window.cpp)
ostrel_test_build_options(e2e_fixture_window)
target_include_directories(e2e_fixture_window PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_compile_definitions(e2e_fixture_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(e2e_fixture_window PRIVATE user32 gdi32 advapi32)
if(NOT MSVC)
  target_link_options(e2e_fixture_window PRIVATE -municode)
endif()

set(E2E_ARTIFACTS ${CMAKE_BINARY_DIR}/e2e-artifacts)
file(MAKE_DIRECTORY ${E2E_ARTIFACTS})

# The test runner's main and its checks, compiled once for every test program (each
# compile of it costs seconds with the Windows headers, and there are two dozen tests).
add_library(e2e_harness STATIC ${CMAKE_SOURCE_DIR}/tests/e2e/harness.cpp)
ostrel_test_build_options(e2e_harness)
ostrel_precompile(e2e_harness REUSE ostrel_win32_test_headers)
# Every test program may compare what it sees with the project's version.
target_link_libraries(e2e_harness PUBLIC e2e_driver ostrel_version)

# One test program; APP is the program it drives.
function(ostrel_add_e2e name source app)
  add_executable(${name} ${source})
  ostrel_test_build_options(${name})
  ostrel_precompile(${name} REUSE ostrel_win32_test_headers)
  target_link_libraries(${name} PRIVATE e2e_harness)
  add_dependencies(${name} ${app})
  add_test(NAME e2e.${name} COMMAND ${name} --app $<TARGET_FILE:${app}> --artifacts ${E2E_ARTIFACTS})
  set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_REQUIRED wineprefix)
endfunction()

ostrel_add_e2e(driver_selftest ${CMAKE_SOURCE_DIR}/tests/e2e/selftest/driver_selftest.cpp e2e_fixture_window)

if(TARGET OstrelUSBLoader)
  file(GLOB E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_e2e.cpp)
  foreach(src ${E2E_TESTS})
    get_filename_component(name ${src} NAME_WE)
    ostrel_add_e2e(${name} ${src} OstrelUSBLoader)
  endforeach()
endif()

# Not a test: scripts/screenshot.sh uses it to take the README's picture of the window.
add_executable(e2e_show_window ${CMAKE_SOURCE_DIR}/tests/e2e/demo/show_window.cpp)
ostrel_test_build_options(e2e_show_window)
target_link_libraries(e2e_show_window PRIVATE e2e_driver)

# Helper programs of the execution tests.
include(${CMAKE_SOURCE_DIR}/tests/e2e/standin/standin.cmake)

# The reliability tests start the served program's stand-in and hold files open with the
# file holder; the code-page case runs the whole Wine session in a Russian locale (ANSI
# code page 1251) and reports itself skipped when the machine lacks that locale.
foreach(name reliability_crash_e2e reliability_disk_e2e reliability_registry_e2e reliability_unicode_e2e
             reliability_codepage_e2e reliability_replace_e2e reliability_held_e2e)
  if(TARGET ${name})
    add_dependencies(${name} e2e_served_standin e2e_file_holder)
  endif()
endforeach()
if(TARGET reliability_codepage_e2e)
  set_tests_properties(e2e.reliability_codepage_e2e PROPERTIES ENVIRONMENT "LANG=ru_RU.UTF-8"
                                                               SKIP_REGULAR_EXPRESSION "SKIPPED: ")
endif()
foreach(name reliability_disk_e2e reliability_replace_e2e)
  if(TARGET ${name})
    set_tests_properties(e2e.${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED: ")
  endif()
endforeach()

# The accessibility test reads names through the accessibility layer.
if(TARGET citizen_heard_e2e)
  target_link_libraries(citizen_heard_e2e PRIVATE oleacc ole32 oleaut32)
  add_dependencies(citizen_heard_e2e e2e_served_standin)
endif()
