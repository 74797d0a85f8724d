// The two small piece tables: one orientation of each one-sided piece, the
// rotations and support cells being made when a PieceSet loads them.
#include "slideshow/Polyomino.h"

// clang-format off
const char* const TetrominoTable[] = {
    "X", "X", "X", "X", nullptr,
    "X", "X", "XX", nullptr,
    " X", " X", "XX", nullptr,
    "XXX", " X ", nullptr,
    "X", "XX", " X", nullptr,
    " X", "XX", "X", nullptr,
    "XX", "XX", nullptr,
    nullptr,
};

const char* const PentominoTable[] = {
    "X", "X", "X", "X", "X", nullptr,
    " X", " X", " X", "XX", nullptr,
    "X", "X", "X", "XX", nullptr,
    "X", "XX", "X", "X", nullptr,
    " X", "XX", " X", " X", nullptr,
    " X", "XX", "XX", nullptr,
    "X", "XX", "XX", nullptr,
    "X X", "XXX", nullptr,
    " X", " X", "XX", "X", nullptr,
    "X", "XXX", " X", nullptr,
    "XXX", " X", " X", nullptr,
    "XXX", "X", "X", nullptr,
    "X", "XXX", "  X", nullptr,
    "  X", "XXX", "X", nullptr,
    " X", "XXX", "X", nullptr,
    "X", "X", "XX", " X", nullptr,  // the N above, mirrored
    " XX", "XX", "X", nullptr,
    " X", "XXX", " X", nullptr,
    nullptr,
};
// clang-format on
