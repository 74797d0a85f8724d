/* One filter for this host: counted name and category, case info. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(pipl, "PIPL", "#16000", TEST_PIPL_HEADER(7), TEST_PIPL_HOST('K', 'Z', 'R', 'W'),
                   TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 4), 3, 'O', 'n', 'e',
                   TEST_PIPL_PROPERTY('c', 'a', 't', 'g', 6), 5, 'T', 'e', 's', 't', 's', 0, 0,
                   TEST_PIPL_PROPERTY('f', 'i', 'c', 'i', 28), 1, 2, 0, 0, 2, 2, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0,
                   1, 1, 0, 0, 3, 3, 0, 0, 1, 1, 0, 1, TEST_PIPL_FILTER);

TEST_PIPL_DEFINE_ENTRY
