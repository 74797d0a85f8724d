#pragma once
// The numbered deformations' parameter table and mapping functions
// (C_Image::Deform, effects/Deformations.cpp).

#include <cstdint>

// One destination pixel of a deformation run: the mapping function reads the
// position and the run's values and writes the source position to sample.
struct DeformSample {
    double x = 0;  // destination, relative to the work rectangle's top-left
    double y = 0;
    double W = 1;  // the rectangle's width and height less one (1 for a side of 1)
    double H = 1;
    double p = 0;     // the run's parameter
    double outX = 0;  // source position, relative to the rectangle
    double outY = 0;
    double sinP = 0;
    double twoSinP = 0;
    double tanP = 0;
    double twoTanP = 0;
};
static_assert(sizeof(DeformSample) == 11 * sizeof(double));

// One row of the parameter table; the parameter of a run is
// low + (high - low) * amount * 0.01.
struct DeformParamRow {
    std::int32_t hasDialog;
    std::int32_t minimum;  // the amount slider
    std::int32_t maximum;
    std::int32_t defaultAmount;
    double low;
    double high;
};

constexpr int kDeformTypeCount = 17;
extern const DeformParamRow kDeformParamTable[kDeformTypeCount];

// Types 0..12 map pixels one by one; 13..16 scale rows into polygons.
using DeformMapping = void (*)(DeformSample& sample);
constexpr int kDeformMappingCount = 13;
extern const DeformMapping kDeformMappings[kDeformMappingCount];

// Fills p, sin p, 2 sin p, tan p and 2 tan p for a type and amount; a type
// outside the table leaves the sample unchanged.
void SetDeformParameter(DeformSample& sample, int type, int amount);
