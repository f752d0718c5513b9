# Cross-compiling the Windows program and tests on Debian with clang, against the same
# MinGW-w64 headers, libstdc++ and linker as the GCC build (cmake/mingw-w64-x86_64.cmake),
# so the second compiler sees the same code with its own front end and warnings.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OSTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${OSTREL_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${OSTREL_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${OSTREL_MINGW_TRIPLE}-windres)
# The MinGW binutils, as with GCC: the tests read the exe with this objdump.
set(CMAKE_OBJDUMP /usr/bin/${OSTREL_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP /usr/bin/${OSTREL_MINGW_TRIPLE}-strip CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${OSTREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Clang does not find Debian's MinGW GCC by itself: its folder is named "12-win32", not a
# plain version. The win32 thread flavour is the one the GCC build uses (the program needs
# no threads; the posix flavour would also need -lpthread). The newest one present is taken.
file(GLOB OSTREL_MINGW_GCC_DIRS LIST_DIRECTORIES true /usr/lib/gcc/${OSTREL_MINGW_TRIPLE}/*-win32)
list(SORT OSTREL_MINGW_GCC_DIRS COMPARE NATURAL ORDER DESCENDING)
list(GET OSTREL_MINGW_GCC_DIRS 0 OSTREL_MINGW_GCC_DIR)
if(NOT IS_DIRECTORY "${OSTREL_MINGW_GCC_DIR}/include/c++")
  message(FATAL_ERROR "No MinGW-w64 GCC (win32 threads) under /usr/lib/gcc/${OSTREL_MINGW_TRIPLE}: "
                      "install g++-mingw-w64-x86-64")
endif()
set(OSTREL_MINGW_CXX_INCLUDE ${OSTREL_MINGW_GCC_DIR}/include/c++)
# Unoptimised, Clang emits libstdc++'s inline type_info comparison as a function of its
# own, and MinGW's libstdc++.a defines that function too: the link fails. libstdc++'s
# switch for an out-of-line comparison makes every comparison a call to the library's
# copy instead (the same comparison of names), so test programs build at -O0 with Clang
# as with GCC (at -O1, each took 2.7 times as long to compile).
set(CMAKE_CXX_FLAGS_INIT
    "-D__GXX_TYPEINFO_EQUALITY_INLINE=0 -isystem ${OSTREL_MINGW_CXX_INCLUDE} -isystem ${OSTREL_MINGW_CXX_INCLUDE}/${OSTREL_MINGW_TRIPLE}")
# The MinGW assembler, LLVM's linker as in the GCC builds (cmake/mingw-w64-lld.cmake says
# why), and the folder of libstdc++ and libgcc.
set(OSTREL_MINGW_LINK_FLAGS "-B /usr/bin/${OSTREL_MINGW_TRIPLE}- -fuse-ld=lld -L${OSTREL_MINGW_GCC_DIR}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${OSTREL_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${OSTREL_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${OSTREL_MINGW_LINK_FLAGS}")

# As in the GCC toolchain file: test programs run under Wine, each in its own copy of
# the template prefix; set before any target exists.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh --template
                                  ${CMAKE_BINARY_DIR}/wine-template)
