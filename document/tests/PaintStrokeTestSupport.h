#pragma once
// Shared fixtures of the stroke tests here and of the view's: a one-pixel
// brush as the dab source, its stroke settings, and the columns a running
// stroke has covered.

#include <vector>

#include "document/LayeredImage.h"
#include "document/PaintSession.h"
#include "document/PaintStrokeController.h"
#include "image/Image.h"

// A one-pixel brush of full coverage at the spacing the test sets (0: no
// spacing); counts the dabs asked for and the strokes reset. Source is the
// dab source it answers as: the interface itself or a frame host built on it.
template <class Source = C_StrokeDabSource>
struct OnePixelBrush : Source {
    OnePixelBrush() {
        tip.CreateGrey(1, 1);
        tip.FillBits(255);
    }
    void ResetBrushForStroke() override { ++resets; }
    PixelBuffer* GetScratchImage(const C_Image&, PixelBuffer*& second) override {
        second = nullptr;
        return nullptr;
    }
    BOOL GetCurrentBrushSpacing(int& distance) override {
        distance = spacing;
        return spacing > 0;
    }
    C_Image* NextCurrentBrushDab(int& size, C_Image** picture) override {
        ++dabs;
        size = 1;
        *picture = nullptr;
        return &tip;
    }
    int GetDabOpacity() override { return 255; }
    int GetPaintIntensity() override { return intensity; }

    C_Image tip;
    int spacing = 10;
    int dabs = 0;
    int resets = 0;
    int intensity = 255;
};

// The settings of a one-pixel brush stroke painting with the foreground
// colour (or the background's).
inline PaintStrokeSettings OnePixelStrokeSettings(bool foreground = true) {
    PaintStrokeSettings settings;
    settings.brush.brushSize = 1;
    settings.brush.foreground = foreground ? TRUE : FALSE;
    return settings;
}

// The columns of row y the image's running stroke has covered.
inline std::vector<int> CoveredColumns(C_LayeredImage& image, int y) {
    std::vector<int> xs;
    C_Image& coverage = image.GetPaintSession()->GetStrokeCoverageImage();
    int width = 0, height = 0;
    coverage.GetSize(width, height);
    for (int x = 0; x < width; ++x)
        if (*coverage.GetPixelAddress(x, y))
            xs.push_back(x);
    return xs;
}
