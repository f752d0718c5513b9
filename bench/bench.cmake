# The benchmark programs (Windows only, run under Wine by scripts/bench.sh): the
# measuring program, and the two floors of the start-up figure, the same window by hand
# and the empty window.
# Not tests: nothing here is registered with ctest, and nothing is built with the rest
# (scripts/bench.sh names its targets): the test run spends its processor time on what
# it runs. clang-tidy still compiles every benchmark file with the Clang build's commands,
# so a benchmark that stops compiling fails the test run all the same.
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/win32/bench_*.cpp)
# The device figure makes its Ports-class devices with the tests' SetupAPI helper.
add_executable(ostrel_bench EXCLUDE_FROM_ALL ${BENCH_SOURCES} ${APP_RESOURCES} ${CMAKE_SOURCE_DIR}/tests/e2e/win32/devices.cpp)
target_link_libraries(ostrel_bench PRIVATE ostrel_win32 ostrel_fake psapi)
target_include_directories(ostrel_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(NOT MSVC)
  target_link_options(ostrel_bench PRIVATE -municode)  # wmain
endif()

# Built exactly like the program: WIN32 subsystem, static runtime, the same compile
# and link options, and the program's resources (so its manifest too), so the two
# start-up figures differ only by what the program does.
add_executable(empty_window WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/win32/empty_window.cpp ${APP_RESOURCES})
target_compile_definitions(empty_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_include_directories(empty_window PRIVATE ${CMAKE_SOURCE_DIR})  # the resources name their ids
target_link_libraries(empty_window PRIVATE user32 gdi32)
ostrel_program_build_options(empty_window)

# The same window by hand: the loader's controls from its window description, made with
# bare CreateWindowExW. Built like the program and with its resources (manifest, glyphs,
# icon); the description is read on the headless back-end, so no win32 toolkit is in it.
add_executable(window_by_hand WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/win32/window_by_hand.cpp ${APP_RESOURCES})
target_compile_definitions(window_by_hand PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                                                  WINVER=0x0601)
# The win32 library for its text conversion only (wide.cpp): nothing of its toolkit is called.
target_link_libraries(window_by_hand PRIVATE ostrel_fake ostrel_win32 comctl32 uxtheme gdi32 user32)
ostrel_program_build_options(window_by_hand)
