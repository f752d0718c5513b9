# Every Windows program of a MinGW GCC build is linked by LLVM's linker (lld) instead
# of GNU ld: lld keeps each function's unwind record with its function (.eh_frame$X on
# i686, .pdata$X and .xdata$X on x86_64) and drops the two together when the function
# is unreferenced, which GNU ld's default script for PE cannot (the same objects, 18
# December 2026: the 32-bit exe 375,296 -> 320,512 bytes, the 64-bit one 304,640 ->
# 272,384). A script for GNU ld that drops .eh_frame$* would also drop the records of
# functions that stay, and a throw through one of them would end the program. Debian's
# MinGW GCC ignores -fuse-ld=lld (its linker's path is built in), so the link goes
# through the clang driver with the GCC objects, and GCC's own runtime folder for
# libstdc++, libgcc and the start files. Read by CMake after its platform rules (CMAKE_USER_MAKE_RULES_OVERRIDE
# of cmake/mingw-w64-gcc.cmake), so that it replaces their link command.
file(GLOB _ostrel_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${OSTREL_MINGW_TRIPLE}/*-win32)
list(SORT _ostrel_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _ostrel_gcc_dirs 0 _ostrel_gcc_dir)
find_program(OSTREL_CLANG_DRIVER NAMES clang++ clang++-14 REQUIRED)
set(OSTREL_LLD_DRIVER
    "${OSTREL_CLANG_DRIVER} --target=${OSTREL_MINGW_TRIPLE} -fuse-ld=lld -B${_ostrel_gcc_dir} -L${_ostrel_gcc_dir}")
string(REPLACE "<CMAKE_CXX_COMPILER>" "${OSTREL_LLD_DRIVER}" CMAKE_CXX_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
