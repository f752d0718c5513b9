# The journey over a real serial line: its test program runs through
# with-serial-line.sh, which puts the simulated device behind a COM port that Wine maps
# before it starts; and the program that drives the demonstration of scripts/run.sh.
if(TARGET OstrelUSBLoader)
  add_executable(journey_serial ${CMAKE_SOURCE_DIR}/tests/e2e/journey_serial.cpp)
  ostrel_test_build_options(journey_serial)
  target_link_libraries(journey_serial PRIVATE e2e_harness)
  add_dependencies(journey_serial OstrelUSBLoader e2e_served_standin)
  add_test(NAME e2e.journey_serial
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/with-serial-line.sh --template ${CMAKE_BINARY_DIR}/wine-template
                   $<TARGET_FILE:journey_serial> --app $<TARGET_FILE:OstrelUSBLoader> --artifacts ${E2E_ARTIFACTS})
  set_tests_properties(e2e.journey_serial PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_REQUIRED wineprefix)
endif()

# Not a test: scripts/run.sh runs it to drive the demonstration and take its pictures.
add_executable(e2e_demo_run ${CMAKE_CURRENT_LIST_DIR}/demo_run.cpp)
ostrel_test_build_options(e2e_demo_run)
target_link_libraries(e2e_demo_run PRIVATE e2e_driver)
