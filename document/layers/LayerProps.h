#pragma once
// C_LayerProps: everything about a layer except its pixels and position:
// name, visibility, alpha and mask images, opacity, blend mode, link group,
// the two blend-curve sets and the three adjustment sets with their compiled
// tables. The record is owned by its layer and lives exactly as long.
//
// The blend-curve blocks (tables, counts, points) are laid out one after the
// other exactly as the native file stores them. Derived state
// (m_blendCurvesActive, every set's lut) is recomputed by UpdateBlendIfState
// and BuildAdjustmentLut and never edited directly: whoever changes a set's
// values, enables or order rebuilds that set before the next composite.

#include <cstdint>
#include <string>

#include "image/Image.h"
#include "image/PaintModes.h"
#include "platform/Win32Types.h"

// Adjustment kinds: index into C_AdjustmentSet::enabled, value in order.
enum AdjustmentKind {
    kAdjustBrightness = 0,
    kAdjustContrast = 1,
    kAdjustCurves = 2,
    kAdjustInvert = 3,
    kAdjustLevels = 4,
    kAdjustPosterize = 5,
    kAdjustThreshold = 6,
    kAdjustmentKinds = 7
};

// m_flags bits.
constexpr int kLayerFlagNew = 1;                   // set in every new record
constexpr int kLayerFlagPreserveTransparency = 2;  // Mask/Preserve
constexpr int kLayerFlagProtectingMask = 4;        // Mask/Protecting

struct CurvePoint {
    std::int32_t x;
    std::int32_t y;
};
struct LevelPair {
    std::int32_t black;
    std::int32_t white;
};

constexpr int kMaxCurvePoints = 32;

// One colour-correction pipeline; R, G, B triples are indexed 0 red, 1 green,
// 2 blue; curve and levels channels 0 master, 1 red, 2 green, 3 blue.
struct C_AdjustmentSet {
    BYTE lut[3][256];
    std::int32_t enabled[kAdjustmentKinds];
    std::int32_t order[kAdjustmentKinds];
    std::int32_t brightness[3];      // -100..100
    std::int32_t contrast[3];        // -100..100
    std::int32_t invert[3];          // 0/1
    std::int32_t posterize[3];       // 2..256
    std::int32_t thresholdLevel[3];  // 1..255
    std::int32_t thresholdOn[3];     // 0/1
    BYTE curveTable[4][256];
    std::int32_t curveCount[4];
    CurvePoint curvePoints[4][kMaxCurvePoints];
    LevelPair levelsIn[4];
    double levelsMid[4];
    LevelPair levelsOut[4];
};

// The shared initialiser of four curve channels: blank gives tables of 255
// and points (0,255),(0,255),(255,255),(255,255); otherwise the identity and
// (0,0),(0,0),(255,255),(255,255). Counts become 4.
void InitCurveChannels(BYTE (*tables)[256], std::int32_t* counts, CurvePoint (*points)[kMaxCurvePoints],
                       bool blank);

class C_LayerProps {
public:
    C_LayerProps();
    ~C_LayerProps();
    C_LayerProps(const C_LayerProps&) = delete;
    // CopyFrom with deep image copies.
    C_LayerProps& operator=(const C_LayerProps& source);

    // Every field to its default; the alpha image is not touched.
    void Reset();
    // Copies everything from the source. takeImages: the images' pixels are
    // taken over (the source's images are left empty) instead of copied. The
    // mask comes along only when the source's mask is enabled and has pixels.
    // False when a deep copy ran out of memory (the image stays empty).
    bool CopyFrom(C_LayerProps& source, bool takeImages);
    // CopyFrom taking over the images.
    bool TakeFrom(C_LayerProps& source) { return CopyFrom(source, true); }

    // Blend curves (set 0 "This Layer", 1 "Underlying Layers").
    void UpdateBlendIfState();
    void ResetBlendCurves(int set);

    // Adjustment sets s 0..2, kinds k 0..6, channels as in C_AdjustmentSet.
    void SetAdjustmentEnabled(int s, int k, int on);
    int IsAdjustmentEnabled(int s, int k) const;
    void SetAdjustmentOrder(int s, int position, int k);
    int GetAdjustmentOrder(int s, int position) const;
    std::int32_t* GetBrightness(int s) { return m_adjust[s].brightness; }
    std::int32_t* GetContrast(int s) { return m_adjust[s].contrast; }
    std::int32_t* GetInvert(int s) { return m_adjust[s].invert; }
    std::int32_t* GetPosterize(int s) { return m_adjust[s].posterize; }
    std::int32_t* GetThresholdLevel(int s) { return m_adjust[s].thresholdLevel; }
    std::int32_t* GetThresholdOn(int s) { return m_adjust[s].thresholdOn; }
    BYTE* GetCurveTable(int s, int c) { return m_adjust[s].curveTable[c]; }
    CurvePoint* GetCurvePoints(int s, int c) { return m_adjust[s].curvePoints[c]; }
    int GetCurvePointCount(int s, int c) const { return m_adjust[s].curveCount[c]; }
    void SetCurvePointCount(int s, int c, int n) { m_adjust[s].curveCount[c] = n; }
    LevelPair* GetLevelsInput(int s) { return m_adjust[s].levelsIn; }
    double* GetLevelsMidpoint(int s) { return m_adjust[s].levelsMid; }
    LevelPair* GetLevelsOutput(int s) { return m_adjust[s].levelsOut; }
    const BYTE* GetAdjustmentLut(int s, int c) const { return m_adjust[s].lut[c]; }
    // Copy four pairs / mid-points / pairs, enable levels, rebuild the set.
    void SetLevels(int s, const LevelPair* input, const double* mid, const LevelPair* output);
    // Copy four tables, counts and 4 x 32 points, enable curves, rebuild.
    void SetCurves(int s, const BYTE (*tables)[256], const std::int32_t* counts,
                   const CurvePoint (*points)[kMaxCurvePoints]);
    void SetAdjustmentLayer(int on) { m_isAdjustmentLayer = on; }
    // Values of one kind back to defaults; enable flag, order and tables untouched.
    void ResetAdjustment(int s, int k);
    void ResetAdjustmentValues(int s);
    void BuildAdjustmentLut(int s);
    void BuildAllAdjustmentLuts();

    // Fields, in the record's order.
    std::string m_name;
    std::int32_t m_visible = 1;
    C_Image m_alpha;
    std::int32_t m_maskEnabled = 0;
    C_Image m_mask;
    POINT m_maskOffset{0, 0};
    std::int32_t m_maskLinked = 1;
    std::int32_t m_flags = kLayerFlagNew;
    BYTE m_opacity = 255;
    BYTE m_blendMode = kBlendNormal;  // a LayerBlendMode
    std::int32_t m_linkGroup = 0;
    std::int32_t m_blendCurvesOn = 1;
    std::int32_t m_blendCurvesActive = 0;
    BYTE m_blendCurveTables[2][4][256];
    std::int32_t m_blendCurveCounts[2][4];
    CurvePoint m_blendCurvePoints[2][4][kMaxCurvePoints];
    std::int32_t m_isAdjustmentLayer = 0;
    C_AdjustmentSet m_adjust[3];
};

static_assert(sizeof(C_LayerProps::m_blendCurveTables) == 2048);
static_assert(sizeof(C_LayerProps::m_blendCurveCounts) == 32);
static_assert(sizeof(C_LayerProps::m_blendCurvePoints) == 2048);
