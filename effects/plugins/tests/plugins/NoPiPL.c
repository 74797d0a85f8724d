/* A module with an entry but no PIPL resource: a PiMI one (never read) and
 * other data. */
#include "TestPiPL.h"

QV_MODULE_RESOURCE(pimi, "PIMI", "#16000", TEST_PIPL_HEADER(3), TEST_PIPL_FILTER);
QV_MODULE_RESOURCE(data, "DATA", "#1", 'x');

TEST_PIPL_DEFINE_ENTRY
