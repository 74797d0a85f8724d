#pragma once
// User colour operations (named formulas over a channel value x turned into
// tone tables) and palette sorting by fixed keys or a key formula.

#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

class C_Expression;

// One user-defined colour operation; kept in the settings by the option groups.
// The user-defined adjustments list these and edit one at a time in the
// colour adjustment dialog, which knows the record as C_ColorAdjustSpec.
struct UserColorOperation {
    std::string name;          // up to 25 characters; empty means no operation
    std::string startFormula;  // runs once before the channel formulas; may be empty
    std::string redFormula;    // new channel value from x (0..1); empty means unchanged
    std::string greenFormula;
    std::string blueFormula;
    // Computed by compilation: whether a formula reads or sets a1, a2, a3.
    // The adjustment dialogs show a factor's row from these, so a factor a
    // formula uses can be set even while it is 0.
    std::int32_t a1Used = 0;
    std::int32_t a2Used = 0;
    std::int32_t a3Used = 0;
    std::int32_t a1 = 0;  // adjustment factors, -255..255: the starting values of a1..a3
    std::int32_t a2 = 0;
    std::int32_t a3 = 0;
};
using C_ColorAdjustSpec = UserColorOperation;

// Which formula failed.
enum ColorFormulaId : int {
    kColorFormulaStart = 0,
    kColorFormulaRed = 3,
    kColorFormulaGreen = 4,
    kColorFormulaBlue = 5,
};

struct ColorAdjustmentError {
    int status = 60020;  // the formula engine's status; 60020 no error
    int x = 0;           // channel value (0..255) at which a run failed; 0 for compilation errors
    int formula = kColorFormulaStart;
};

// Key kinds: 0 usage count, 1 luminance, 2..7 channel orders RGB, RBG, GRB,
// GBR, BRG, BGR, 8 the key formula over r, g, b and u.
enum PaletteSortKey : int {
    kSortByUsage = 0,
    kSortByLuminance = 1,
    kSortByRgb = 2,
    kSortByRbg = 3,
    kSortByGrb = 4,
    kSortByGbr = 5,
    kSortByBrg = 6,
    kSortByBgr = 7,
    kSortByFormula = 8,
};

struct PaletteSortSpec {
    int key = kSortByUsage;
    int descending = 0;
    std::string formula;  // for kSortByFormula
    int first = 0;        // range of entries to sort, inclusive
    int last = 255;
};

struct PaletteSortError {
    int status = 60020;
    int red = 0;  // the entry at which the key formula failed
    int green = 0;
    int blue = 0;
    DWORD count = 0;
};

// Compiles the operation into three tables; the used flags are refreshed
// whatever the outcome. True only when every formula succeeded; tables filled
// before a failure keep their contents.
bool BuildColorAdjustmentLuts(UserColorOperation& op, ColorAdjustmentError& error, BYTE* red, BYTE* green,
                              BYTE* blue);
// Checks the formulas and refreshes the used flags.
bool ValidateColorAdjustment(UserColorOperation& op);
// x = 0 and a1..a3 from the parameters, then the start formula (empty succeeds).
bool EvaluateInitialFormula(const std::string& formula, const UserColorOperation& params,
                            C_Expression& engine, ColorAdjustmentError& error);
// Fills 256 entries from the formula over x = i / 255; empty gives the identity.
bool EvaluateChannelFormula(const std::string& formula, C_Expression& engine, ColorAdjustmentError& error,
                            BYTE* table);
// Empties the five texts and zeroes the six integers.
void ResetStringRecord(UserColorOperation& op);

// Sorts entries first..last (clamped to the count, at most 256) by the key;
// map (256 bytes) receives each old index's new position. False when the key
// formula fails (error filled, entries and map untouched) or count is bad.
bool SortPaletteEntries(RGBQUAD* entries, int count, const PaletteSortSpec& sortKey, const DWORD* usage,
                        BYTE* map, PaletteSortError& error);
