/*
 * Drives one brush stroke from start to undo step. Begin opens the image's paint session,
 * SetUpDabs hands that session's images to the renderer, StrokeTo walks each pointer segment and
 * stamps dabs through PaintDab, and End pushes the undo record and then writes the stroke into the
 * image. The calls must come in that order, since the later steps rely on the session and dab
 * source set by Begin. StrokeTo gathers in m_dirty the area that End records and writes.
 */
#include "document/PaintStrokeController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/LayeredImage.h"
#include "document/PaintSession.h"
#include "image/Image.h"
#include "image/PaintModes.h"
#include "image/PixelBuffer.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// The rectangle of two points, right and bottom exclusive; a segment drawn
// leftwards or upwards keeps its start pixel inside.
RECT SegmentRect(POINT first, POINT second) {
    // Going from (10,5) to (4,5) gives left 4 and right 11, but top and bottom are both 5. A
    // straight or unmoved segment is therefore empty until StrokeTo grows it.
    RECT r{std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
           std::max(first.y, second.y)};
    if (second.x < first.x)
        ++r.right;
    if (second.y < first.y)
        ++r.bottom;
    return r;
}

}  // namespace

BOOL C_PaintStrokeController::Begin(C_LayeredImage& image, CWnd* window, PaintStrokeKind kind, int labelId,
                                    const PaintStrokeSettings& settings, C_StrokeDabSource& dabs) {
    m_active = FALSE;
    m_pImage = &image;
    m_pDabs = &dabs;
    m_kind = kind;
    m_labelId = labelId;
    m_settings = settings;
    // Ink build-up stays an airbrush property, whatever the tool options passed in.
    if (kind != PaintStrokeKind::kAirbrush)
        m_settings.brush.buildInk = FALSE;
    m_clone = {};
    m_dirtyValid = FALSE;
    // The session keeps a pointer to this copy, not to the caller's settings, so the controller
    // must stay in place while the stroke runs. A zero mode passes null, which the session reads
    // as not erasing.
    m_eraserMode = settings.eraserMode;
    dabs.ResetBrushForStroke();
    if (!image.BeginPaintStroke(window, m_settings.brush.paintMode, m_settings.brush.opacity,
                                m_settings.wetEdges, FALSE, m_eraserMode ? &m_eraserMode : nullptr))
        return FALSE;
    m_active = TRUE;
    return TRUE;
}

BOOL C_PaintStrokeController::SetUpDabs(POINT at, const PaintStrokeClone& clone) {
    C_PaintSession* session = m_pImage ? m_pImage->GetPaintSession() : nullptr;
    if (!m_active || !session)
        return FALSE;
    m_clone = clone;
    C_Image* target = session->GetTarget();
    PixelBuffer* pickUpSecond = nullptr;
    PixelBuffer* pickUp = target ? m_pDabs->GetScratchImage(*target, pickUpSecond) : nullptr;
    // Smudging starts from the pixels under the brush.
    if (m_kind != PaintStrokeKind::kReplacer && m_kind != PaintStrokeKind::kClone &&
        m_settings.brush.paintMode == kPaintModeSmudge && target) {
        // The pick-up is centred on the brush: size 20 at (100,50) reads from (90,40).
        const int half = m_settings.brush.brushSize / 2;
        if (pickUp)
            pickUp->CopyImageRect(*target, 0, 0, at.x - half, at.y - half);
        if (pickUpSecond && pickUpSecond->IsValid())
            pickUpSecond->CopyImageRect(*target, 0, 0, at.x - half, at.y - half);
    }

    // The scratch buffers go into a local copy, so m_settings never holds pointers to them.
    BrushStrokeSettings settings = m_settings.brush;
    settings.pickUp = pickUp;
    settings.pickUpSecond = pickUpSecond;
    BrushStrokeTargets targets;
    targets.strokeColor = &session->GetStrokeColorImage();
    targets.strokeCoverage = &session->GetStrokeCoverageImage();
    targets.target = target;
    targets.targetAlpha = session->GetTargetAlpha();
    targets.alphaMode = session->GetAlphaMode();
    targets.selectionClip = session->GetSelectionClip();
    targets.selectionClipOffset = session->GetSelectionClipOffset();
    targets.clipMask = session->GetClipMask();
    targets.clipMaskOffset = session->GetClipMaskOffset();
    switch (m_kind) {
        case PaintStrokeKind::kReplacer:
            return m_renderer.SetupReplacer(settings, targets, m_settings.tolerance, m_settings.matchMode,
                                            m_settings.replacer);
        case PaintStrokeKind::kClone:
            return m_renderer.SetupClone(settings, targets, clone.source, nullptr);
        default:
            return m_renderer.Setup(settings, targets);
    }
}

