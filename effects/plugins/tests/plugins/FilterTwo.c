/* Two filters in one file; the second has no name of its own. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(first, "PIPL", "#16000", TEST_PIPL_HEADER(5), TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 13),
                   'F', 'i', 'r', 's', 't', ' ', 'F', 'i', 'l', 't', 'e', 'r', 0, 0, 0, 0,
                   TEST_PIPL_PROPERTY('c', 'a', 't', 'g', 6), 5, 'T', 'e', 's', 't', 's', 0, 0,
                   TEST_PIPL_FILTER);
QV_MODULE_RESOURCE(second, "PIPL", "#16001", TEST_PIPL_HEADER(4), TEST_PIPL_PROPERTY('c', 'a', 't', 'g', 7),
                   6, 'S', 'e', 'c', 'o', 'n', 'd', 0, TEST_PIPL_FILTER);

TEST_PIPL_DEFINE_ENTRY
