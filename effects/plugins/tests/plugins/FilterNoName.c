/* A filter without name or category: named by its place in the list. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(pipl, "PIPL", "#16000", TEST_PIPL_HEADER(3), TEST_PIPL_FILTER);

TEST_PIPL_DEFINE_ENTRY
