// The entry point of the portable unit tests: every tests/unit/*_test.cpp registers its
// cases, and this one program runs them all (or those a filter names).
#include "support/testkit.h"

TESTKIT_MAIN
