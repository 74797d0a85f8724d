#pragma once
// C_PaintStrokeController: one stroke of a brush-type tool (brush, airbrush,
// pencil, colour replacer, clone) on a layered image. It begins the image's
// paint session with the stroke's settings, sets the brush renderer up over
// the session's images, places the dabs along the pointer's path at the
// brush spacing, and ends the stroke as one undo step under its label. The
// view hands it one settings value per stroke and the pointer's points; the
// dab tips, spacing and pressure come from a C_StrokeDabSource (the main
// frame's brush), asked as each dab is placed so they follow the pen.
//
// One controller per view: the last dab's point outlives a stroke, so a
// stroke that continues the last one keeps its spacing. It observes the
// image and the source given to Begin; they must outlive the stroke.
// User-interface thread only.

#include <string>

#include "paint/BrushRenderer.h"
#include "platform/Win32Types.h"

class CWnd;
class C_Image;
class C_LayeredImage;
class PixelBuffer;
struct C_ColorRange;

// The tools whose strokes the controller paints.
enum class PaintStrokeKind { kBrush, kAirbrush, kPencil, kReplacer, kClone };

// What the tool options give one stroke, filled once as it begins: the
// brush renderer's settings (its scratch buffers are the dab source's, set
// by the controller) and what the paint session and the colour replacer take.
struct PaintStrokeSettings {
    BrushStrokeSettings brush;
    BOOL wetEdges = FALSE;
    int eraserMode = 0;  // non-zero: the stroke erases
    // The colour replacer's.
    int tolerance = 0;
    int matchMode = 0;
    C_ColorRange* replacer = nullptr;
    BOOL replacerSample = FALSE;  // each dab samples the colour it replaces
};

// Where a clone stroke copies from: the source image, and the source point
// that lies under the stroke's start point (fixed: every dab copies around
// the source point itself).
struct PaintStrokeClone {
    C_Image* source = nullptr;
    POINT sourcePoint{0, 0};
    POINT start{0, 0};
    BOOL fixed = FALSE;
};

// What a running stroke asks of the brush as it goes.
class C_StrokeDabSource {
public:
    virtual ~C_StrokeDabSource() = default;
    // The brush's dab images are made afresh for the stroke.
    virtual void ResetBrushForStroke() = 0;
    // The two scratch buffers for the image's depth (null: none).
    virtual PixelBuffer* GetScratchImage(const C_Image& image, PixelBuffer*& second) = 0;
    // The spacing-on flag; distance at least 1.
    virtual BOOL GetCurrentBrushSpacing(int& distance) = 0;
    // The next dab's tip (8-bit) and size; picture: its colour picture or null.
    virtual C_Image* NextCurrentBrushDab(int& size, C_Image** picture) = 0;
    // The next dab's opacity (low byte) and the foreground colour's intensity.
    virtual int GetDabOpacity() = 0;
    virtual int GetPaintIntensity() = 0;
};

class C_PaintStrokeController {
public:
    // How the end of a stroke went.
    enum class Ended { kNoStroke, kRecorded, kOutOfMemory };

    // Begins the image's paint session for a stroke of the kind that ends
    // under the label (a string id). FALSE when the session could not begin
    // (out of memory); nothing is painted then.
    BOOL Begin(C_LayeredImage& image, CWnd* window, PaintStrokeKind kind, int labelId,
               const PaintStrokeSettings& settings, C_StrokeDabSource& dabs);
    // Sets the renderer up with the stroke's first point (target
    // coordinates; smudging picks up the pixels under the brush there) and,
    // for a clone stroke, its source. FALSE when the stroke images do not
    // fit; its dabs then paint nothing.
    BOOL SetUpDabs(POINT at, const PaintStrokeClone& clone = {});
    // Places dabs from one target point towards another wherever the
    // distance from the last dab reaches the spacing (without spacing one
    // dab at the end; an unmoved point only when forced). `to` becomes the
    // last dab placed (unchanged when none was). Returns the segment's
    // rectangle in target coordinates, grown by the brush's radius.
    RECT StrokeTo(POINT from, POINT& to, BOOL force);
    // Records the stroke as one undo step under its label and writes it into
    // the image. Out of memory the session ends without a change.
    Ended End();

    BOOL IsActive() const { return m_active; }
    // The union of the stroke's segments (target coordinates).
    RECT GetDirtyRect() const { return m_dirty; }
    // "<label> on <Image|Selection|Mask>", with " (<eraser mode>)" when erasing.
    std::string GetUndoLabel() const;
    const C_BrushRenderer& GetRenderer() const { return m_renderer; }

private:
    void PaintDab(POINT at);

    C_LayeredImage* m_pImage = nullptr;
    C_StrokeDabSource* m_pDabs = nullptr;
    PaintStrokeKind m_kind = PaintStrokeKind::kBrush;
    int m_labelId = 0;
    PaintStrokeSettings m_settings;
    PaintStrokeClone m_clone;
    int m_eraserMode = 0;  // the session's eraser token points here
    BOOL m_active = FALSE;
    POINT m_lastDab{0, 0};
    RECT m_dirty{0, 0, 0, 0};
    BOOL m_dirtyValid = FALSE;
    C_BrushRenderer m_renderer;
};
