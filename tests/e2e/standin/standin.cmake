# The helper programs of the execution and journey tests, built beside the program under
# test: a stand-in for the served program that records its command line and talks on the
# INI file's port, and a program that holds a file open as an editor would.
foreach(helper served_standin file_holder)
  add_executable(e2e_${helper} WIN32 ${CMAKE_CURRENT_LIST_DIR}/win32/${helper}.cpp)
  ostrel_test_build_options(e2e_${helper})
  target_include_directories(e2e_${helper} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(e2e_${helper} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_libraries(e2e_${helper} PRIVATE shell32)
  if(NOT MSVC)
    target_link_options(e2e_${helper} PRIVATE -municode)
  endif()
  if(TARGET execute_e2e)
    add_dependencies(execute_e2e e2e_${helper})
  endif()
endforeach()

# Every journey starts the stand-in as its served program.
file(GLOB JOURNEY_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/journey_*_e2e.cpp)
foreach(src ${JOURNEY_TESTS})
  get_filename_component(name ${src} NAME_WE)
  if(TARGET ${name})
    add_dependencies(${name} e2e_served_standin)
  endif()
endforeach()

# The serial line the stand-in talks over, and the journey and demonstration that use it.
include(${CMAKE_SOURCE_DIR}/tests/e2e/device/device.cmake)

# The installer's test build looks up Windows' machine functions through this DLL instead
# of GetProcAddress (tests/e2e/install_package.cpp). The installer is a 32-bit program: the
# DLL it loads is the 32-bit build's (scripts/test.sh builds it there); every Windows build
# compiles it, so that it is checked with the rest.
add_library(e2e_machine_lookup SHARED ${CMAKE_CURRENT_LIST_DIR}/win32/machine_lookup.cpp)
ostrel_test_build_options(e2e_machine_lookup)
set_target_properties(e2e_machine_lookup PROPERTIES PREFIX "")
target_include_directories(e2e_machine_lookup PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(e2e_machine_lookup PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
if(NOT MSVC)
  # Its export by its plain name, as the installer names it (not LookUp@8).
  target_link_options(e2e_machine_lookup PRIVATE -Wl,--kill-at)
endif()
