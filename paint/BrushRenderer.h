#pragma once
// C_BrushRenderer: paints the dabs of one stroke of a brush-type tool into
// the stroke images of a paint session (a colour image that starts as a copy
// of the target, and an 8-bit coverage image of its size) through the
// painting engine (C_Image::BeginBrushStroke and the dabs). The session's
// commit then writes the stroke into the target with the paint mode, so the
// blend-table modes and dissolve are not applied here; the engine's own kinds
// (darken or lighten by 8, the HSL kinds, saturation, kernels, smudge) are.
//
// The renderer observes every image it is given; they must outlive the
// stroke. One renderer per view; user-interface thread only.

#include <cstdint>
#include <memory>

#include "image/FillStyle.h"
#include "platform/Win32Types.h"

class C_Image;
class C_GradientStops;
class PixelBuffer;
struct BrushStrokeSetup;
struct C_ColorRange;

// The images a stroke paints into and reads (the paint session's).
struct BrushStrokeTargets {
    C_Image* strokeColor = nullptr;     // painted
    C_Image* strokeCoverage = nullptr;  // accumulated coverage, 8-bit, strokeColor's size
    C_Image* target = nullptr;          // the pixels before the stroke
    C_Image* targetAlpha = nullptr;     // their weights (8-bit)
    int alphaMode = 0;                  // value 4: coverage limited by the alpha and the clip mask
    C_Image* selectionClip = nullptr;   // coverage only inside it
    POINT selectionClipOffset{0, 0};    // its top-left in the stroke images
    C_Image* clipMask = nullptr;
    POINT clipMaskOffset{0, 0};
};

// What the tool settings give one stroke.
struct BrushStrokeSettings {
    int paintMode = 0;  // the paint numbering of the blend modes
    BYTE opacity = 255;
    int brushSize = 0;
    BOOL buildInk = FALSE;  // the airbrush builds ink while held
    int pictureMode = 0;    // 0 computed tip, 1 one picture, 2 picture and colour picture
    C_FillStyle fillStyle;
    C_GradientStops* colorStops = nullptr;
    C_GradientStops* opacityStops = nullptr;
    C_Image* texture = nullptr;
    C_Image* pattern = nullptr;
    C_Image* patternMask = nullptr;
    PixelBuffer* pickUp = nullptr;  // the dab source's two scratch buffers
    PixelBuffer* pickUpSecond = nullptr;
    BOOL foreground = TRUE;  // painting with the foreground colour
    int strokeOption = 0;    // non-zero: the colour follows the coverage through the gradient
};

// A colour replacer's record owned where its definition is not included.
struct ColorRangeDeleter {
    void operator()(C_ColorRange* range) const;
};
using ColorRangePtr = std::unique_ptr<C_ColorRange, ColorRangeDeleter>;
// A cleared record; null when memory runs out.
ColorRangePtr NewColorRange();

class C_BrushRenderer {
public:
    // Prepares a brush-type stroke; FALSE when the stroke images do not fit
    // (its dabs then paint nothing).
    BOOL Setup(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets);
    // The same for the Pencil's colour replacer: only pixels within the
    // tolerance of the replaced colour (match mode 0..3) are painted.
    BOOL SetupReplacer(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets, int tolerance,
                       int matchMode, C_ColorRange* replacer);
    // The same for the clone tool, copying from the source image (and its alpha).
    BOOL SetupClone(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets, C_Image* source,
                    C_Image* sourceAlpha);
    // One dab centred on (x, y) of the stroke images: the dab's tip (8-bit)
    // and, in picture mode 2, its colour picture; intensity 255 paints the
    // stroke's colour, 0 the other drawing colour; opacity 0..255 scales the
    // coverage. Paint mode 25 smudges.
    void Stamp(int x, int y, int size, const C_Image* dab, const C_Image* dabPicture, int intensity,
               int opacity);
    // One clone dab copying the source around (sourceX, sourceY).
    void StampClone(int x, int y, int sourceX, int sourceY, int size, const C_Image* dab,
                    const C_Image* dabPicture, int opacity);
    // The colour under the point (clamped to the image) becomes the one the replacer replaces.
    void SampleColorAt(int x, int y);

    BOOL IsReady() const { return m_ready; }
    int GetPaintMode() const { return m_paintMode; }
    int GetEngineKind() const { return m_engineKind; }

    // The engine kind for a paint mode: the modes the session's commit applies
    // (normal, dissolve and the blend-table modes) paint plainly.
    static int EngineKindOf(int paintMode);

private:
    // Takes the stroke's images and kind and fills the engine's setup of the
    // stroke; false (not ready) when the stroke images are missing.
    bool Begin(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
               BrushStrokeSetup& setup);

    C_Image* m_pImage = nullptr;  // the stroke colour image
    BOOL m_ready = FALSE;
    int m_paintMode = 0;
    int m_engineKind = 0;
    BOOL m_foreground = TRUE;
};
