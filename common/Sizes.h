#pragma once
// Size helpers shared by dialogs and image code.

#include <cstdint>

#include "platform/Win32Types.h"

// Set at start-up (InitGlobalHelpers) to twice the system drag width.
void InitDragTolerance();
int GetDragTolerance();
// True when the points differ by no more than the drag tolerance in x and in y.
bool PointsWithinDragTolerance(const POINT& a, const POINT& b);

// The largest size of the same aspect ratio that fits the box (scaling up or
// down), each side at least 1. The input sides must be at least 1.
void FitSizeKeepAspect(int& width, int& height, int boxWidth, int boxHeight);
// FitSizeKeepAspect when the size exceeds the box in either axis; false
// (nothing changed) when it already fits.
bool ShrinkToFit(int& width, int& height, int boxWidth, int boxHeight);

// Size units and resolution units of the size dialogs.
enum SizeUnit : int { kUnitPixels = 0, kUnitInches = 1, kUnitCentimetres = 2 };
enum ResolutionUnit : int { kPerInch = 0, kPerCentimetre = 1 };

// The new-image defaults (48 bytes): colour count, background, transparent
// flag, resolution unit, size unit, resolution, and the size in its unit.
struct NewImageSpec {
    std::int32_t colorCount = 0;  // 0 (true colour), 2, 16 or 256
    COLORREF background = 0xFFFFFF;
    std::int32_t transparent = 0;
    std::int32_t densityUnit = kPerInch;     // resolution unit
    std::int32_t measureUnit = kUnitPixels;  // size unit
    double density = 72.0;                   // resolution
    double width = 1000.0;
    double height = 1000.0;
};
static_assert(sizeof(NewImageSpec) == 48);

// What the Resize Image dialog is given of the image (C_LayeredImage::GetImageInfo).
struct ImageSizeInfo {
    std::int32_t width = 0;  // canvas, pixels
    std::int32_t height = 0;
    double resolution = 72.0;  // pixels per resolution unit
    std::int32_t resolutionUnit = kPerInch;
    // Non-zero with two or more layers and no floating selection being moved.
    std::int32_t severalLayers = 0;
};

// What the Resize Image dialog answers after OK (C_LayeredImage::Resize).
struct ResizeResult {
    std::int32_t width = 0;  // pixels
    std::int32_t height = 0;
    double percentWidth = 100.0;
    double percentHeight = 100.0;
    double resolution = 72.0;
    std::int32_t resolutionUnit = kPerInch;
    std::int32_t allLayers = 1;
    // 0 automatic, 1..8 the filters of C_Image::Resample.
    std::int32_t resampleMethod = 0;
};

// A rectangle of doubles: left, top, right, bottom.
struct RectReal {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Pixels for a size in the unit at the resolution, rounded (add 0.5,
// truncate), each at least 1. Sizes beyond the integer range saturate.
void ResolutionSizeToPixels(int sizeUnit, double width, double height, int resolutionUnit, double resolution,
                            int& pixelWidth, int& pixelHeight);
void SizeSpecToPixels(const NewImageSpec& newImage, int& pixelWidth, int& pixelHeight);
// Converts both values between size units in place, unrounded; equal or
// unknown units leave them unchanged.
void ConvertLengthUnits(double& width, double& height, int fromUnit, int toUnit, int resolutionUnit,
                        double resolution);
// Moves left and top up to the next multiple of step and cuts width and height
// down to whole steps; true when both stay positive. A step of 1 or less
// leaves the rectangle and returns true.
bool SnapRectToGrid(RECT& rect, int step);
// The bounding box of four points.
void BoundsOfPoints(RECT& rect, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void BoundsOfPointsReal(RectReal& rect, double x1, double y1, double x2, double y2, double x3, double y3,
                        double x4, double y4);
