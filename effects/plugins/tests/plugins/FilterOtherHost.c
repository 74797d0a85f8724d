/* A filter meant for another host. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(pipl, "PIPL", "#16000", TEST_PIPL_HEADER(5), TEST_PIPL_HOST('8', 'B', 'I', 'M'),
                   TEST_PIPL_PROPERTY('n', 'a', 'm', 'e', 9), 'E', 'l', 's', 'e', 'w', 'h', 'e', 'r', 'e', 0,
                   0, 0, TEST_PIPL_FILTER);

TEST_PIPL_DEFINE_ENTRY
