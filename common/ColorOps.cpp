/*
 * Turns user formulas into 256-entry channel tables and sorts palette ranges by a chosen key. For
 * the tables, one expression engine is set up, the start formula is evaluated once, and then each
 * channel formula is compiled once and run for 256 values of x. All of them share that engine's
 * variables, so their order matters. The palette sort first computes every key, and writes to the
 * palette and the map only after all keys have succeeded.
 */
#include "common/ColorOps.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "common/ColorModels.h"
#include "common/Expression.h"

namespace {

// round(v * 255) clamped to 0..255; a result that is not a number gives 0.
BYTE ToChannel(double v) {
    const double scaled = v * 255.0 + 0.5;
    // The negated test also catches NaN, for which every comparison is false. Converting NaN or an
    // out-of-range double to BYTE would be undefined.
    if (!(scaled >= 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<BYTE>(scaled);
}

}  // namespace

// The variables must have been added to the engine beforehand, since they are looked up by name.
// The parameters are set even when the formula is empty, because the channel formulas can use
// them.
bool EvaluateInitialFormula(const std::string& formula, const UserColorOperation& params,
                            C_Expression& engine, ColorAdjustmentError& error) {
    engine.SetVariable(engine.GetVariableIndex("x"), 0.0);
    engine.SetVariable(engine.GetVariableIndex("a1"), params.a1);
    engine.SetVariable(engine.GetVariableIndex("a2"), params.a2);
    engine.SetVariable(engine.GetVariableIndex("a3"), params.a3);
    if (formula.empty())
        return true;
    // The value is dropped; only the status and whatever the formula leaves in the engine matter.
    engine.Evaluate(formula);
    error.status = engine.GetStatus();
    if (error.status != kExprNoErrors) {
        error.formula = kColorFormulaStart;
        error.x = 0;
        return false;
    }
    return true;
}

// Fills table with the formula's result for x = 0, 1/255, ... 1; a result of 0.5 is stored as 128.
// On failure it sets the status and the failing x, and leaves naming the formula to the caller.
bool EvaluateChannelFormula(const std::string& formula, C_Expression& engine, ColorAdjustmentError& error,
                            BYTE* table) {
    if (formula.empty()) {
        // No formula means the channel passes through unchanged.
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<BYTE>(i);
        return true;
    }
    std::vector<BYTE> code;
    if (!engine.Compile(formula, code)) {
        error.status = engine.GetStatus();
        error.x = 0;
        return false;
    }
    const int x = engine.GetVariableIndex("x");
    for (int i = 0; i < 256; ++i) {
        engine.SetVariable(x, i / 255.0);
        const double v = engine.Run(code);
        // The status is checked before the store, so entries from the failing x onwards keep their
        // earlier contents.
        if (engine.GetStatus() != kExprNoErrors) {
            error.status = engine.GetStatus();
            error.x = i;
            return false;
        }
        table[i] = ToChannel(v);
    }
    return true;
}

// Each table must have room for 256 bytes. When a formula fails, the tables hold what was computed
// up to that point and 0 beyond it.
bool BuildColorAdjustmentLuts(UserColorOperation& op, ColorAdjustmentError& error, BYTE* red, BYTE* green,
                              BYTE* blue) {
    for (BYTE* t : {red, green, blue}) {
        for (int i = 0; i < 256; ++i)
            t[i] = 0;
    }
    error.status = kExprNoErrors;
    const auto engine = NewExpression(0);
    if (!engine)
        return false;
    engine->ClearVariables();
    engine->SetAutoDeclare(true);
    engine->AddVariable("x", 0.0);
    const int a1 = engine->AddVariable("a1", 0.0);
    const int a2 = engine->AddVariable("a2", 0.0);
    const int a3 = engine->AddVariable("a3", 0.0);
    // Must come before the first formula, so that marks made during the setup above do not count
    // in the IsReferenced queries at the end.
    engine->ClearReferenced();

    bool ok = EvaluateInitialFormula(op.startFormula, op, *engine, error);
    // Holds references to the strings in op, not copies; the array order is also the order of
    // evaluation.
    const struct {
        const std::string& formula;
        BYTE* table;
        int id;
    } channels[] = {{op.redFormula, red, kColorFormulaRed},
                    {op.greenFormula, green, kColorFormulaGreen},
                    {op.blueFormula, blue, kColorFormulaBlue}};
    for (const auto& c : channels) {
        // The first failure ends the work, so error describes that one and later tables stay zero.
        if (!ok)
            break;
        if (!EvaluateChannelFormula(c.formula, *engine, error, c.table)) {
            error.formula = c.id;
            ok = false;
        }
    }
    // Also set after a failure, when they reflect only the formulas reached by then.
    op.a1Used = engine->IsReferenced(a1);
    op.a2Used = engine->IsReferenced(a2);
    op.a3Used = engine->IsReferenced(a3);
    return ok;
}

// Runs the full build into throwaway tables. The error details are lost, but the used flags in op
// are updated.
bool ValidateColorAdjustment(UserColorOperation& op) {
    std::array<BYTE, 256> r, g, b;
    ColorAdjustmentError error;
    return BuildColorAdjustmentLuts(op, error, r.data(), g.data(), b.data());
}

// With its formulas empty, a reset record yields identity tables.
void ResetStringRecord(UserColorOperation& op) {
    op.name.clear();
    op.startFormula.clear();
    op.redFormula.clear();
    op.greenFormula.clear();
    op.blueFormula.clear();
    op.a1Used = op.a2Used = op.a3Used = 0;
    op.a1 = op.a2 = op.a3 = 0;
}

// Sorts entries first..last, both inclusive, and fills map so that map[old index] is the new
// index. map needs 256 bytes whatever count is.
bool SortPaletteEntries(RGBQUAD* entries, int count, const PaletteSortSpec& sortKey, const DWORD* usage,
                        BYTE* map, PaletteSortError& error) {
    error.status = kExprNoErrors;
    // Indexes must fit the bytes of map, hence the limit of 256. This exit leaves map unwritten
    // and the status at kExprNoErrors.
    if (entries == nullptr || map == nullptr || count < 0 || count > 256)
        return false;
    const int first = sortKey.first < 0 ? 0 : sortKey.first;
    // With 16 entries a last of 255 becomes 15. If first ends up above last, nothing is sorted and
    // map becomes the identity.
    const int last = sortKey.last >= count ? count - 1 : sortKey.last;

    struct Keyed {
        double key;
        int index;
    };
    std::vector<Keyed> keyed;
    std::unique_ptr<C_Expression> engine;
    std::vector<BYTE> code;
    int vr = 0, vg = 0, vb = 0, vu = 0;
    for (int i = first; i <= last; ++i) {
        const RGBQUAD& e = entries[i];
        const DWORD used = usage != nullptr ? usage[i] : 0;
        const int r = e.rgbRed, g = e.rgbGreen, b = e.rgbBlue;
        double key = 0.0;
        switch (sortKey.key) {
            case kSortByUsage:
                key = used;
                break;
            case kSortByLuminance: {
                BYTE y, cb, cr;
                // Needs BuildYccTables to have run. Luminance is rounded to whole steps, so ties
                // are common and keep their order.
                RgbToYcc(e.rgbRed, e.rgbGreen, e.rgbBlue, y, cb, cr);
                key = y;
                break;
            }
            case kSortByRgb:
                // The channel named first takes the highest bits and so dominates: 1, 2, 3 gives
                // 65536 + 512 + 3 = 66051.
                key = (r << 16) | (g << 8) | b;
                break;
            case kSortByRbg:
                key = (r << 16) | (b << 8) | g;
                break;
            case kSortByGrb:
                key = (g << 16) | (r << 8) | b;
                break;
            case kSortByGbr:
                key = (g << 16) | (b << 8) | r;
                break;
            case kSortByBrg:
                key = (b << 16) | (r << 8) | g;
                break;
            case kSortByBgr:
                key = (b << 16) | (g << 8) | r;
                break;
            case kSortByFormula: {
                // Records the entry being handled and returns false, so callers can return its
                // result directly.
                auto fail = [&](int status) {
                    error.status = status;
                    error.red = r;
                    error.green = g;
                    error.blue = b;
                    error.count = used;
                    return false;
                };
                // Created and compiled on the first entry only; later entries just set new
                // variable values and run the same code.
                if (!engine) {
                    engine = NewExpression(0);
                    if (!engine)
                        return fail(kExprNotEnoughMemory);
                    vr = engine->AddVariable("r", 0.0);
                    vg = engine->AddVariable("g", 0.0);
                    vb = engine->AddVariable("b", 0.0);
                    vu = engine->AddVariable("u", 0.0);
                    if (!engine->Compile(sortKey.formula, code))
                        return fail(engine->GetStatus());
                }
                engine->SetVariable(vr, r);
                engine->SetVariable(vg, g);
                engine->SetVariable(vb, b);
                engine->SetVariable(vu, used);
                key = engine->Run(code);
                if (engine->GetStatus() != kExprNoErrors)
                    return fail(engine->GetStatus());
                break;
            }
            // An unknown key leaves every key at 0, so the order does not change.
            default:
                break;
        }
        // Negating the key, rather than reversing the result, keeps equal entries in their
        // original order when descending too.
        keyed.push_back({sortKey.descending ? -key : key, i});
    }

    // Keys within 1e-9 count as equal and keep their original order. The
    // tolerance makes equality intransitive, so a plain insertion sort (never
    // out of bounds, whatever the comparisons say) orders the at most 256 keys.
    auto before = [](const Keyed& a, const Keyed& b) {
        if (std::fabs(a.key - b.key) <= 1e-9)
            return a.index < b.index;
        // A NaN key fails both tests, so it stays in place and later entries cannot move past it.
        return a.key < b.key;
    };
    for (std::size_t i = 1; i < keyed.size(); ++i) {
        const Keyed k = keyed[i];
        std::size_t j = i;
        while (j > 0 && before(k, keyed[j - 1])) {
            keyed[j] = keyed[j - 1];
            --j;
        }
        keyed[j] = k;
    }

    // Entries outside the sorted range keep these identity values.
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<BYTE>(i);
    if (keyed.empty())
        return true;
    // A copy is needed because the loop overwrites slots whose old colours may still have to be
    // moved.
    const std::vector<RGBQUAD> original(entries + first, entries + last + 1);
    for (std::size_t n = 0; n < keyed.size(); ++n) {
        const int oldIndex = keyed[n].index;
        const int newIndex = first + static_cast<int>(n);
        // With first = 2 and sorted indexes 4, 2, 3, map[4] = 2, map[2] = 3 and map[3] = 4.
        map[oldIndex] = static_cast<BYTE>(newIndex);
        entries[newIndex] = original[oldIndex - first];
    }
    return true;
}
