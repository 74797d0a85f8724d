/* The first resource names an entry the file does not export; the second is
 * read all the same. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(lost, "PIPL", "#16000", TEST_PIPL_HEADER(4), TEST_PIPL_KIND_FILTER,
                   TEST_PIPL_PROPERTY('w', 'x', '8', '6', 9), 'N', 'o', 't', 'T', 'h', 'e', 'r', 'e', 0, 0, 0,
                   0, TEST_PIPL_VERSION(4, 0), TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 4), 'L', 'o', 's', 't');
QV_MODULE_RESOURCE(found, "PIPL", "#16001", TEST_PIPL_HEADER(4), TEST_PIPL_FILTER,
                   TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 5), 'F', 'o', 'u', 'n', 'd', 0, 0, 0);

TEST_PIPL_DEFINE_ENTRY
