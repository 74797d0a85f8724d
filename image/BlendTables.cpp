/*
 * Computes the byte tables that replace per-pixel arithmetic in painting and layer compositing.
 * Most two-operand tables are filled by one helper that evaluates a small integer formula for each
 * row and column, while the curve table is made of gamma curves and the soft-light table is copied
 * out of it. BuildLookupTables runs the builders in an order that respects this dependency, then
 * fills the three one-dimensional tables. The shaping curve is constant data and needs no
 * building.
 */
#include "image/BlendTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/ToneTables.h"

namespace blend_tables_detail {
BYTE curves[65536];
BYTE hypotenuse[65536];
BYTE multiply[65536];
BYTE screen[65536];
BYTE overlay[65536];
BYTE softLight[65536];
BYTE hardLight[65536];
BYTE dodge[65536];
BYTE burn[65536];
BYTE darken[65536];
BYTE lighten[65536];
BYTE difference[65536];
BYTE exclusion[65536];
BYTE identity[256];
BYTE inverse[256];
BYTE divideBy3[768];

// Coverage shaping: close to linear up to about three quarters of full
// coverage, peaks at 192 and falls back to 155, so dense areas stay soft.
const BYTE shapingCurve[256] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  16,  17,  18,  19,  20,
    21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,
    42,  43,  44,  45,  46,  47,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,
    61,  62,  63,  64,  65,  66,  66,  67,  68,  69,  70,  71,  72,  73,  73,  74,  75,  76,  77,  78,
    79,  80,  80,  81,  82,  83,  84,  85,  86,  86,  87,  88,  89,  90,  91,  92,  93,  94,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
    117, 118, 119, 120, 121, 122, 124, 125, 126, 127, 129, 130, 131, 132, 134, 135, 136, 138, 139, 140,
    142, 143, 145, 146, 147, 149, 150, 151, 153, 154, 156, 157, 158, 160, 161, 162, 164, 165, 166, 167,
    169, 170, 171, 172, 173, 174, 176, 177, 178, 179, 180, 181, 182, 182, 183, 184, 185, 186, 186, 187,
    188, 188, 189, 189, 190, 190, 191, 191, 191, 191, 191, 191, 192, 192, 191, 191, 191, 191, 191, 190,
    190, 189, 189, 188, 188, 187, 187, 186, 185, 185, 184, 183, 183, 182, 181, 180, 179, 179, 178, 177,
    176, 175, 175, 174, 173, 172, 172, 171, 170, 169, 169, 168, 167, 167, 166, 165, 165, 164, 164, 163,
    162, 162, 161, 161, 160, 160, 159, 159, 158, 158, 157, 157, 156, 156, 155, 155,
};
}  // namespace blend_tables_detail

namespace {

using namespace blend_tables_detail;

// Fills table[i * 256 + j] = f(i, j), row by row.
template <typename F>
void Fill(BYTE* table, F f) {
    for (int i = 0; i < 256; ++i) {
        BYTE* row = table + i * 256;
        for (int j = 0; j < 256; ++j) {
            // The cast keeps only the low eight bits, so f must already return 0 to 255.
            row[j] = static_cast<BYTE>(f(i, j));
        }
    }
}

int OverlayEntry(int i, int j) {
    // The column decides the branch. For row 100, column 64 gives 100 * 64 / 128 = 50, and column
    // 192 gives 255 - 155 * 63 / 128 = 179; column 128 returns the row value itself.
    return j <= 128 ? i * j / 128 : 255 - (255 - i) * (255 - j) / 128;
}

}  // namespace

void BuildCurveTable() {
    for (int n = 0; n < 256; ++n) {
        // The added half keeps the mid-point strictly between 0 and 1: row 0 gets about 0.998 and
        // row 255 about 0.002.
        BuildGammaLut(curves + n * 256, MidPointToGamma(1.0 - (n + 0.5) / 256.0));
    }
}

void BuildHypotenuseTable() {
    Fill(hypotenuse, [](int i, int j) {
        return std::min(255, static_cast<int>(std::floor(std::sqrt(static_cast<double>(i * i + j * j)))));
    });
}

void BuildMultiplyTable() {
    // Adding 128 before the division rounds roughly to nearest and keeps 255 neutral: 255 * j
    // gives exactly j.
    Fill(multiply, [](int i, int j) { return (i * j + 128) / 255; });
}

void BuildScreenTable() {
    Fill(screen, [](int i, int j) { return 255 - ((255 - i) * (255 - j) + 128) / 255; });
}

void BuildOverlayTable() {
    Fill(overlay, OverlayEntry);
}

void BuildSoftLightTable() {
    for (int i = 0; i < 256; ++i) {
        // Rows 64 to 191 of the curves are used, with mid-points from about 0.75 down to 0.25, so
        // the effect stays moderate. Two neighbouring rows share one curve.
        std::copy_n(curves + (64 + i / 2) * 256, 256, softLight + i * 256);
    }
}

void BuildHardLightTable() {
    Fill(hardLight, OverlayEntry);
}

void BuildDodgeTable() {
    // Row 255 would divide by zero, so it is 255 throughout, even in column 0. Row 128, column 100
    // gives 25500 / 127 = 200.
    Fill(dodge, [](int i, int j) { return i == 255 ? 255 : std::min(255, j * 255 / (255 - i)); });
}

void BuildBurnTable() {
    // Row 0 would divide by zero and is 0 throughout, even in column 255. Row 128, column 200
    // gives 255 - 14025 / 128 = 146.
    Fill(burn, [](int i, int j) { return i == 0 ? 0 : std::max(0, 255 - 255 * (255 - j) / i); });
}

void BuildDarkenTable() {
    Fill(darken, [](int i, int j) { return std::min(i, j); });
}

void BuildLightenTable() {
    Fill(lighten, [](int i, int j) { return std::max(i, j); });
}

void BuildDifferenceTable() {
    Fill(difference, [](int i, int j) { return std::abs(i - j); });
}

void BuildExclusionTable() {
    // An operand of 0 leaves the other unchanged and 255 inverts it; the result stays within 0 to
    // 255.
    Fill(exclusion, [](int i, int j) { return i + j - 2 * i * j / 255; });
}

void BuildLookupTables() {
    BuildCurveTable();
    BuildHypotenuseTable();
    BuildMultiplyTable();
    BuildScreenTable();
    BuildOverlayTable();
    BuildSoftLightTable();
    BuildHardLightTable();
    BuildDodgeTable();
    BuildBurnTable();
    BuildDarkenTable();
    BuildLightenTable();
    BuildDifferenceTable();
    BuildExclusionTable();
    // Three bytes add up to at most 765; the two spare entries also yield 255, so the cast loses
    // nothing.
    for (int i = 0; i < 768; ++i) {
        divideBy3[i] = static_cast<BYTE>(i / 3);
    }
    for (int i = 0; i < 256; ++i) {
        identity[i] = static_cast<BYTE>(i);
        inverse[i] = static_cast<BYTE>(255 - i);
    }
}
