/*
 * Builds a page of repeated prints of one picture from a fixed table of layouts. The renderer
 * sizes a blank page from the resolution, turns each table entry into pixel rectangles, composes
 * the picture at the print's size and copies the result into place. Page, composed print and
 * gradient lists are all locals, and the source image is read until the last print is done, then
 * takes over the finished page. The rectangle arithmetic depends only on the target's width and
 * height, so any target size gives the same arrangement.
 */
#include "effects/PhotoPackage.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "image/Gradient.h"
#include "image/Image.h"
#include "paint/GradientModel.h"

namespace photopackage {

// Cell and print sizes of the size types 1..4, thousandths of an inch.
struct SizeType {
    int cellWidth;
    int cellHeight;
    int printWidth;
    int printHeight;
};

// A cell exceeds its print by at least 240 in both directions, which leaves a border of 120 or
// more per side once the print is centred.
constexpr SizeType kSizeTypes[] = {
    {8000, 5000, 6760, 4760},
    {4000, 5000, 3760, 4760},
    {4000, 2500, 3260, 2260},
    {2000, 2500, 1760, 2260},
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Types count from 1, hence the subtraction; a type outside 1..4 gets the nearest row instead of
// reading past the table.
const SizeType& SizeOf(int type) {
    return kSizeTypes[std::clamp(type, 1, 4) - 1];
}

// The product is formed in 64 bits because a length above 214748 times 10000 no longer fits an
// int. The quotient is truncated.
int Scale(int length, int thousandths, int whole) {
    return static_cast<int>(static_cast<std::int64_t>(length) * thousandths / whole);
}

}  // namespace photopackage

// Types 1 to 4 span 4 x 2, 2 x 2, 2 x 1 and 1 x 1 grid cells, and each layout covers all 16
// without overlap. Entries of one type stand together, which lets the renderer compose once per
// type.
const PhotoPackageLayout kPhotoPackageLayouts[kPhotoPackageLayoutCount] = {
    {2, {{0, 0, 1}, {0, 2, 1}}},
    {5, {{0, 0, 1}, {0, 2, 3}, {2, 2, 3}, {0, 3, 3}, {2, 3, 3}}},
    {7, {{0, 0, 1}, {0, 2, 3}, {0, 3, 3}, {2, 2, 4}, {3, 2, 4}, {2, 3, 4}, {3, 3, 4}}},
    {9, {{0, 0, 1}, {0, 2, 4}, {1, 2, 4}, {0, 3, 4}, {1, 3, 4}, {2, 2, 4}, {3, 2, 4}, {2, 3, 4}, {3, 3, 4}}},
    {4, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
    {6, {{0, 0, 2}, {0, 2, 2}, {2, 0, 3}, {2, 1, 3}, {2, 2, 3}, {2, 3, 3}}},
    {8, {{0, 0, 2}, {0, 2, 2}, {2, 0, 3}, {2, 1, 3}, {2, 2, 4}, {3, 2, 4}, {2, 3, 4}, {3, 3, 4}}},
    {10,
     {{0, 0, 2},
      {0, 2, 2},
      {2, 0, 4},
      {3, 0, 4},
      {2, 1, 4},
      {3, 1, 4},
      {2, 2, 4},
      {3, 2, 4},
      {2, 3, 4},
      {3, 3, 4}}},
    {8, {{0, 0, 3}, {2, 0, 3}, {0, 1, 3}, {2, 1, 3}, {0, 2, 3}, {2, 2, 3}, {0, 3, 3}, {2, 3, 3}}},
    {12,
     {{0, 0, 3},
      {2, 0, 3},
      {0, 1, 3},
      {2, 1, 3},
      {0, 2, 4},
      {1, 2, 4},
      {2, 2, 4},
      {3, 2, 4},
      {0, 3, 4},
      {1, 3, 4},
      {2, 3, 4},
      {3, 3, 4}}},
    {16,
     {{0, 0, 4},
      {1, 0, 4},
      {2, 0, 4},
      {3, 0, 4},
      {0, 1, 4},
      {1, 1, 4},
      {2, 1, 4},
      {3, 1, 4},
      {0, 2, 4},
      {1, 2, 4},
      {2, 2, 4},
      {3, 2, 4},
      {0, 3, 4},
      {1, 3, 4},
      {2, 3, 4},
      {3, 3, 4}}},
};

int ClampPhotoPackageLayout(int index) {
    return std::clamp(index, 0, kPhotoPackageLayoutCount - 1);
}

// On a 576 x 720 target the entry {0, 2, 1} has its cell at (0, 360), 576 x 360. The print is 486
// x 342 after truncation and starts at (45, 369).
PhotoPackagePlace GetPhotoPackagePlace(const PhotoPackageEntry& entry, int width, int height) {
    using photopackage::Scale;
    const photopackage::SizeType& size = photopackage::SizeOf(entry.sizeType);
    const int left = Scale(width, entry.column * kPhotoPackageColumnWidth, kPhotoPackagePageWidth);
    const int top = Scale(height, entry.row * kPhotoPackageRowHeight, kPhotoPackagePageHeight);
    const int cellWidth = Scale(width, size.cellWidth, kPhotoPackagePageWidth);
    const int cellHeight = Scale(height, size.cellHeight, kPhotoPackagePageHeight);
    // Taken from the size type and not from differences of rounded edges, so prints of one type
    // match in size wherever they stand.
    const int printWidth = Scale(width, size.printWidth, kPhotoPackagePageWidth);
    const int printHeight = Scale(height, size.printHeight, kPhotoPackagePageHeight);
    const int printLeft = left + (cellWidth - printWidth) / 2;
    const int printTop = top + (cellHeight - printHeight) / 2;
    return {RECT{left, top, left + cellWidth, top + cellHeight},
            RECT{printLeft, printTop, printLeft + printWidth, printTop + printHeight}};
}

BOOL RenderPhotoPackage(C_Image& image, int layoutIndex, int resolution, BOOL enlarge, BOOL crop,
                        const PhotoPackageButtonize* buttonize) {
    if (!image.IsValid() || resolution < 1)
        return FALSE;
    const std::int64_t pageWidth = static_cast<std::int64_t>(resolution) * kPhotoPackagePageWidth / 1000;
    const std::int64_t pageHeight = static_cast<std::int64_t>(resolution) * kPhotoPackagePageHeight / 1000;
    // The height is the larger side, so this check covers the width too.
    if (pageHeight > INT_MAX)
        return FALSE;
    const int width = static_cast<int>(pageWidth), height = static_cast<int>(pageHeight);
    C_Image page;
    if (!page.Create(width, height, true, nullptr, 0))
        return FALSE;
    page.SetForegroundColor(photopackage::kWhite);
    page.FillWithDrawingColor(0);

    // The composer may rebuild the lists it is given, so it gets copies.
    ButtonizeSettings options;
    C_GradientStops colorStops, opacityStops;
    C_GradientStops* colorList = nullptr;
    C_GradientStops* opacityList = nullptr;
    if (buttonize != nullptr) {
        options = buttonize->options;
        if (buttonize->gradients != nullptr && buttonize->count > 0) {
            const int index = options.gradientIndex >= 0 && options.gradientIndex < buttonize->count
                                  ? options.gradientIndex
                                  : 0;
            colorStops.Copy(buttonize->gradients[index].colorStops);
            opacityStops.Copy(buttonize->gradients[index].opacityStops);
            colorList = &colorStops;
            opacityList = &opacityStops;
        }
    }

    const PhotoPackageLayout& layout = kPhotoPackageLayouts[ClampPhotoPackageLayout(layoutIndex)];
    C_Image print;
    // No layout entry in use has type 0, so the first one always composes.
    int composedType = 0;
    for (int i = 0; i < layout.count; ++i) {
        const PhotoPackageEntry& entry = layout.entries[i];
        const RECT place = GetPhotoPackagePlace(entry, width, height).print;
        const int printWidth = place.right - place.left, printHeight = place.bottom - place.top;
        // Every print of one size type has one size: a run of them shares its print.
        if (entry.sizeType != composedType) {
            if (!print.ComposeFitted(image, photopackage::kWhite, printWidth, printHeight, TRUE, enlarge,
                                     crop, buttonize != nullptr ? &options : nullptr, nullptr, colorList,
                                     opacityList))
                return FALSE;
            composedType = entry.sizeType;
        }
        page.CopyRectFrom(place.left, place.top, printWidth, printHeight, print, 0, 0);
    }
    // Done last, since every print is composed from the image and an earlier failure must leave it
    // as it was.
    image.Attach(page);
    return TRUE;
}
