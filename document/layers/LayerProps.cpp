/*
 * Sets a layer's properties to defaults, copies them between records and compiles colour
 * adjustments into one 256-entry table per colour channel. Each adjustment set holds values,
 * enable flags and an order; BuildAdjustmentLut starts from the identity and runs the enabled
 * kinds over it in that order. SetLevels and SetCurves rebuild at once, while
 * SetAdjustmentEnabled, SetAdjustmentOrder and ResetAdjustment change fields only, so their caller
 * must rebuild. Blend curves follow the same pattern: after a table changes, UpdateBlendIfState
 * has to recompute the active flag.
 */
#include "document/layers/LayerProps.h"

#include <cstring>

#include "common/ToneTables.h"

// Each argument must have room for four channels. Only the first four points of a channel are
// written; later slots keep what they held.
void InitCurveChannels(BYTE (*tables)[256], std::int32_t* counts, CurvePoint (*points)[kMaxCurvePoints],
                       bool blank) {
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 256; ++i)
            tables[c][i] = blank ? 255 : static_cast<BYTE>(i);
        const int low = blank ? 255 : 0;
        // The points agree with the table: a flat line at 255 when blank, else the diagonal from
        // (0,0) to (255,255).
        points[c][0] = {0, low};
        points[c][1] = {0, low};
        points[c][2] = {255, 255};
        points[c][3] = {255, 255};
        counts[c] = 4;
    }
}

namespace {

void IdentityLut(BYTE* table) {
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(i);
}

// The output-range step of levels multiplies by the double nearest 1/255
// rather than dividing, so (0, 255) lowers 24 entries by one; stored
// adjustment layers look the way they always did only with this rounding.
void ScaleLutByReciprocal(BYTE* table, int lo, int hi) {
    // Maps 0..255 linearly onto lo..hi and drops the fraction. With lo 50 and hi 200, entry 0
    // becomes 50 and entry 128 becomes 125 (125.29 truncated). A lo above hi reverses the table.
    const double c = 1.0 / 255.0;
    for (int i = 0; i < 256; ++i) {
        const double scaled = table[i] * c;
        const double v = scaled * (hi - lo) + lo;
        int r = static_cast<int>(v);
        // A lo or hi outside 0..255 would otherwise wrap around in the cast to BYTE.
        if (r < 0)
            r = 0;
        if (r > 255)
            r = 255;
        table[i] = static_cast<BYTE>(r);
    }
}

bool ValidSet(int s) {
    return s >= 0 && s < 3;
}
// Also checks positions in the order array, which has as many slots as there are kinds.
bool ValidKind(int k) {
    return k >= 0 && k < kAdjustmentKinds;
}

}  // namespace

// Zeroing comes first because Reset fills only 4 of the 32 points of a channel; the rest would
// stay indeterminate and be copied along with the adjustment sets.
C_LayerProps::C_LayerProps() {
    std::memset(m_blendCurveTables, 0, sizeof(m_blendCurveTables));
    std::memset(m_blendCurveCounts, 0, sizeof(m_blendCurveCounts));
    std::memset(m_blendCurvePoints, 0, sizeof(m_blendCurvePoints));
    std::memset(static_cast<void*>(m_adjust), 0, sizeof(m_adjust));
    Reset();
}

C_LayerProps::~C_LayerProps() {
    m_mask.Free();
    m_alpha.Free();
}

C_LayerProps& C_LayerProps::operator=(const C_LayerProps& source) {
    if (this != &source)
        CopyFrom(const_cast<C_LayerProps&>(source), false);  // a deep copy only reads the source
    return *this;
}

void C_LayerProps::Reset() {
    ResetBlendCurves(0);
    ResetBlendCurves(1);
    m_blendCurvesOn = 1;
    // Matches the all-255 tables just written, so no scan by UpdateBlendIfState is needed here.
    m_blendCurvesActive = 0;
    m_visible = 1;
    m_opacity = 255;
    m_blendMode = kBlendNormal;
    m_name = "New Layer";
    m_maskEnabled = 0;
    m_mask.Free();
    m_maskOffset = {0, 0};
    m_maskLinked = 1;
    m_flags = kLayerFlagNew;
    m_linkGroup = 0;
    m_isAdjustmentLayer = 0;
    for (auto& set : m_adjust) {
        for (int p = 0; p < kAdjustmentKinds; ++p) {
            set.order[p] = p;
            set.enabled[p] = 0;
        }
    }
    for (int s = 0; s < 3; ++s)
        ResetAdjustmentValues(s);
    // Has to follow the order, enable flags and values it reads. With every kind disabled, the
    // tables come out as the identity.
    BuildAllAdjustmentLuts();
}