RECT C_PaintStrokeController::StrokeTo(POINT from, POINT& to, BOOL force) {
    int spacing = 1;
    // The walk needs the original goal, because each dab placed overwrites `to`.
    const POINT end = to;
    if (!m_pDabs) {
        // No stroke began: nothing to place.
    } else if (!m_pDabs->GetCurrentBrushSpacing(spacing)) {
        PaintDab(end);
    } else if (SamePoint(from, end)) {
        if (force) {
            PaintDab(end);
            m_lastDab = end;
        }
    } else {
        // Dabs wherever the distance from the last one reaches the spacing,
        // asked again before each test so it follows the pen pressure.
        auto test = [&](POINT p) {
            // With spacing 5 and the last dab at (0,0), a segment from (0,0) to (12,0) places dabs
            // at x 5 and 10. `to` becomes (10,0), and the 2 pixels left over count towards the
            // next dab.
            m_pDabs->GetCurrentBrushSpacing(spacing);
            const double dx = double(p.x) - m_lastDab.x, dy = double(p.y) - m_lastDab.y;
            // The minimum of 1 keeps a zero spacing from stamping again on the last dab's own
            // point.
            if (std::sqrt(dx * dx + dy * dy) >= std::max(spacing, 1)) {
                PaintDab(p);
                m_lastDab = p;
                to = p;
            }
        };
        const long adx = std::labs(long(end.x) - from.x), ady = std::labs(long(end.y) - from.y);
        const int sx = end.x > from.x ? 1 : -1, sy = end.y > from.y ? 1 : -1;
        // The walk moves one axis at a time, steered by the sign of error: (0,0) to (2,1) passes
        // (1,0) and (1,1). A vertical segment starts at -1 and stays there, as adx adds nothing;
        // starting at 0 it would step sideways and miss the end.
        long error = adx == 0 ? -1 : 0;
        POINT p = from;
        while (!SamePoint(p, end)) {
            test(p);
            if (error < 0) {
                error += adx;
                p.y += sy;
            } else {
                p.x += sx;
                error -= ady;
            }
        }
        test(end);
    }
    RECT segment = SegmentRect(from, to);
    // Half the brush plus one pixel for odd sizes and the exclusive edges: size 20 grows each side
    // by 11.
    const int grow = m_settings.brush.brushSize / 2 + 1;
    segment = {segment.left - grow, segment.top - grow, segment.right + grow, segment.bottom + grow};
    // The first segment replaces m_dirty, which may still hold the previous stroke's area; later
    // ones widen it.
    m_dirty = m_dirtyValid
                  ? RECT{std::min(m_dirty.left, segment.left), std::min(m_dirty.top, segment.top),
                         std::max(m_dirty.right, segment.right), std::max(m_dirty.bottom, segment.bottom)}
                  : segment;
    m_dirtyValid = TRUE;
    return segment;
}

// Leaves m_lastDab alone; StrokeTo updates it where spacing matters.
void C_PaintStrokeController::PaintDab(POINT at) {
    int size = 0;
    C_Image* picture = nullptr;
    C_Image* dab = m_pDabs->NextCurrentBrushDab(size, &picture);
    const int opacity = m_pDabs->GetDabOpacity() & 0xFF;
    if (m_kind == PaintStrokeKind::kReplacer && m_settings.replacerSample)
        m_renderer.SampleColorAt(at.x, at.y);
    if (m_kind == PaintStrokeKind::kClone) {
        // An unfixed source moves with the brush: source point (200,100), start (50,50) and a dab
        // at (60,55) copy from (210,105).
        const POINT source = m_clone.fixed ? m_clone.sourcePoint
                                           : POINT{m_clone.sourcePoint.x + at.x - m_clone.start.x,
                                                   m_clone.sourcePoint.y + at.y - m_clone.start.y};
        m_renderer.StampClone(at.x, at.y, source.x, source.y, size, dab, picture, opacity);
        return;
    }
    // Painting without the foreground flag inverts the intensity, so 40 becomes 215.
    const int intensity = m_pDabs->GetPaintIntensity();
    m_renderer.Stamp(at.x, at.y, size, dab, picture,
                     m_settings.brush.foreground ? intensity : 255 - intensity, opacity);
}

// Target and eraser suffix are read from the session, so End asks for the label before the session
// ends. Without a session the target falls back to the image.
std::string C_PaintStrokeController::GetUndoLabel() const {
    C_PaintSession* session = m_pImage ? m_pImage->GetPaintSession() : nullptr;
    const int kind = session ? session->GetTargetKind() : kPaintTargetLayer;
    const UINT target = kind == kPaintTargetSelection ? IDS_SELECTION
                        : kind == kPaintTargetMask    ? IDS_MASK
                                                      : IDS_IMAGE;
    std::string label = LoadStr(UINT(m_labelId)) + " on " + LoadStr(target);
    if (session && session->IsEraser())
        label += " (" + LoadStr(IDS_ERASER_MODE) + ")";
    return label;
}

C_PaintStrokeController::Ended C_PaintStrokeController::End() {
    C_PaintSession* session = m_pImage ? m_pImage->GetPaintSession() : nullptr;
    const BOOL active = m_active;
    // Cleared before any exit, so a second End returns kNoStroke.
    m_active = FALSE;
    if (!active || !session || !session->IsActive())
        return Ended::kNoStroke;
    m_pImage->SetUndoLabelText(GetUndoLabel(), m_labelId);
    // The record must be pushed while the target still has its old pixels, so the stroke is
    // written only afterwards. If the push fails, the session ends with the target unchanged.
    if (!m_pImage->PushUndoPaintStroke(m_dirty, nullptr)) {
        m_pImage->EndPaintSession();
        return Ended::kOutOfMemory;
    }
    m_pImage->PaintStrokeRect(m_dirty);
    return Ended::kRecorded;
}
