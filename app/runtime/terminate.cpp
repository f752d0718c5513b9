// std::terminate's handler in the shipped exe and its benchmark twin: abort, silently.
#include <cstdlib>
#include <exception>

// Replaces the runtime's handler of the same name, which prints the exception's name to
// a console a window program does not have and pulls about 60 KB of name demangling in.
void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }
