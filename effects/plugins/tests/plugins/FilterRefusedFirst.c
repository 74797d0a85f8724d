/* The first resource is built for interface 2.1 and refused: the file's scan
 * ends there. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(old, "PIPL", "#16000", TEST_PIPL_HEADER(4), TEST_PIPL_KIND_FILTER, TEST_PIPL_ENTRY_MAIN,
                   TEST_PIPL_VERSION(2, 1), TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 3), 'O', 'l', 'd', 0);
QV_MODULE_RESOURCE(later, "PIPL", "#16001", TEST_PIPL_HEADER(4), TEST_PIPL_FILTER,
                   TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 5), 'L', 'a', 't', 'e', 'r', 0, 0, 0);

TEST_PIPL_DEFINE_ENTRY
