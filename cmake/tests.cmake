# The unit tests of the portable code, tests/unit/*_test.cpp (label unit), are one
# program, built for both configurations; the Windows build runs it under Wine through
# the emulator. One program rather than one per file: under Wine each program costs about
# a second of Wine's own start-up and shut-down, and each static link of the runtime
# another second. `portable_unit_tests NAME` runs the cases whose name or file contains
# NAME (`portable_unit_tests ports_scan_test`: that file's).
if(WIN32 AND CMAKE_CROSSCOMPILING)
  include(${CMAKE_SOURCE_DIR}/cmake/wine.cmake)
endif()
file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(portable_unit_tests ${CMAKE_SOURCE_DIR}/tests/unit/main.cpp ${UNIT_TESTS})
ostrel_test_build_options(portable_unit_tests)
add_dependencies(unit_tests portable_unit_tests)
target_link_libraries(portable_unit_tests PRIVATE ostrel_fake ostrel_version)
target_include_directories(portable_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
ostrel_precompile(portable_unit_tests ${OSTREL_PCH_TESTS})
add_test(NAME unit.portable COMMAND portable_unit_tests)
set_tests_properties(unit.portable PROPERTIES LABELS unit TIMEOUT 300)
if(WIN32)
  set_tests_properties(unit.portable PROPERTIES FIXTURES_REQUIRED wineprefix)
endif()

# The contract table runs against the fake natively and against win32 under Wine.
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/contract/contract_table.cpp)
  if(WIN32)
    add_executable(contract_win32_test ${CMAKE_SOURCE_DIR}/tests/contract/contract_table.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/contract/contract_win32.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/contract/contract_version.rc)
    # The driver library makes the Ports-class devices the device rows list.
    ostrel_test_build_options(contract_win32_test)
    ostrel_precompile(contract_win32_test REUSE ostrel_win32_test_headers)
    target_link_libraries(contract_win32_test PRIVATE ostrel_win32 ostrel_fake e2e_driver ostrel_version)
    target_include_directories(contract_win32_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # Its rows about files another program holds start the holder helper.
    add_dependencies(contract_win32_test e2e_file_holder)
    add_test(NAME contract.win32 COMMAND contract_win32_test)
    set_tests_properties(contract.win32 PROPERTIES LABELS contract TIMEOUT 300 FIXTURES_REQUIRED wineprefix)
  else()
    add_executable(contract_fake_test ${CMAKE_SOURCE_DIR}/tests/contract/contract_table.cpp
                                      ${CMAKE_SOURCE_DIR}/tests/contract/contract_fake.cpp)
    ostrel_test_build_options(contract_fake_test)
    target_link_libraries(contract_fake_test PRIVATE ostrel_fake)
    target_include_directories(contract_fake_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    ostrel_precompile(contract_fake_test REUSE portable_unit_tests)
    add_test(NAME contract.fake COMMAND contract_fake_test)
    set_tests_properties(contract.fake PROPERTIES LABELS contract TIMEOUT 120)
  endif()
endif()

if(WIN32 AND EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/e2e.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/e2e/e2e.cmake)
endif()

# The help page laid out by a real browser: headless Chromium (Debian's package), driven
# through its DevTools pipe by a Node script; keeps help-page/help-1280.png.
if(NOT WIN32)
  find_program(NODE_EXECUTABLE NAMES node nodejs)
  add_test(NAME browser.help_page_layout
           COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/browser/help_page_layout.js
                   --page ${CMAKE_SOURCE_DIR}/resources/help/index.html
                   --picture ${CMAKE_SOURCE_DIR}/resources/h.jpg
                   --out ${CMAKE_BINARY_DIR}/help-page)
  set_tests_properties(browser.help_page_layout PROPERTIES LABELS browser TIMEOUT 120)
endif()
