# Cross-compiling the Windows program and tests on Debian with MinGW-w64 GCC, for the
# processor the including toolchain file names (x86_64 or i686).
set(CMAKE_SYSTEM_NAME Windows)
set(OSTREL_MINGW_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${OSTREL_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${OSTREL_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${OSTREL_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OSTREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test programs run under Wine through a wrapper that gives each run its own copy of
# the build folder's template prefix (made by the wine.prefix test, cmake/wine.cmake;
# OSTREL_WINE_TEMPLATE names another). Set here, before any target exists, because
# each target takes its emulator when it is created.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh --template
                                  ${CMAKE_BINARY_DIR}/wine-template)
# Linked by lld, through the clang driver (cmake/mingw-w64-lld.cmake says why).
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-lld.cmake)
