# The benchmark programs (Windows only, run under Wine by scripts/bench.sh): the
# measuring program, and the empty window that is the floor of the start-up figure.
# Not tests: nothing here is registered with ctest.
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/win32/bench_*.cpp)
# The device figure makes its Ports-class devices with the tests' SetupAPI helper.
add_executable(ostrel_bench ${BENCH_SOURCES} ${APP_RESOURCES} ${CMAKE_SOURCE_DIR}/tests/e2e/win32/devices.cpp)
target_link_libraries(ostrel_bench PRIVATE ostrel_win32 ostrel_fake psapi)
target_include_directories(ostrel_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(NOT MSVC)
  target_link_options(ostrel_bench PRIVATE -municode)  # wmain
endif()

# Built like the program (WIN32 subsystem, static runtime, same options), so the two
# start-up figures differ only by what the program does.
add_executable(empty_window WIN32 ${CMAKE_SOURCE_DIR}/bench/win32/empty_window.cpp)
target_compile_definitions(empty_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(empty_window PRIVATE user32 gdi32)
if(NOT MSVC)
  target_link_options(empty_window PRIVATE -municode)
endif()
