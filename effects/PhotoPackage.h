#pragma once
// Photo Package: prints of one picture laid out on an 8 x 10 inch page in one
// of eleven fixed layouts of standard print sizes, rendered as a new image at
// a chosen resolution. The page is a grid of 4 columns and 4 rows; lengths on
// it are thousandths of an inch. The dialog's schematic preview maps the same
// entries onto its bitmap. Any thread, nothing shared.

#include "image/Buttonize.h"
#include "platform/Win32Types.h"

class C_GradientModel;
class C_Image;

constexpr int kPhotoPackageLayoutCount = 11;
constexpr int kPhotoPackageMaxEntries = 16;
constexpr int kPhotoPackagePageWidth = 8000;
constexpr int kPhotoPackagePageHeight = 10000;
constexpr int kPhotoPackageColumnWidth = 2000;
constexpr int kPhotoPackageRowHeight = 2500;
// The resolution a page is rendered at unless the user chose another (dpi).
constexpr int kPhotoPackageDefaultResolution = 72;

// A print in the grid: its cell's top-left column and row and its size type
// (1: 5 x 7 in an 8 x 5 cell, 2: 4 x 5, 3: 2.5 x 3.5 in a 4 x 2.5 cell, 4:
// 2 x 2.5), each print shrunk by a white border and centred in its cell.
struct PhotoPackageEntry {
    int column;
    int row;
    int sizeType;
};

struct PhotoPackageLayout {
    int count;
    PhotoPackageEntry entries[kPhotoPackageMaxEntries];
};

// The layouts in the order of the dialog's combo box.
extern const PhotoPackageLayout kPhotoPackageLayouts[kPhotoPackageLayoutCount];

// An index held to 0..10.
int ClampPhotoPackageLayout(int index);

// The entry's cell and print rectangles on a width x height target (the page
// image or the preview bitmap), by integer arithmetic.
struct PhotoPackagePlace {
    RECT cell;
    RECT print;
};
PhotoPackagePlace GetPhotoPackagePlace(const PhotoPackageEntry& entry, int width, int height);

// What the main frame keeps for buttonized prints: its Buttonize record and
// its gradient store (count records, observed; none when empty).
struct PhotoPackageButtonize {
    ButtonizeSettings options;
    const C_GradientModel* gradients = nullptr;
    int count = 0;
};

// Replaces the image's pixels by a 24-bit white page of (8 x resolution) x
// (10 x resolution) pixels holding the layout's prints of it: each composed
// to its print's size with the picture turned to the print's orientation,
// scaled up only with enlarge, cut to the print's proportions with crop, and
// given the frame's Buttonize border when buttonize is not null (the record's
// gradient, or the first one when its index is outside the store). Entries
// in a row of one size type share one composed print. A layout index outside
// 0..10 is held to it. FALSE, with the image unchanged, for an empty image, a
// resolution below 1, or when memory runs out.
BOOL RenderPhotoPackage(C_Image& image, int layoutIndex, int resolution, BOOL enlarge, BOOL crop,
                        const PhotoPackageButtonize* buttonize);
