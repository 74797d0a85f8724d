// Image > Rotate: the floating selection, every layer about the canvas
// centre, or the active layer about its own centre.

#include "document/CanvasGeometry.h"
#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"
#include "image/Vector2.h"
#include "resources/ids/DocumentIds.h"

namespace {

// A rotated copy of the source (empty for an empty source). Grey images are
// coverage (alpha and masks): the corners the rotation uncovers are 0.
bool RotatedCopy(C_Image& target, const C_Image& source, double degrees, bool coverage) {
    if (!source.IsValid()) {
        target.Free();
        return true;
    }
    if (!target.Copy(&source))
        return false;
    if (coverage)
        target.SetBackgroundIndex(0);
    return target.Rotate(degrees) != 0;
}

// Where an image of the rotated size s lies once the centre of the stored
// one (at stored, of size before) is turned about the old canvas centre
// and carried to the new one.
POINT RotatedPlace(POINT stored, SIZE before, SIZE s, const Vector2& oldCenter, const Vector2& newCenter,
                   double radians) {
    Vector2 c(stored.x + before.cx / 2.0 - oldCenter.x, stored.y + before.cy / 2.0 - oldCenter.y);
    c.Rotate(radians);
    const Vector2 place(newCenter.x + c.x - s.cx / 2.0, newCenter.y + c.y - s.cy / 2.0);
    return place.Rounded().ToPoint();
}

}  // namespace

void C_LayeredImage::RotateByAngle(double degrees, BOOL allLayers) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (m_selectionState == kSelectionFloating) {
        if (!m_floatingPixels.IsValid() || !m_selectionMask.IsValid())
            return;
        C_Image pixels, mask;
        if (!RotatedCopy(pixels, m_floatingPixels, degrees, false) ||
            !RotatedCopy(mask, m_selectionMask, degrees, true)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        const SIZE old = SizeOf(m_floatingPixels);
        const SIZE size = SizeOf(pixels);
        ReplaceFloatingSelection(IDS_LABEL_SELECTION_ROTATE, pixels, mask, CentreShift(old, size));
        return;
    }

    if (allLayers || m_layers.GetCount() < 2) {
        int oldWidth = 0, oldHeight = 0;
        GetCanvasDimensions(oldWidth, oldHeight);
        // The rotated size depends only on the size: a grey stand-in of the
        // composite gives it at a third of the memory.
        C_Image probe;
        if (!probe.CreateGrey(oldWidth, oldHeight) || !probe.Rotate(degrees)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        const SIZE canvas = SizeOf(probe);
        probe.Free();
        const Vector2 oldCenter(oldWidth / 2.0, oldHeight / 2.0);
        const Vector2 newCenter(canvas.cx / 2.0, canvas.cy / 2.0);
        const double radians = DegreesToRadians(degrees);
        ChangeWholeDocument(IDS_LABEL_IMAGE_ROTATE, canvas.cx, canvas.cy,
                            [&](C_ImageLayer& layer, C_UndoLayerState& stored) -> BOOL {
                                C_Image& image = *layer.GetImage();
                                if (!RotatedCopy(image, stored.image, degrees, false) ||
                                    !RotatedCopy(*layer.GetAlphaImage(), stored.alpha, degrees, true) ||
                                    !RotatedCopy(*layer.GetMaskImage(), stored.mask, degrees, true))
                                    return FALSE;
                                const POINT p = RotatedPlace(stored.position, SizeOf(stored.image),
                                                             SizeOf(image), oldCenter, newCenter, radians);
                                layer.SetPosition(p.x, p.y);
                                if (stored.mask.IsValid())
                                    layer.SetMaskOffset(RotatedPlace(stored.maskOffset, SizeOf(stored.mask),
                                                                     SizeOf(*layer.GetMaskImage()), oldCenter,
                                                                     newCenter, radians));
                                else
                                    layer.SetMaskOffset(stored.maskOffset);
                                return layer.GrowToCanvas();
                            });
        return;
    }

    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    C_Image image, alpha, mask;
    if (!RotatedCopy(image, *layer->GetImage(), degrees, false) ||
        !RotatedCopy(alpha, *layer->GetAlphaImage(), degrees, true) ||
        !RotatedCopy(mask, *layer->GetMaskImage(), degrees, true)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    const POINT position = KeepCentre(layer->GetPosition(), SizeOf(*layer->GetImage()), SizeOf(image));
    POINT maskOffset = layer->GetMaskOffset();
    if (mask.IsValid())
        maskOffset = KeepCentre(maskOffset, SizeOf(*layer->GetMaskImage()), SizeOf(mask));
    ReplaceActiveLayerImages(IDS_LABEL_LAYER_ROTATE, image, alpha, mask, position, maskOffset);
}
