// The page arithmetic of the batch print.
#include "jobs/BatchPrintLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/Sizes.h"
#include "jobs/BatchPrintSettings.h"

namespace batch_print_layout {

// Truncated towards zero, at least 1, within int.
int PixelSize(double value) {
    // Written as a negated comparison so that NaN, which fails every ordering test, also gives 1.
    if (!(value >= 1.0))
        return 1;
    // Checked before the cast, since converting an out-of-range double to int is undefined.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Whether an image of sw x sh lies the other way than the box.
bool TurnedAgainst(int sw, int sh, int boxWidth, int boxHeight) {
    // A square counts as upright: 300 x 300 lies against a 200 x 100 box but not against a 100 x
    // 200 one.
    return (sh < sw) != (boxHeight < boxWidth);
}

}  // namespace batch_print_layout

BatchPrintPlacement PlaceBatchPrintImage(const BatchPrintSettings& settings, int width, int height,
                                         double resolution, const BatchPrintDevice& device) {
    using namespace batch_print_layout;
    // A file without a resolution (or a damaged one) prints at 72 ppi.
    const double r = resolution > 0.0 && std::isfinite(resolution) ? resolution : kBatchPrintFallbackPpi;
    // Metrics and image sides are raised to 1, so zero or negative input can't reach the
    // arithmetic below.
    const int lx = std::max(1, device.logPixelsX);
    const int ly = std::max(1, device.logPixelsY);
    const int pw = std::max(1, device.pageWidth);
    const int ph = std::max(1, device.pageHeight);
    width = std::max(1, width);
    height = std::max(1, height);

    BatchPrintPlacement place;
    // Pixels / ppi gives inches, times the device's dpi gives device pixels: 1800 pixels at 300
    // ppi on a 600 dpi printer print 3600 wide. Each axis uses its own dpi, which keeps the shape
    // right when the two differ.
    int sw = PixelSize(static_cast<double>(lx) * width / r);
    int sh = PixelSize(static_cast<double>(ly) * height / r);
    int bw = PixelSize(settings.GetFitWidth() * lx);
    int bh = PixelSize(settings.GetFitHeight() * ly);
    // The custom box can't exceed the page: 4800 x 6000 on a 4800 x 3000 page becomes 2400 x 3000.
    ShrinkToFit(bw, bh, pw, ph);

    // Must run before the fitting step, which works on the turned size. The pixel sides swap too,
    // because the enlarge test at the end compares them with turned print sizes.
    auto turn = [&] {
        place.rotate = true;
        std::swap(width, height);
        std::swap(sw, sh);
    };
    if (settings.scaling == 1) {
        // Page fitting turns on orientation alone. The other two modes also require that a side
        // overflows, so an image that already fits stays as it is.
        if (settings.autoRotate && TurnedAgainst(sw, sh, pw, ph))
            turn();
        FitSizeKeepAspect(sw, sh, pw, ph);
    } else if (settings.scaling == 2) {
        if (settings.autoRotate && TurnedAgainst(sw, sh, bw, bh) && (bw < sw || bh < sh))
            turn();
        FitSizeKeepAspect(sw, sh, bw, bh);
    } else {
        if (settings.autoRotate && TurnedAgainst(sw, sh, pw, ph) && (pw < sw || ph < sh))
            turn();
        ShrinkToFit(sw, sh, pw, ph);
    }
    place.printWidth = sw;
    place.printHeight = sh;
    if (settings.center) {
        place.x = (pw - sw) / 2;
        place.y = (ph - sh) / 2;
    }
    if (settings.resample >= 1 && settings.resample <= 3) {
        // For a printed width of 3600, resample 1, 2 and 3 give 1200, 1800 and 3600.
        const int divisor = 4 - settings.resample;  // 3, 2, 1
        place.enlargeWidth = std::max(1, sw / divisor);
        place.enlargeHeight = std::max(1, sh / divisor);
        // Both sides must be smaller than the target; an image that reaches it on either side is
        // sent as it is.
        place.enlarge = width < place.enlargeWidth && height < place.enlargeHeight;
    }
    return place;
}

// Here width and height are those of the image actually sent, after any turn or enlargement, since
// the scale is the printed size divided by them. The caller picks sourceY for each row.
std::vector<BatchPrintTile> BatchPrintTileRow(int sourceY, int width, int height,
                                              const BatchPrintPlacement& placement) {
    std::vector<BatchPrintTile> row;
    // Also keeps the divisions below from dividing by zero.
    if (width < 1 || height < 1 || sourceY < 0 || sourceY >= height)
        return row;
    const double sx = static_cast<double>(placement.printWidth) / width;
    const double sy = static_cast<double>(placement.printHeight) / height;
    // Stepping 500 with tiles of 510 makes neighbours overlap by up to ten source pixels, which
    // helps cover a device pixel lost to truncation. A width of 1200 gives tiles at 0, 500 and
    // 1000, with widths 510, 510 and 200; at a scale of 2 they span 0 to 1020, 1000 to 2020 and
    // 2000 to 2400.
    for (int x = 0; x < width; x += kBatchPrintTileStep) {
        BatchPrintTile tile;
        tile.sourceX = x;
        tile.sourceY = sourceY;
        tile.sourceWidth = std::min(kBatchPrintTileSize, width - x);
        tile.sourceHeight = std::min(kBatchPrintTileSize, height - sourceY);
        const int left = placement.x + static_cast<int>(x * sx);
        const int top = placement.y + static_cast<int>(sourceY * sy);
        tile.destination = RECT{left, top, left + static_cast<int>(tile.sourceWidth * sx),
                                top + static_cast<int>(tile.sourceHeight * sy)};
        row.push_back(tile);
    }
    return row;
}
