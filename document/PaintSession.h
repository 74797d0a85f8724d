#pragma once
// C_PaintSession: the running paint stroke of a layered image. Begun by a
// painting tool of the view (C_LayeredImage::BeginPaintStroke), it chooses
// the image the stroke changes and holds the two stroke images the brush
// renderer paints into: a colour image (a copy of the target) and an 8-bit
// coverage image. While it runs it is the compositor's stroke preview; the
// stroke is written into the target by C_LayeredImage::PaintStrokeRect after
// the undo record was pushed. Embedded in its layered image; one thread.
//
// Bodies: PaintSession.cpp (begin, the stroke rule, preview, end). The
// wet-edges curve is the image core's shaping curve (GetShapingCurve).
// C_LayeredImage owns its session (made with the image).

#include <cstdint>

#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/Win32Types.h"

class CWnd;
class C_UndoSnapshot;

// What the stroke changes.
enum PaintTargetKind : std::int32_t {
    kPaintTargetLayer = 0,  // the layer's pixels or alpha
    kPaintTargetSelection = 1,
    kPaintTargetMask = 2,
};

// The target flags (exactly one is set while a stroke runs).
enum PaintTargetFlag : int {
    kPaintFlagLayerPixels = 0,
    kPaintFlagMask = 1,
    kPaintFlagLayerAlpha = 2,  // also the selection mask
    kPaintFlagMaskEraser = 3,
};

class C_PaintSession : public C_StrokePreview {
public:
    C_PaintSession();
    ~C_PaintSession() override;
    C_PaintSession(const C_PaintSession&) = delete;
    C_PaintSession& operator=(const C_PaintSession&) = delete;

    // C_StrokePreview: the compositor shows the running stroke.
    int GetTargetLayer() const override { return m_targetLayer; }
    void PreviewStrokeInTile(C_Image& pixels, C_Image& alpha, C_Image* mask, POINT origin, int step) override;

    BOOL IsActive() const { return m_active != 0; }
    CWnd* GetView() const { return m_pView; }
    int GetPaintMode() const { return m_paintMode; }
    BYTE GetOpacity() const { return m_opacity; }
    BOOL GetWetEdges() const { return m_wetEdges; }
    C_Image* GetTarget() const { return m_pTarget; }
    C_Image* GetTargetAlpha() const { return m_pTargetAlpha; }
    POINT GetTargetOrigin() const { return m_targetOrigin; }
    int GetAlphaMode() const { return m_alphaMode; }
    C_Image* GetSelectionClip() const { return m_pSelectionClip; }
    POINT GetSelectionClipOffset() const { return m_selectionClipOffset; }
    C_Image& GetStrokeColorImage() { return m_strokeColor; }
    C_Image& GetStrokeCoverageImage() { return m_strokeCoverage; }
    C_Image* GetClipMask() const { return m_pClipMask; }
    POINT GetClipMaskOffset() const { return m_clipMaskOffset; }
    int GetTargetKind() const { return m_targetKind; }
    // Non-null while the stroke paints in eraser mode.
    void* GetEraserMode() const { return m_pEraserMode; }
    BOOL IsEraser() const { return m_pEraserMode != nullptr; }
    BOOL HasTargetFlag(PaintTargetFlag flag) const { return m_targetFlags[flag] != 0; }
    BOOL IsMaskWithAlpha() const { return m_maskWithAlpha; }

    // Members, in the session's order (C_LayeredImage fills them in
    // BeginPaintStroke and empties them when the stroke ends).
    CWnd* m_pView = nullptr;
    std::int32_t m_paintMode = 0;
    BYTE m_opacity = 255;
    std::int32_t m_wetEdges = 0;
    C_Image* m_pTarget = nullptr;
    C_Image* m_pTargetAlpha = nullptr;
    POINT m_targetOrigin{0, 0};
    std::int32_t m_alphaMode = 0;
    C_Image* m_pSelectionClip = nullptr;
    POINT m_selectionClipOffset{0, 0};
    C_Image m_strokeColor;
    C_Image m_strokeCoverage;
    C_Image* m_pClipMask = nullptr;
    POINT m_clipMaskOffset{0, 0};
    std::int32_t m_targetKind = kPaintTargetLayer;
    C_Image m_scratchAlpha;
    void* m_pEraserMode = nullptr;
    std::int32_t m_active = 0;
    std::int32_t m_targetFlags[4] = {0, 0, 0, 0};
    std::int32_t m_maskWithAlpha = 0;
    std::int32_t m_targetLayer = 0;
    C_Image* m_pPreviewLayerAlpha = nullptr;
    // The layer paint record PushUndoPaintStroke pushed for this stroke
    // (owned by the undo manager): once the stroke is written it keeps only
    // what changed. Null otherwise.
    C_UndoSnapshot* m_pUndoRecord = nullptr;
};
