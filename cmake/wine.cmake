# Running the Windows test programs under Wine: each runs in its own copy of a template
# prefix (scripts/wine-run.sh). The template is the ctest fixture "wineprefix": the
# wine.prefix test prepares it once per build folder, or finds the one named by
# OSTREL_WINE_TEMPLATE (as scripts/test.sh sets it) already prepared.
set(OSTREL_WINE_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/wine-template CACHE PATH
    "Template Wine prefix used when OSTREL_WINE_TEMPLATE is unset")

# Set before any test program is defined: each target takes its emulator at creation.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh --template ${OSTREL_WINE_TEMPLATE_DIR})

add_test(NAME wine.prefix COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh --template ${OSTREL_WINE_TEMPLATE_DIR})
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 300 LABELS wine)
