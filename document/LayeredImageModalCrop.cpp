// The Advanced Crop tool's results on the document: crop to its frame,
// redimension to it, a print area from it, and the crop to a print area that
// shares the rotated crop.

#include <cmath>
#include <limits>
#include <memory>

#include "document/LayeredImage.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// Turns a quad, read from the Advanced Crop tool or kept in a print area, into a crop, a
// redimension or a new print area. The first corner is the origin of the result, and the sides
// leading from it give width and height. An upright, unmirrored frame goes to CropToRect; a
// rotated or mirrored one goes to RotatedCropToOrigin, which redraws the image, alpha and mask of
// a layer from its stored undo state.
constexpr int kPrintAreaNameLength = 40;

// A truncated distance plus one; a distance too large for an int gives 1.
int SideLength(POINT a, POINT b) {
    // The first operand is widened before the subtraction, so corners far apart cannot overflow an
    // int. Corners (10,10) and (40,50) lie 50 apart and give 51, which counts both end pixels.
    const double distance = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    // The strict comparison leaves room for the added one: the largest truncated value is one
    // below the int maximum.
    if (!(distance < static_cast<double>(std::numeric_limits<int>::max())))
        return 1;
    return static_cast<int>(distance) + 1;
}

// The stored image rotated and mirrored about origin (in the stored image's
// own coordinates) into a new image of the stored format at the new size.
bool RotatedInto(C_Image& target, const C_Image& stored, POINT origin, double angle, int xSign, int ySign,
                 int width, int height) {
    // A layer may have no alpha or mask. An invalid source then empties the target and counts as
    // success, so the crop goes on.
    if (!stored.IsValid()) {
        target.Free();
        return true;
    }
    const SIZE size{width, height};
    if (!target.CreateCompatible(stored, &size))
        return false;
    return target.RotateFrom(stored, origin.x, origin.y, angle, xSign, ySign, 0) != 0;
}

}  // namespace

BOOL C_LayeredImage::RotatedCropToOrigin(POINT origin, double angle, int xSign, int ySign, int width,
                                         int height) {
    return ChangeWholeDocument(
        IDS_LABEL_IMAGE_CROP, width, height, [&](C_ImageLayer& layer, C_UndoLayerState& stored) -> BOOL {
            // The crop origin is in document coordinates, while RotateFrom wants it relative to
            // the source. With the origin at (100,80) and a layer at (30,20), the image turns
            // about (70,60). The mask has its own offset and so its own point.
            const POINT atImage{origin.x - stored.position.x, origin.y - stored.position.y};
            const POINT atMask{origin.x - stored.maskOffset.x, origin.y - stored.maskOffset.y};
            if (!RotatedInto(*layer.GetImage(), stored.image, atImage, angle, xSign, ySign, width, height) ||
                !RotatedInto(*layer.GetAlphaImage(), stored.alpha, atImage, angle, xSign, ySign, width,
                             height) ||
                !RotatedInto(*layer.GetMaskImage(), stored.mask, atMask, angle, xSign, ySign, width, height))
                return FALSE;
            // The new images start at the crop origin and have the full new size, so the old
            // offsets no longer apply.
            layer.SetPosition(0, 0);
            layer.SetMaskOffset({0, 0});
            return TRUE;
        });
}

BOOL C_LayeredImage::ApplyAdvancedCrop() {
    C_QuadToolLink* quad = m_pAdvancedCrop ? m_pAdvancedCrop->GetQuadLink() : nullptr;
    if (!quad)
        return FALSE;
    TransformQuad corners;
    quad->GetCorners(corners);
    // The even entries of the quad are its corners. Corner 0 to corner 2 gives the width, corner 0
    // to corner 6 the height.
    const POINT c0 = corners.p[0], c1 = corners.p[2], c3 = corners.p[6];
    const int width = SideLength(c0, c1), height = SideLength(c0, c3);
    NumericTransform numeric;
    quad->GetNumericTransform(numeric);
    const int xSign = numeric.scaleX < 0 ? -1 : 1, ySign = numeric.scaleY < 0 ? -1 : 1;
    // An upright frame needs no resampling. With c0 at (10,10) and c1 at (109,10) the width is 100
    // and the right edge 110, one past the last pixel.
    if (numeric.rotation == 0 && xSign > 0 && ySign > 0)
        return CropToRect(RECT{c0.x, c0.y, c0.x + width, c0.y + height}, IDS_LABEL_IMAGE_CROP, FALSE);
    return RotatedCropToOrigin(c0, numeric.rotation, xSign, ySign, width, height);
}

BOOL C_LayeredImage::RedimensionToCropRect() {
    C_QuadToolLink* quad = m_pAdvancedCrop ? m_pAdvancedCrop->GetQuadLink() : nullptr;
    if (!quad)
        return FALSE;
    TransformQuad corners;
    quad->GetCorners(corners);
    const POINT four[4] = {corners.p[0], corners.p[2], corners.p[4], corners.p[6]};
    return RedimensionToQuad(four, IDS_LABEL_REDIMENSION_TO_CROP);
}

void C_LayeredImage::AddPrintAreaFromCropTool() {
    C_QuadToolLink* quad = m_pAdvancedCrop ? m_pAdvancedCrop->GetQuadLink() : nullptr;
    if (!quad)
        return;
    std::string name = LoadStr(IDS_NEW_PRINT_AREA);
    if (!GetLayeredImageHost().PromptItemName(IDS_NEW_PRINT_AREA_TITLE, name, kPrintAreaNameLength))
        return;
    TransformQuad corners;
    quad->GetCorners(corners);
    auto area = std::make_unique<C_PrintArea>();
    area->name = name;
    area->corners[0] = corners.p[0];
    area->corners[1] = corners.p[2];
    area->corners[2] = corners.p[4];
    area->corners[3] = corners.p[6];
    GetCanvasDimensions(area->canvasWidth, area->canvasHeight);
    // Until Add succeeds the unique_ptr owns the area and frees it on the early return; afterwards
    // the list owns it.
    if (!m_printAreas.Add(area.get())) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    area.release();
    SelectPrintArea(m_printAreas.GetCount() - 1);
    SetModified(TRUE);
}

void C_LayeredImage::CropToPrintArea(const C_PrintArea& area) {
    // A free-transform state made for this one measurement.
    C_ModalToolFactory* factory = GetModalToolFactory();
    std::unique_ptr<C_ModalToolState> tool(factory ? factory->CreateFreeTransformTool() : nullptr);
    C_QuadToolLink* quad = tool ? tool->GetQuadLink() : nullptr;
    // A missing factory, tool or quad ends here alike, before the document is touched.
    if (!quad) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    int xSign = 1, ySign = 1, width = 1, height = 1;
    double angle = 0;
    quad->GetSizeAndRotation(area.corners, xSign, ySign, width, height, angle);
    const POINT origin = area.corners[0];
    if (angle == 0 && xSign == 1 && ySign == 1) {
        CropToRect(RECT{origin.x, origin.y, origin.x + width, origin.y + height}, IDS_LABEL_IMAGE_CROP,
                   FALSE);
        return;
    }
    RotatedCropToOrigin(origin, angle, xSign, ySign, width, height);
}