bool C_LayerProps::CopyFrom(C_LayerProps& source, bool takeImages) {
    // Without this check, copying a record onto itself would free its own images before reading
    // them.
    if (&source == this)
        return true;
    bool ok = true;
    m_name = source.m_name;
    m_visible = source.m_visible;
    m_opacity = source.m_opacity;
    m_blendMode = source.m_blendMode;
    m_maskEnabled = 0;
    m_alpha.Free();
    m_mask.Free();
    if (source.m_alpha.IsValid()) {
        if (takeImages)
            m_alpha.Attach(source.m_alpha);
        else
            ok = m_alpha.Copy(&source.m_alpha) && ok;
    }
    // A disabled mask is left behind even when takeImages is set, so it then stays with the
    // source.
    if (source.m_maskEnabled && source.m_mask.IsValid()) {
        if (takeImages)
            m_mask.Attach(source.m_mask);
        else
            ok = m_mask.Copy(&source.m_mask) && ok;
    }
    // Derived from the pixels that arrived, not from the source's flag: a mask whose copy failed
    // ends up disabled instead of enabled without an image.
    m_maskEnabled = m_mask.IsValid() ? 1 : 0;
    m_maskOffset = source.m_maskOffset;
    m_flags = source.m_flags;
    m_maskLinked = source.m_maskLinked;
    m_linkGroup = source.m_linkGroup;
    m_blendCurvesOn = source.m_blendCurvesOn;
    m_blendCurvesActive = source.m_blendCurvesActive;
    for (int set = 0; set < 2; ++set) {
        for (int c = 0; c < 4; ++c) {
            std::memcpy(m_blendCurveTables[set][c], source.m_blendCurveTables[set][c], 256);
            int count = source.m_blendCurveCounts[set][c];
            m_blendCurveCounts[set][c] = count;
            // A count from a damaged file must not run past the point block.
            if (count < 0)
                count = 0;
            if (count > kMaxCurvePoints)
                count = kMaxCurvePoints;
            // Copies just the points in use, 32 bytes for a count of 4. Slots past the count keep
            // this record's earlier values.
            std::memcpy(m_blendCurvePoints[set][c], source.m_blendCurvePoints[set][c],
                        static_cast<std::size_t>(count) * sizeof(CurvePoint));
        }
    }
    m_isAdjustmentLayer = source.m_isAdjustmentLayer;
    // The sets are plain arrays, so a byte copy is enough, and it brings the compiled tables along
    // without a rebuild. A member that owns memory would break this.
    std::memcpy(static_cast<void*>(m_adjust), source.m_adjust, sizeof(m_adjust));
    return ok;
}

// Assumes active and returns at the first entry that is not 255, leaving the flag at 1. Just the
// tables count; points and m_blendCurvesOn are not consulted.
void C_LayerProps::UpdateBlendIfState() {
    m_blendCurvesActive = 1;
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i)
                if (m_blendCurveTables[set][c][i] != 255)
                    return;
    m_blendCurvesActive = 0;
}

// Leaves m_blendCurvesActive as it was, because the other set may still hold a curve.
void C_LayerProps::ResetBlendCurves(int set) {
    if (set < 0 || set > 1)
        return;
    InitCurveChannels(m_blendCurveTables[set], m_blendCurveCounts[set], m_blendCurvePoints[set], true);
}

void C_LayerProps::SetAdjustmentEnabled(int s, int k, int on) {
    if (ValidSet(s) && ValidKind(k))
        m_adjust[s].enabled[k] = on;
}

int C_LayerProps::IsAdjustmentEnabled(int s, int k) const {
    return ValidSet(s) && ValidKind(k) ? m_adjust[s].enabled[k] : 0;
}

// The kind itself is not checked here; BuildAdjustmentLut skips an invalid one. A kind stored at
// two positions is applied twice.
void C_LayerProps::SetAdjustmentOrder(int s, int position, int k) {
    if (ValidSet(s) && ValidKind(position))
        m_adjust[s].order[position] = k;
}

// The 0 for a bad index is also the value of kAdjustBrightness, so the result alone cannot reveal
// the error.
int C_LayerProps::GetAdjustmentOrder(int s, int position) const {
    return ValidSet(s) && ValidKind(position) ? m_adjust[s].order[position] : 0;
}

// The set index must be 0..2, since it is used before BuildAdjustmentLut checks it. The inputs
// must not be the set's own arrays, because memcpy does not allow overlap.
void C_LayerProps::SetLevels(int s, const LevelPair* input, const double* mid, const LevelPair* output) {
    C_AdjustmentSet& set = m_adjust[s];
    std::memcpy(set.levelsIn, input, sizeof(set.levelsIn));
    std::memcpy(set.levelsMid, mid, sizeof(set.levelsMid));
    std::memcpy(set.levelsOut, output, sizeof(set.levelsOut));
    set.enabled[kAdjustLevels] = 1;
    BuildAdjustmentLut(s);
}

// Same preconditions as SetLevels. All 32 point slots per channel are read whatever the counts
// say. The compiled result depends on the tables alone, so they must already match the points.
void C_LayerProps::SetCurves(int s, const BYTE (*tables)[256], const std::int32_t* counts,
                             const CurvePoint (*points)[kMaxCurvePoints]) {
    C_AdjustmentSet& set = m_adjust[s];
    std::memcpy(set.curveTable, tables, sizeof(set.curveTable));
    std::memcpy(set.curveCount, counts, sizeof(set.curveCount));
    std::memcpy(set.curvePoints, points, sizeof(set.curvePoints));
    set.enabled[kAdjustCurves] = 1;
    BuildAdjustmentLut(s);
}

