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

# Built exactly like the program: WIN32 subsystem, static runtime, the same compile
# and link options, and the program's resources (so its manifest too), so the two
# start-up figures differ only by what the program does.
add_executable(empty_window WIN32 ${CMAKE_SOURCE_DIR}/bench/win32/empty_window.cpp ${APP_RESOURCES})
target_compile_definitions(empty_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_include_directories(empty_window PRIVATE ${CMAKE_SOURCE_DIR})  # the resources name their ids
target_link_libraries(empty_window PRIVATE user32 gdi32)
ostrel_program_build_options(empty_window)
