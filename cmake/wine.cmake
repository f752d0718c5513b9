# The ctest fixture "wineprefix" that every Windows test requires: the wine.prefix test
# prepares the template prefix that scripts/wine-run.sh (the emulator set in the
# toolchain file) copies for each test program. It is made once per build folder, or,
# when OSTREL_WINE_TEMPLATE names one (as scripts/test.sh does), found ready there.
add_test(NAME wine.prefix COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh --template
                                  ${CMAKE_BINARY_DIR}/wine-template)
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 300 LABELS wine)