void C_LayerProps::ResetAdjustment(int s, int k) {
    if (!ValidSet(s))
        return;
    C_AdjustmentSet& set = m_adjust[s];
    switch (k) {
        case kAdjustBrightness:
            for (auto& v : set.brightness)
                v = 0;
            break;
        case kAdjustContrast:
            for (auto& v : set.contrast)
                v = 0;
            break;
        case kAdjustCurves:
            // Identity rather than blank: tables of 255 would turn every input white.
            InitCurveChannels(set.curveTable, set.curveCount, set.curvePoints, false);
            break;
        case kAdjustInvert:
            for (auto& v : set.invert)
                v = 0;
            break;
        case kAdjustLevels:
            for (int c = 0; c < 4; ++c) {
                set.levelsIn[c] = {0, 255};
                set.levelsMid[c] = 0.5;
                set.levelsOut[c] = {0, 255};
            }
            break;
        case kAdjustPosterize:
            for (auto& v : set.posterize)
                v = 256;
            break;
        case kAdjustThreshold:
            for (int c = 0; c < 3; ++c) {
                // The level returns to mid-range, but the cleared switch is what keeps the
                // threshold from acting.
                set.thresholdLevel[c] = 128;
                set.thresholdOn[c] = 0;
            }
            break;
        default:
            break;
    }
}

void C_LayerProps::ResetAdjustmentValues(int s) {
    for (int k = 0; k < kAdjustmentKinds; ++k)
        ResetAdjustment(s, k);
}

void C_LayerProps::BuildAdjustmentLut(int s) {
    if (!ValidSet(s))
        return;
    C_AdjustmentSet& set = m_adjust[s];
    // Starting afresh keeps repeated rebuilds from piling up; from here each step works on the
    // result of the one before.
    for (auto& table : set.lut)
        IdentityLut(table);
    BYTE t[256];
    for (int position = 0; position < kAdjustmentKinds; ++position) {
        const int k = set.order[position];
        if (!ValidKind(k) || !set.enabled[k])
            continue;
        switch (k) {
            case kAdjustBrightness:
                // Turns brightness into a mid-point: 0 gives 0.5, the neutral value of levels, 100
                // gives 0.0 and -100 gives 1.0.
                for (int c = 0; c < 3; ++c)
                    ApplyGammaToLut(set.lut[c], 0, 255, 1.0 - (set.brightness[c] + 100) * 0.005);
                break;
            case kAdjustContrast:
                for (int c = 0; c < 3; ++c) {
                    // Scales -100..100 to -64..64, dropping the fraction: 50 gives 32, while 1
                    // gives 0.64 and so 0.
                    BuildContrastLut(t, static_cast<int>(set.contrast[c] * 64 * 0.01));
                    ComposeLut(set.lut[c], t);
                }
                break;
            case kAdjustCurves:
                // Channel 0 is the master, hence c + 1 for red, green and blue. The master curve
                // follows once the channels have their own.
                for (int c = 0; c < 3; ++c)
                    ComposeLut(set.lut[c], set.curveTable[c + 1]);
                for (int c = 0; c < 3; ++c)
                    CombineChannelLuts(set.lut[c], set.curveTable[0]);
                break;
            case kAdjustInvert:
                for (int c = 0; c < 3; ++c)
                    if (set.invert[c])
                        InvertLut(set.lut[c]);
                break;
            case kAdjustLevels:
                // Each channel goes through its own input and output range first, then through the
                // master's. Even neutral levels alter the table slightly, because of the rounding
                // in ScaleLutByReciprocal.
                for (int c = 0; c < 3; ++c) {
                    ApplyGammaToLut(set.lut[c], set.levelsIn[c + 1].black, set.levelsIn[c + 1].white,
                                    set.levelsMid[c + 1]);
                    ScaleLutByReciprocal(set.lut[c], set.levelsOut[c + 1].black, set.levelsOut[c + 1].white);
                }
                for (int c = 0; c < 3; ++c) {
                    ApplyGammaToLut(set.lut[c], set.levelsIn[0].black, set.levelsIn[0].white,
                                    set.levelsMid[0]);
                    ScaleLutByReciprocal(set.lut[c], set.levelsOut[0].black, set.levelsOut[0].white);
                }
                break;
            case kAdjustPosterize:
                for (int c = 0; c < 3; ++c) {
                    PosterizeLut(t, set.posterize[c]);
                    ComposeLut(set.lut[c], t);
                }
                break;
            case kAdjustThreshold:
                for (int c = 0; c < 3; ++c)
                    if (set.thresholdOn[c])
                        ThresholdLut(set.lut[c], set.thresholdLevel[c]);
                break;
            default:
                break;
        }
    }
}

void C_LayerProps::BuildAllAdjustmentLuts() {
    for (int s = 0; s < 3; ++s)
        BuildAdjustmentLut(s);
}
