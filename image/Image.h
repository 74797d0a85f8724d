#pragma once
// C_Image: the one bitmap type of the program. 24-bit colour (blue, green,
// red), 8-bit palette, or 8-bit grey (a palette image of 256 grey entries;
// masks are grey images).
//
// An image owns one block of page memory laid out as a packed DIB: a 40-byte
// BITMAPINFOHEADER, a colour table of 256 RGBQUAD entries (always reserved,
// also for 24-bit images), then the rows, bottom row first, each padded to a
// multiple of 4 bytes. The block can be handed to drawing code as header plus
// bits without copying.
//
// Coordinates count from the top-left pixel although rows are stored
// bottom-up. An image is used by one thread at a time. Failures are reported
// by results, never thrown; a failed allocation leaves the image empty.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "image/ColorRangeMode.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/ImageRecords.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Object.h"
#include "platform/Win32Types.h"
#include "platform/gdi/Palette.h"

class CBitmap;
class CDC;
class CDrawDib;
class CFont;
class QWidget;
class PixelBuffer;
// What a free-transform record gives a render (the transform tools measure it).
struct TransformPlacement {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    int xSign = 1;
    int ySign = 1;
    double angle = 0;
};
class C_SelectionShape;
struct ButtonizeSettings;
struct FillStylePass;
// Glyph outlines and text masks (built in the objects library).
class C_CompoundPath;
class C_TextLayout;
class C_LineTextLayout;
struct C_UnitMatrix;
struct GLYPHMETRICS;
struct TEXTMETRIC;

// Sets the header size of the pixel block layout (40); called once at start-up
// before the first image is created.
void InitDibLayout();

class CBitmap;
class CDC;
// Offset of the colour table in a pixel block; the rows follow 1024 bytes later.
std::uint32_t GetDibHeaderSize();

class C_Image;

// The growth of an image to cover a rectangle (C_Image::ComputeGrowth,
// C_Image::GrowToCover).
struct ImageGrowth {
    SIZE newSize = {0, 0};
    POINT margin = {0, 0};  // where the old pixels go in the new image
    SIZE oldSize = {0, 0};
    BOOL changed = FALSE;
    POINT secondMargin = {0, 0};  // where the second image's old pixels went
};

// The pattern of C_Image::FillRotatedTiles: an 8-bit alpha of the pattern's
// size, when given, blends the pattern over the image. The images are only read.
struct RotatedTileFill {
    const C_Image* pattern = nullptr;
    const C_Image* alpha = nullptr;
    double angle = 0.0;     // degrees
    double scale = 1.0;     // 2 shows the pattern at twice its size
    BOOL centered = FALSE;  // rotate about the image's centre, else its top-left
    int originX = 0;
    int originY = 0;
};

struct C_ColorRange;
struct RegionSeed;
struct UserColorOperation;
class PixelBuffer;
struct PaletteSortSpec;
struct PaletteSortError;

// What one stroke of the painting engine starts from (C_Image::BeginBrushStroke):
// its kind and strength, the images it reads and limits itself by, and its
// fill. The images are observed and must outlive the stroke.
struct BrushStrokeSetup {
    int paintKind = 0;
    BYTE opacity = 255;
    int dissolve = 0;
    BOOL buildUp = FALSE;
    int tipMode = 1;
    C_Image* sourceImage = nullptr;  // the pixels before the stroke
    C_Image* sourceAlpha = nullptr;
    int flags = 0;
    PixelBuffer* snapshot = nullptr;
    PixelBuffer* smudgeBuffer = nullptr;
    C_Image* selectionMask = nullptr;
    POINT selectionOffset{0, 0};
    C_Image* accumulation = nullptr;  // 8-bit, this image's size
    C_Image* secondMask = nullptr;
    POINT secondOffset{0, 0};
    C_Image* texture = nullptr;
    C_Image* pattern = nullptr;
    C_Image* patternMask = nullptr;
    const C_FillStyle* fillStyle = nullptr;
    C_GradientStops* colorStops = nullptr;
    C_GradientStops* opacityStops = nullptr;
    BOOL colorByCoverage = FALSE;
};

// How a new mask combines with the selection (C_Image::CombineSelection); the
// view's selection tools pass them on.
enum SelectionCombineMode : int {
    kCombineNew = 0,        // replace the selection
    kCombineAdd = 1,        // union
    kCombineSubtract = 2,   // the selection less the new mask
    kCombineIntersect = 3,  // the overlap only
    kCombineInvert = 4,     // the new mask less the selection
};

// The depth of the image a stroke paints on, as the stroke state keeps it:
// it picks the per-pixel function and the pixel size of the dabs.
enum BrushTargetKind : std::int32_t {
    kBrushTargetNone = -1,  // nothing can be painted
    kBrushTarget24Bit = 0,
    kBrushTargetGrey = 1,
    kBrushTargetPalette = 2,
};

// What the dabs of a stroke paint with.
enum BrushFillKind : std::int32_t {
    kBrushFillColor = 0,
    kBrushFillPattern = 1,
    kBrushFillGradient = 2,
};

// How a clone stroke turns a source pixel into the paint colour, by the
// target's and the source's depth (C_Image::GetCloneConversion).
enum CloneConversion : std::int32_t {
    kCloneNone = -1,          // palette targets: nothing to clone onto
    kCloneCopy = 0,           // 24-bit from 24-bit
    kCloneGreyToRgb = 1,      // 24-bit from grey: three equal channels
    kClonePaletteToRgb = 2,   // 24-bit from palette: the entry's colour
    kCloneRgbToGrey = 3,      // grey from 24-bit: the brightness
    kCloneGreyCopy = 4,       // grey from grey
    kClonePaletteToGrey = 5,  // grey from palette: the entry's brightness
};

// The shapes C_Image::DrawShape draws.
enum ShapeKind : int {
    kShapeRectangle = 0,
    kShapeRoundedRectangle = 1,
    kShapeEllipse = 2,
};

// The stroke state of the painting engine (paint/PaintEngine*.cpp), one in
// every image: set by the Begin operations, read by the dabs. Every image it
// points to belongs to the paint session that started the stroke and must
// outlive it; the state only observes them. The Begin operations and the dabs
// never allocate.
struct C_BrushStrokeState {
    // The per-pixel function of a paint kind: a paint function of C_Image.
    using KindFunction = void (C_Image::*)();

    std::int32_t paintKind = 0;
    // The layer's pixels before the stroke: colour source of the kind functions,
    // the colour-range test, the kernel kinds and brightness gradients.
    C_Image* sourceImage = nullptr;
    C_Image* sourceAlpha = nullptr;  // the layer's 8-bit alpha
    // Pixels outside the mask's rectangle are never painted.
    C_Image* selectionMask = nullptr;
    POINT selectionOffset = {0, 0};  // the mask's top-left in this image
    SIZE selectionSize = {0, 0};
    C_Image* accumulation = nullptr;  // 8-bit, this image's size: the coverage so far
    C_Image* secondMask = nullptr;    // a further limit on the coverage (flags bit 2); 0 outside it
    POINT secondOffset = {0, 0};
    C_Image* texture = nullptr;  // 8-bit, tiled from the image origin
    // Kernel kinds: this image's bytes a pixel, at least the dab plus a pixel
    // each side. Smudge: one more byte a pixel (the carried coverage), at least
    // the dab's size.
    PixelBuffer* snapshot = nullptr;
    PixelBuffer* smudgeBuffer = nullptr;
    // 0 inverted tip (0 full, 255 none), 1 coverage tip, 2 coverage tip plus a colour picture.
    std::int32_t tipMode = 1;
    BYTE opacity = 255;
    std::int32_t dissolvePercent = 0;
    BOOL buildUp = FALSE;
    // Bit 2 (4): the coverage is limited by sourceAlpha (and the second mask).
    std::int32_t flags = 0;
    C_FillStyle fillStyle;
    // Fill style kind 1 only; the mask must have the pattern's size to count.
    C_Image* pattern = nullptr;
    C_Image* patternMask = nullptr;
    std::int32_t patternWidth = 0;
    std::int32_t patternHeight = 0;
    const RGBQUAD* patternPalette = nullptr;  // 8-bit patterns
    std::int32_t patternStepX = 0;            // sin(angle) x 256 / scale
    std::int32_t patternStepY = 0;            // cos(angle) x 256 / scale
    // Geometry over the whole image (an object stroke: over the object's
    // rectangle) and the colour and opacity tables; a null shape takes the
    // source pixel's brightness as the position.
    C_GradientState gradient;
    GradientShapeFunction gradientShape = nullptr;
    BOOL colorByCoverage = FALSE;
    BOOL colorRange = FALSE;
    C_ColorRange* colorRangeTable = nullptr;  // the caller's table
    ColorRangeMode colorRangeMode = kColorRangeRgb;
    std::int32_t colorRangeTolerance = 0;
    KindFunction kindFunction = nullptr;
    // Kernel kinds: byte offsets of the taps from a pixel in the snapshot.
    std::int32_t tapOffsets[6] = {};
    std::int32_t tapWeights[6] = {};
    std::int32_t tapCount = 0;
    std::int32_t tapDivisor = 1;
    std::int32_t tapBias = 0;
    C_Image* cloneSource = nullptr;
    C_Image* cloneAlpha = nullptr;
    CloneConversion cloneConversion = kCloneNone;
    // Scratch: the kind functions take the paint colour, the current source
    // pixel and give their result through the image's paint operands
    // (m_paintColor, m_existingPixel or m_sourcePixel, m_result).

    // Set by the Begin operations: the stroke image's depth and the fill the
    // dabs use.
    BrushTargetKind targetKind = kBrushTargetNone;
    BrushFillKind fillKind = kBrushFillColor;
    BOOL tablesBuilt = FALSE;  // gradient tables hold the stroke's stops
    // Object strokes: the fixed colour (blue, green, red), tip, picture and size.
    BYTE objectColor[3] = {};
    const C_Image* objectTip = nullptr;
    const C_Image* objectTipPicture = nullptr;
    std::int32_t objectSize = 0;
    RECT objectRect = {0, 0, 0, 0};
};

class C_Image : public CObject {
    QV_DECLARE_SERIAL(C_Image)

public:
    C_Image();
    ~C_Image() override;
    C_Image(const C_Image&) = delete;
    C_Image& operator=(const C_Image&) = delete;

    // Creation and ownership.

    // Frees the current block first; false (image left empty) for a size below 1,
    // a colour count outside 0..256, a block too large for the header, or when
    // memory runs out. Copies colorCount entries of colorTable for 8-bit images.
    bool Create(int width, int height, bool is24Bit, const RGBQUAD* colorTable, int colorCount);
    // The release result, or 0 when already empty.
    int Free();
    bool IsValid() const { return m_pixelBlock != nullptr; }
    // Takes over the other image's block and drawing colours; the other becomes empty.
    void Attach(C_Image& other);
    // Makes this image the source's depth and palette at the given size (or the
    // source's), reusing the block when it already fits; false when that fails.
    bool CreateCompatible(const C_Image& source, const SIZE* size);
    // Copies the rows, drawing colours and (8-bit) palette of a source of the same size and depth.
    void CopyBits(const C_Image& source);
    // A deep copy; a null or empty source empties this image. False only when memory runs out.
    bool Copy(const C_Image* source);
    // 8-bit only. With clampIndices and a smaller count than before, indices
    // above count - 1 become count - 1. Counts outside 0..256 are refused.
    void SetPalette(const RGBQUAD* colorTable, int count, bool clampIndices);
    void SetColorCount(int count);

    // Header and layout (valid images only).
    BITMAPINFOHEADER* GetBitmapInfoHeader() const;
    BITMAPINFO* GetBitmapInfo() const;
    RGBQUAD* GetPalette() const;
    // The first stored row: the bottom row of the picture.
    BYTE* GetBits() const;
    bool Is24Bit() const;
    int GetHeight() const;
    void GetSize(int& width, int& height) const;
    CSize GetSizeRecord() const;
    CRect GetRect() const;
    int GetRowBytes() const;
    int GetBitsSize() const;
    int GetColorCount() const;

    // Pixel addressing, no clipping. The next row down is at the address minus the row bytes.
    BYTE* GetPixelAddress(int x, int y) const;
    int GetPixelOffset(int x, int y) const;

    // Whole-image fills. ClearBits and FillBits include the row padding and
    // accept an empty image; FillColor needs a valid one.
    void ClearBits();
    void FillBits(int value);
    void FillIndex(int index);
    void FillColor(COLORREF color);

    // Drawing colours: 0 the foreground, 1 the background, plus the transparent
    // colour; each held as a COLORREF and as a palette index.
    BYTE SetForegroundColor(COLORREF color);
    BYTE SetBackgroundColor(COLORREF color);
    BYTE SetForegroundIndex(int index);
    BYTE SetBackgroundIndex(int index);
    BYTE SetTransparentIndex(int index);
    void CopyDrawingColors(const C_Image& other);

    COLORREF GetForegroundRgb() const { return m_foregroundColor; }
    COLORREF GetBackgroundRgb() const { return m_backgroundColor; }
    // These validate the stored index first (reset to 0 when not below the colour count).
    BYTE GetForegroundIndex();
    BYTE GetBackgroundIndex();
    BYTE GetTransparentIndex();
    COLORREF GetForegroundColor() const;
    COLORREF GetBackgroundColor() const;
    COLORREF GetDrawingColor(int which) const;
    BYTE GetDrawingIndex(int which);
    COLORREF GetValidDrawingColor(int which);
    void ValidateColorIndices();
    COLORREF GetPaletteColor(int index) const;

    // The nearest colour table entry; the start index wins ties. 24-bit images
    // return the start index.
    BYTE FindNearestIndex(COLORREF color, int startIndex) const;

    // Single-pixel reads; 0 outside the image.
    BYTE GetPixelIndex(int x, int y) const;
    COLORREF GetPixelColor(int x, int y) const;

    void FillWithDrawingColor(int which);

    // Selection masks: grey images, whole-mask byte operations, levels,
    // statistics, masks from shapes and selections combined at offsets.

    // The 256-entry grey ramp (1024 bytes).
    static void GetGreyPalette(RGBQUAD* buffer);
    // 8-bit images only: colour table := grey ramp, colour count 256.
    void SetGreyPalette();
    // An 8-bit grey image, foreground index 255, background index 0.
    bool CreateGrey(int width, int height);
    // An empty mask of the image's size plus the extras; an existing grey
    // image of exactly that size is cleared instead of reallocated.
    bool CreateMaskFor(const C_Image& image, int extraWidth, int extraHeight);
    // Colour count 256 and the grey ramp as colour table.
    bool HasGreyPalette() const;
    bool IsGrey() const { return HasGreyPalette(); }
    bool HasGreyPaletteLoose() const { return HasGreyPalette(); }
    bool IsRgbOrGrey() const;
    bool ConvertToGrey();

    // Over every byte of the pixel block, padding included. The other mask is
    // meant to have the same size; only the bytes both blocks hold are visited.
    void AndMask(const C_Image& other);
    void SubtractMask(const C_Image& other);  // this AND NOT other
    void InvertBits();
    void KeepOnlyValue(int value);
    void SelectValue(int value, int ifEqual, int otherwise);
    void ReplaceValue(int value, int replacement);
    // Glyph coverage 0..64 onto 0..255.
    void ExpandGlyphCoverage();

    // Grey masks only; other images give 0 and stay unchanged.
    int ThresholdMask(int level, bool setFull);
    int BinarizeMask(int level);
    void SetMaskOpacity(int value, bool absolute);
    int RescaleMaskLevels(int high, int low);
    void GetMaskStats(MaskStats& stats) const;
    // Valid 8-bit images: the bounds of the non-zero bytes (right and bottom
    // exclusive); false and (0, 0, 1, 1) when every byte is 0.
    bool GetMaskBounds(CRect& rect) const;

    int MaskFromRect(int left, int top, int right, int bottom, int value);
    // This must already be an 8-bit image of the wanted size; returns the
    // number of rows drawn (0 on failure).
    int MaskFromEllipse(int left, int top, int right, int bottom);
    bool FillPolygonMask(std::span<const POINT> points, int value);
    // Four point lists; each point minus (x, y) inside the image is set to value.
    void PlotPointLists(int x, int y, const int counts[4], const POINT* const lists[4], int value);

    // Crops the image in place to the rectangle intersected with the image;
    // false when that is empty or memory runs out.
    bool CropToRect(const RECT& rect);
    // Crops a selection mask to its non-zero bytes, moving position by the
    // box's top-left; an all-zero mask is freed.
    bool CropMaskToBounds(CPoint& position);
    // mode: a SelectionCombineMode; any other value replaces.
    bool CombineSelection(int mode, CPoint& position, C_Image& newMask, CPoint& newPosition);
    bool CombineSelectionCropped(int mode, CPoint& position, C_Image& newMask, CPoint& newPosition);
    bool UnionSelection(CPoint& position, C_Image& newMask, CPoint& newPosition);
    bool SubtractSelection(CPoint& position, C_Image& newMask, CPoint& newPosition);
    // Keeps only the overlap of the two selections: bytes outside the new
    // mask's rectangle are cleared, and no overlap empties the selection.
    bool IntersectSelection(CPoint& position, C_Image& newMask, CPoint& newPosition);
    bool SubtractFromSelection(CPoint& position, C_Image& newMask, CPoint& newPosition);
    // The other mask's top-left lies at (dx, dy) of this mask; only the
    // overlap is visited.
    void IntersectMask(const C_Image& other, int dx, int dy);
    bool IntersectMaskClearOutside(const C_Image& other, int dx, int dy);
    void AddMaskWhereEmpty(const C_Image& other, int dx, int dy, int opacity);
    void AddMask(const C_Image& other, int dx, int dy);

    // Palette, histogram, channel and whole-image colour operations.

    // Palette images only.
    bool CreateGdiPalette(CPalette& palette) const;
    // n entries (0 = the colour count); returns the number copied.
    int CopyPaletteTo(RGBQUAD* buffer, int n) const;
    // 24-bit: distinct colours. 8-bit: histogram (256 counts, required) of the
    // indices and the number of used indices. Only under non-zero bytes of a
    // mask of the same size when one is given.
    bool CountColors(int& countOut, int* histogram, const C_Image* mask) const;
    void RemapPaletteIndices(const BYTE* map);
    // Sorts the colour table by the key (usage counted from the pixels) and
    // remaps the pixels; 0 for 24-bit images or when the key's formula fails.
    int SortPalette(const PaletteSortSpec& criterion, PaletteSortError& result);
    void DeletePaletteEntries(const PaletteDeleteRequest& request);
    void ComputeHistogram(HistogramRecord& record, const C_Image* mask) const;

    // The three grey images exist at this image's size; model 1 is YCbCr, any
    // other RGB.
    void SeparateChannels(C_Image& first, C_Image& second, C_Image& third, int model) const;
    bool CombineChannels(const C_Image& first, const C_Image& second, const C_Image& third, int model);
    // 24-bit only.
    bool FillLumaRamp(int cb, int cr);
    bool FillLightnessRamp(int hue, int saturation);
    bool FillColorRamp(bool useHls, int a, int b);
    void MirrorHorizontal();
    void FlipVertical();
    bool Colorize(const ColorizeRequest& request);
    // Operate Images: this 24-bit image becomes, per pixel, the combination of
    // first (A) and second (B) painted over A in the paint mode and mixed with A
    // by the opacity. Palette sources go through their colour tables; smaller
    // sources limit the walk. Uses this image's paint state. False for other
    // depths, an empty source or an unknown operation.
    bool OperateWith(int mode, const C_Image& first, const C_Image& second,
                     const ImageOperationSettings& settings);
    bool CreateGreyStrip(bool percentScale, int step);
    bool ConvertTo24Bit();

    bool IsSameSize(const C_Image& other) const;
    bool IsSameSizeAndFormat(const C_Image& other) const;
    bool IsSameFormat(const C_Image& other) const;
    // The 14-byte file header for this image's BMP form.
    void MakeBmpFileHeader(BITMAPFILEHEADER& header, bool withInfoHeader) const;

    // Resampling (Resample.cpp). Filter index 0 automatic, 1 nearest neighbour,
    // 2 bilinear, 3 bicubic, 4 Hermite, 5 Bell, 6 B-spline, 7 Lanczos3,
    // 8 Mitchell. This image is the destination.
    BOOL Resample(int filter, int srcX, int srcY, int srcW, int srcH, const C_Image* source, int dstW,
                  int dstH, BOOL convertTo24);
    BOOL ResampleFrom(int filter, const C_Image* source, int dstW, int dstH);
    BOOL Resize(int dstW, int dstH);
    BOOL ShrinkToFit(int maxW, int maxH);
    // This image becomes a copy of the source, scaled only when a side lies
    // outside the limits (left and top the least width and height, right and
    // bottom the most): shrunk to fit the maxima keeping the aspect ratio, then
    // each side held within its range. False for an empty source or on failure.
    BOOL CopyWithinSizeLimits(const C_Image* source, const RECT& limits);
    BOOL ResampleNearest(int srcX, int srcY, int srcW, int srcH, const C_Image* source, int dstW, int dstH,
                         int dstX, int dstY);
    BOOL ResizeNearestInPlace(int w, int h);
    BOOL ResampleFiltered(double (*kernel)(double), double support, int srcX, int srcY, int srcW, int srcH,
                          const C_Image* source, int dstW, int dstH);

    // Smooth stretched copies (ImageStretch.cpp): a source rectangle scaled
    // into a rectangle of this existing image, linear along a growing axis and
    // box-averaged along a shrinking one. Destination sizes above 32000 are
    // cut to fit keeping the aspect; palette (not continuous-tone)
    // destinations copy nearest pixels. Rectangles that leave either image
    // draw nothing.
    void StretchRectFrom(int dstX, int dstY, int dstW, int dstH, const C_Image& source, int srcX, int srcY,
                         int srcW, int srcH);
    void StretchNearest(int dstX, int dstY, int dstW, int dstH, const C_Image& source, int srcX, int srcY,
                        int srcW, int srcH);
    // The members, called on the source; each writes a rectangle of an existing destination.
    void StretchEnlarge(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW, int dstH,
                        int dstX, int dstY) const;
    void StretchShrink(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW, int dstH,
                       int dstX, int dstY) const;
    void StretchShrinkWidth(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW, int dstH,
                            int dstX, int dstY) const;
    // Clips its rectangles to both images instead of refusing them.
    void StretchShrinkHeight(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW, int dstH,
                             int dstX, int dstY) const;

    // The rest of the stretch family and the canvas operations (effects/,
    // qv_effects). Column tables are sized per call, so calls on different
    // threads share nothing.

    // This image becomes the source rectangle stretched to dstW x dstH and
    // placed at (dstX, dstY) of a (dstX + dstW) x (dstY + dstH) image; it is
    // kept when it already has that size and a matching depth. A palette
    // source copies nearest pixels unless force24 asks for a 24-bit result.
    // FALSE for a side below 1 or above 32000, a rectangle outside the source
    // or when memory runs out.
    BOOL StretchCopy(int srcX, int srcY, int srcW, int srcH, const C_Image& source, int dstW, int dstH,
                     int dstX, int dstY, BOOL force24);
    // This image becomes a 24-bit bilinear enlargement of the whole source;
    // FALSE unless both sides grow, when memory runs out, or when a non-zero
    // cancel flag (polled before each row, any thread may set it) stopped the
    // work before the last row.
    BOOL EnlargeFrom(const C_Image& source, int dstW, int dstH, const std::atomic<int>* cancelFlag);
    // The enlargement itself, called on the source: the whole destination
    // (24-bit, larger in both sides) is written. FALSE when a work table
    // cannot be had or the cancel flag stopped it.
    BOOL EnlargeBilinear(C_Image& destination, const std::atomic<int>* cancelFlag) const;
    // This image becomes a 24-bit cellW x cellH canvas of the background
    // colour with the picture fitted (turned a quarter when turnToMatch and the
    // orientations differ, scaled when larger than the cell or alwaysScale,
    // cut to the cell's proportions first with cropToFill) and centred; its
    // rectangle goes to placedRect. A border record paints the border gradient
    // over that rectangle. FALSE, with this image freed, when memory runs out.
    BOOL ComposeFitted(const C_Image& picture, COLORREF background, int cellW, int cellH, BOOL turnToMatch,
                       BOOL alwaysScale, BOOL cropToFill, const ButtonizeSettings* border, RECT* placedRect,
                       C_GradientStops* stopsA, C_GradientStops* stopsB);
    // The growth that makes this image, lying at offset from the rectangle's
    // top-left, cover the rectangle: offset's positive parts become margins
    // (and 0). TRUE when anything has to change.
    BOOL ComputeGrowth(const RECT& rect, POINT& offset, ImageGrowth& growth) const;
    // Grows this image as ComputeGrowth says: new bytes 255, the old pixels at
    // the margins. The companion mask (this image's size) grows alike with new
    // bytes 0. The second image (grey, at secondOffset in the rectangle's
    // coordinates) grows to the union of the rectangle, its own bounds and this
    // image's new bounds, new bytes 0; secondOffset becomes that union's
    // top-left and growth.secondMargin tells where its old pixels went. FALSE,
    // with nothing changed, when memory runs out.
    BOOL GrowToCover(const RECT& rect, POINT& offset, C_Image* companionMask, C_Image* second,
                     POINT* secondOffset, ImageGrowth& growth);

    // Rotation (effects/, qv_effects). Angles in degrees are clockwise on
    // screen; results are non-zero on success. Each turn or shear that fails
    // leaves the image as the steps before it made it. Quarter and half turns
    // are exact; other angles rotate by three shears into a larger image whose
    // uncovered corners take the background drawing colour (a 24-bit result
    // carries a new image's drawing colours).
    int Rotate(double angle);
    int Rotate(int angle);
    // 1 clockwise, 0 counter-clockwise.
    int RotateQuarter(int direction);
    int Rotate90();
    int Rotate270();
    // Radians, |angle| <= pi / 4 expected; dispatches grey and palette images.
    int RotateByShears(double angle);
    int RotateByShearsGrey(double angle);
    int RotateByShearsPalette(double angle);
    // Whole degrees: the radian forms with minus the angle.
    int RotateByShears(int degrees);
    int RotateByShearsPalette(int degrees);
    // Fills this existing image (the source's depth) by sampling the source
    // rotated about (x, y); directions of -1 walk columns or rows backwards.
    // Pixels that map outside the source keep their value. Bilinear with
    // 8-bit fractions unless nearest (palette images are always nearest).
    int RotateFrom(const C_Image& source, int x, int y, double angle, int xDirection, int yDirection,
                   int nearest);
    // Reflects this image about the axis through the centre (percent of the
    // size) into the destination (this image's depth and size; copyFirst
    // makes it so). The ignored int is kept for the callers' argument lists.
    int MirrorAboutAxisInto(C_Image& destination, double centerX, double centerY, double angle, double shiftX,
                            double shiftY, COLORREF fill, int fast, int ignored, int copyFirst);
    // One mirror of the Rotating Mirrors deformation (effects/Mirrors.cpp),
    // written into the destination (another image): the picture shifted by
    // the offsets (percent of the size; uncovered parts take the background),
    // then the half on the right of the mirror line, looking along its angle
    // (degrees, clockwise on screen; 0 keeps the upper half), replaced by the
    // reflection of the other half about the line through the centre
    // (percent of the size). Reflections from outside the picture take the
    // background. Pixel centres are mirrored exactly, so a mirror at 50
    // through an even size swaps whole pixels. fast samples the nearest
    // pixel, else 24-bit and grey images sample bilinearly (palette images
    // always the nearest). copyFirst makes the destination a copy of this
    // image first; without it the destination must have this size and depth.
    // The mask is accepted and not used. 0 when memory runs out, for an empty
    // image or an unfit destination; rows run on the row-band pool.
    int RotateScaledFrom(C_Image& destination, double centerX, double centerY, double angle, double offsetX,
                         double offsetY, COLORREF background, int fast, const C_Image* mask,
                         int copyFirst) const;
    // 24-bit images: the whole image filled with the pattern rotated, scaled
    // and wrapped. The number of rows filled; 0 for a missing pattern, another
    // depth, or a scale that is not positive (or below 2^-16, past what the
    // 8.8 fixed-point steps hold).
    int FillRotatedTiles(const RotatedTileFill& fill);

    // ---- Numbered deformations (effects/Deformations.cpp) ----
    // The run's work rectangle is the given one, else the bounds of the mask's
    // non-zero bytes, else the whole image, cut to the image; the mask (8-bit,
    // addressed at the image's coordinates) weighs the result, and pixels
    // outside the rectangle never change. With fast, only even rows and
    // columns (counted from the rectangle's corner) are computed; the others
    // copy the row above or the pixel to the left.

    // A type's (0..16) has-dialog flag, with its amount slider's range and
    // default; 0 and zeros for a type outside the table.
    static int GetDeformParams(int type, int& minimum, int& maximum, int& defaultAmount);
    // Deformation type 0..16 by amount (effects/Deformations.h). 1 done, also
    // when the mask selects nothing; 0, with the image unchanged, when the
    // work copy cannot be had, for an empty image, a 24-bit mask or a type
    // outside the table.
    int Deform(int type, int amount, const C_Image* mask, const RECT* rect, int fast);
    // Sets the work rectangle and makes copy a full copy of this image.
    // 1 with width and height 0 (and no copy made) when the rectangle or mask
    // selects nothing; 0 when the copy cannot be had, for an empty image or a
    // 24-bit mask.
    int PrepareEffectCopy(C_Image& copy, const C_Image* mask, const RECT* rect, int& x, int& y, int& width,
                          int& height);
    // Writes rows y .. y + rows - 1 of the destination (this image's size and
    // depth, another image) from the same rows of this one, each squeezed
    // about the rectangle's centre to a width running from startWidth (first
    // row) to endWidth (last row); the rest of the row takes the background.
    // Nothing is written when the images do not fit or the rectangle leaves them.
    void ScaleRowsInto(C_Image& destination, int x, int y, int width, int rows, double startWidth,
                       double endWidth, int fast) const;
    // The polygon outlines (Deform's types 13..16), with Deform's results.
    int DeformPentagon(const C_Image* mask, const RECT* rect, int fast);
    int DeformHexagon(const C_Image* mask, const RECT* rect, int fast);
    int DeformTriangle(const C_Image* mask, const RECT* rect, int fast);
    int DeformLozenge(const C_Image* mask, const RECT* rect, int fast);
    // ---- end numbered deformations ----

    // ---- Displacement deformations (effects/Displacements.cpp) ----
    // Each moves the pixels of a work rectangle to positions given by a
    // displacement field and samples the unchanged image there. The work
    // rectangle is the rectangle (cut to the image), else the bounds of the
    // mask's non-zero bytes, else the whole image; percentages are of its
    // size and centres are percentages of it from its corner. The mask (8-bit,
    // at this image's coordinates) weighs the result; pixels outside the
    // rectangle never change. fast (previews) computes only even rows and
    // columns and copies the rest. Results: 1 on success, also when the mask
    // selects nothing; 0, with the image unchanged, for an empty image, a mask
    // that is not 8-bit, or when a work copy or table cannot be had.
    // 24-bit and grey images sample bilinearly with 8-bit fractions, palette
    // images (and fast runs) the nearest pixel; positions that leave the
    // rectangle keep the old pixel unless stretch holds them at its edges.
    int Wave(int horizontalAmplitude, int horizontalLength, int verticalAmplitude, int verticalLength,
             int stretch, const C_Image* mask, const RECT* rect, int fast);
    // whirl 0 ripples along the radius, 1 turns the ripple across it.
    int RippleWhirl(int centerX, int centerY, int amplitude, int waveLength, int stretch, int whirl,
                    const C_Image* mask, const RECT* rect, int fast);
    // Pixels inside the spiky disc keep their values; frequency 1 gives 4 spikes.
    int SpikyHalo(int centerX, int centerY, int radius, int amplitude, int frequency, int stretch,
                  const C_Image* mask, const RECT* rect, int fast);
    // Positive attraction pushes the content out from the centre, negative
    // pulls it in; always the nearest pixel. Radius 0 changes nothing.
    int Warp(int centerX, int centerY, int radius, int attraction, int elliptic, const C_Image* mask,
             const RECT* rect, int fast);
    // Turns the inscribed ellipse of the work rectangle by up to angle
    // degrees (clockwise on screen for positive angles), most at the centre;
    // pixels outside the ellipse never change. prepared, when given, is a
    // copy of this image (same size and depth) that saves the run its own:
    // without a mask it is read, with one it receives the result and is then
    // drawn back through the mask. fast copies odd rows from the row above.
    int Twirl(int angle, const C_Image* mask, const RECT* rect, int fast, C_Image* prepared);
    // Twirls a region in every whole cell of a columns x rows grid over the
    // whole image (the rectangle is ignored); size is the region's percentage
    // of the cell (at most 100), the turn 24 * strength + 24 degrees.
    int CurlyQs(int columns, int rows, int size, int strength, int clockwise, const C_Image* mask,
                const RECT* ignored, int fast);
    // ---- end displacement deformations ----

    // ---- Pattern and tile effects (effects/Patterns.cpp) ----
    // Tiles and stripes rebuilt from the image, in place. A result of 0 means
    // a work image or table could not be had (or, where said, a refused image
    // kind); the image is then unchanged. Masks are 8-bit at this image's
    // coordinates: the finished effect is drawn over the old pixels with the
    // mask value as opacity. Percentages turned into bytes are held to 0..255.

    // This image becomes the rectangle (source coordinates, it may reach
    // outside the source) of the source reflected at its edges with the edge
    // pixels repeated: columns ..., 1, 0, 0, 1, ..., w - 1, w - 1, w - 2, ...
    // It is recreated like the source (depth, palette, drawing colours) when
    // empty or of another size or depth, else only its pixels change.
    int SymmetricPattern(const C_Image& source, const RECT& rect, const C_Image* mask);
    // This image becomes the 2 x 2 reflected tile of a rectangle of the source
    // turned by angle (degrees, clockwise): its corner at baseX %, baseY % of
    // the area, sides widthPercent % of the width and heightPercent % of the
    // height. The area is rect, else the mask's bounds (0 when the mask selects
    // nothing; unselected pixels are taken as the background colour), else the
    // whole source.
    int PasteTransformed(const C_Image& source, double baseX, double baseY, double widthPercent,
                         double heightPercent, double angle, const C_Image* mask, const RECT* rect);
    // 24-bit and grey images: the last rows and columns (percent of the size)
    // are faded into the first ones and cut off, so the image tiles without
    // seams. 0 for palette images and blends that leave nothing.
    int SeamlessPattern(int horizontalBlend, int verticalBlend);
    // 24-bit images (0 otherwise): strips woven over the image in a
    // checkerboard of vertical and horizontal tiles. Strip colours come from
    // stripStops when given (along the strip with rotatedGradient, else
    // across it), else stripColor. The int and the second stop set are ignored.
    int Weave(double stripWidth, int stripOpacity, COLORREF stripColor, double gapSize, int gapOpacity,
              COLORREF gapColor, const C_Image* mask, int ignored, C_GradientStops* stripStops,
              C_GradientStops* ignoredStops, int rotatedGradient);
    // 24-bit images (0 otherwise): a grid of tiles, each showing the middle
    // (100 - reduction) % of itself, with groutPixels of darkened random grout
    // between them. Reseeds the random generator (165731), so runs repeat.
    int MosaicAntique(int columns, int rows, int reduction, int groutPixels, int groutOpacity,
                      const C_Image* mask);
    // 24-bit images (0 otherwise): tiles cut from an enlarged (glass curvature)
    // and pinched (edge curvature) view of the image, with grout as
    // MosaicAntique's. Reseeds the random generator (165731).
    int MosaicGlass(int columns, int rows, int glassCurvature, int edgeCurvature, int groutSize,
                    int groutOpacity, const C_Image* mask);
    // 24-bit images: stripes across the angle (degrees), size % of the longer
    // side apart, blended in the solid colour or the gradient's colours (and
    // opacities with useGradientOpacities). Other images are left unchanged
    // with result 1.
    int Blinds(double size, double angle, int opacity, COLORREF color, C_GradientStops* colorStops,
               C_GradientStops* opacityStops, int gradient, int inverted, int useGradientOpacities,
               const C_Image* mask);
    // ---- end pattern and tile effects ----

    // ---- Edge, shadow, blur and colour effects (effects/EdgeEffects.cpp) ----
    // The edge strength map (effects/EdgeMap.cpp): for a 24-bit image, one
    // unsigned 16-bit strength a pixel (2-byte elements of the image's size,
    // element (x, y) for pixel (x, y)), the larger of the summed |gy| and the
    // summed |gx| of the channels' 3 x 3 Prewitt differences, at most 2295;
    // the outermost rows and columns are 0. *maxStrength takes the largest
    // strength, except for an image 2 pixels wide or high, whose map stays 0
    // and which leaves it alone. FALSE for other images or when the map cannot
    // be allocated.
    BOOL ComputeEdgeMap(PixelBuffer* map, unsigned short* maxStrength) const;
    // The same gradients at one pixel of any image, neighbours outside the
    // image taken as the pixel itself: the six channel magnitudes / 6 (24-bit,
    // palette colours), or (|gx| + |gy|) / 2 for grey images; 0 outside.
    int EdgeStrengthAt(int x, int y) const;
    // The Magnetic Pen's edge search (objects/MagneticPenSearch.cpp): the
    // points from (x0, y0) toward (x1, y1), each line point moved onto the
    // strongest edge (or, with snapNearest, the nearest edge) of at least
    // contrastPercent across the line within radius pixels, isolated finds
    // dropped, and with join the survivors connected pixel by pixel. The array
    // is malloc'd and released by the caller with free; null with *count 0 for
    // equal points or when memory runs out.
    POINT* FindMagneticEdgePath(int x0, int y0, int x1, int y1, int radius, int contrastPercent,
                                BOOL snapNearest, int* count, double isolation, BOOL join) const;

    // The effects work in place and return non-zero on success, 0 (the image
    // unchanged) when a work image, mask or map cannot be had. Masks are 8-bit
    // images of this image's size whose values weigh the result in.
    //
    // The edge effects take a ready edge map of this image with its maximum,
    // or compute one when edgeMap is null; a map of another size is refused.
    // Detail d sets the threshold T = maximum / (d / 2 + 1); a pixel is an edge
    // when its strength is above 0 and at least T. Gradients are built from
    // the stops with this image's drawing colours (the stops take them); the
    // second stop sets are not used. 24-bit images only (else 0).
    int Sketch(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity, BOOL thickStrokes,
               COLORREF strokeColor, COLORREF backgroundColor, BOOL useGradient, C_GradientStops* stops,
               C_GradientStops* unusedStops, const C_Image* mask);
    // The glow radius is intensity x the shorter side / 1000, held in 1..32.
    int EdgeGlow(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity, int intensity,
                 BOOL blackBackground, C_GradientStops* stops, C_GradientStops* unusedStops,
                 const C_Image* mask);
    // Nothing changes (result 1) when no pixel is an edge.
    int EdgeFill(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity, C_GradientStops* stops,
                 C_GradientStops* unusedStops, const C_Image* mask);
    // The other effects (effects/EdgeEffectsCopies.cpp) work on 24-bit and
    // 8-bit images. The shadow of the shape mask's rectangle (left, top,
    // right, bottom), the mask lying at (x, y) of this image, in the
    // background drawing colour; the shape is then put back over it. 0 for a
    // shape mask that is not 8-bit.
    int DropShadow(const C_Image& shapeMask, int x, int y, int left, int top, int right, int bottom,
                   const struct DropShadowOptions& settings);
    // Shifted copies of the whole image drawn over it back toward the
    // original position (settings.intensity is the length in pixels); the
    // mask weighs each copy at its source pixel.
    int MotionBlur(const struct MotionBlurOptions& settings, const C_Image* mask, int unused);
    // Nested copies of the rectangle (else the mask's bounds, else the whole
    // image), each intensity % of the one before, placed by the centre
    // percentages; intensities of 100 and more count as 99. An empty mask
    // without a rectangle changes nothing.
    int Feedback(double centerX, double centerY, int opacity, int intensity, const C_Image* mask,
                 const RECT* rect);
    // Every pixel mixed with the gradient colour at its brightness, repeated
    // and mirrored; needs no work memory. Images that are not 24-bit are left
    // as they are (result 1), and so is everything outside an 8-bit mask.
    int GradientColorize(int opacity, int repeats, C_GradientStops* colorStops, C_GradientStops* opacityStops,
                         BOOL inverted, BOOL useOpacities, const C_Image* mask);
    // ---- end edge, shadow, blur and colour effects ----

    // ---- Convolution, rank and noise filters, edge strength map (effects/Filters.cpp) ----
    // The filters compute a paint colour for every pixel of a rectangle from a
    // bordered copy of it (so no result feeds a later pixel), paint it in the
    // paint mode (SetPaintBlendMode(mode, dissolve)) and blend the painted
    // colour in by opacity 0..255, scaled by an 8-bit mask in this image's
    // coordinates when one is given (mask pixels outside the mask count as 0).
    // The rectangle is cut to the image. Rows run on the row-band pool unless
    // the paint mode draws random numbers; the bytes are the same either way.

    // This image (already w + 2bx by h + 2by, src's depth) receives the
    // rectangle of src at (bx, by), its edge pixels repeated into the border.
    // Nothing happens when the sizes or depths do not fit.
    void CopyWithEdgeBorder(int bx, int by, int x, int y, int w, int h, const C_Image* src);
    // Creates this image at (w + 2bx, h + 2by) in src's format and fills it
    // with CopyWithEdgeBorder; FALSE when it cannot be created or the
    // rectangle does not lie inside src.
    BOOL CreateBorderedCopy(int bx, int by, int x, int y, int w, int h, const C_Image* src);
    // The 7 x 7 correlation kernel[r][c] weighs the source pixel at
    // (x + c - 3, y + r - 3); each channel becomes bias + sum / divisor
    // (truncated), clamped to 0..255. channelMode 0 each channel, 1 the
    // intensity (grey result), 2 the HSV value (hue and saturation kept).
    // src: a bordered copy whose (sx, sy) holds the pixel at (x, y), or null
    // to make one. FALSE for a palette image, a bordered copy that cannot be
    // made or does not fit, or a work plane that cannot be had.
    BOOL ApplyFilter(int mode, int opacity, int dissolve, int x, int y, int w, int h, const C_Image* mask,
                     const int kernel[7][7], int bias, int divisor, int channelMode, const C_Image* src,
                     int sx, int sy);
    // Row n modulo 13 of the predefined kernels (Edge Enhance .. Emboss).
    BOOL ApplyPredefinedFilter(int mode, int opacity, int dissolve, int x, int y, int w, int h,
                               const C_Image* mask, int n, const C_Image* src, int sx, int sy);
    // Kinds 3 median, 4 despeckle, 5 erode, 6 dilate over the 3 x 3
    // neighbourhood; 7..10 go to ApplyNoiseFilter. src: a copy with a 1-pixel
    // border whose (1, 1) is (x, y), or null to make one. FALSE for a palette
    // image, another kind, or a bordered copy that cannot be made or does not fit.
    BOOL ApplyRankFilter(int mode, int opacity, int dissolve, int kind, int x, int y, int w, int h,
                         const C_Image* mask, int percent, const C_Image* src);
    // Kinds 7 uniform noise, 8 random colours, 9 one fixed neighbour, 10 a
    // neighbour chosen per pixel, each with percent; draws from the program's
    // random generator in pixel order, so it always runs on one thread.
    BOOL ApplyNoiseFilter(int mode, int opacity, int dissolve, int kind, int x, int y, int w, int h,
                          const C_Image* mask, int percent, const C_Image* src);
    // ---- end filters ----

    // Gradient fills: the current fill geometry and tables, and the shape slot
    // that the fill-style painters call per pixel.
    C_GradientState& GetGradientState() { return m_gradientState; }
    GradientShapeFunction GetGradientShapeFunction() const { return m_gradientShape; }
    void SetGradientShape(GradientShapeFunction shape) { m_gradientShape = shape; }
    // Shapes 3..8 through the mask (or over the whole image without one), on
    // 24-bit and grey images; anything else is left untouched.
    void FillGradientThroughMask(const C_Image* mask, const C_FillStyle& style, C_GradientStops* colorStops,
                                 C_GradientStops* opacityStops);

    // Image streams: the BMP archive stream, the native image record, built-in
    // images, clipboard bitmaps and the rectangle pixel block. Readers check
    // every size against the bytes available and return false, never throw.

    // "BM" file header, the 40-byte header as held, the colour count's table
    // entries and the rows; false when the archive throws.
    bool StoreBmp(CArchive& archive);
    bool LoadBmp(CArchive& archive);
    // StoreBmp or LoadBmp; a failure throws CArchiveException badIndex.
    void Serialize(CArchive& archive) override;

    // The native record through the file's Write; an empty image writes only
    // its two zero sizes. False when the file throws.
    bool WriteStream(CFile& file);
    // One record through the file's Read. An empty record gives an empty image
    // and true; palette images come back with all 256 colours.
    bool ReadStream(CFile& file);
    // One record from data + position; position moves past it. sizeLimit is
    // the size of the block counted from data; 0 means trusted data, with no
    // bounds tests (built-in data only). Records of built-in images may end
    // up to 4 bytes short; missing pixel bytes stay 0.
    bool ReadFromMemory(const BYTE* data, std::size_t& position, std::size_t sizeLimit);
    // Reads the built-in image ":/rcdata/<id>" from Qt's resources; false with
    // the image empty when it is missing or damaged.
    bool LoadResource(int resourceId);

    // Clipboard bitmaps as packed DIB bytes (header, colour table, rows).
    // Reads 1, 4, 8, 16, 24 and 32 bits; non-zero on success, the image
    // empty on failure.
    int PasteDib(const BYTE* data, std::size_t size);
    // The whole image, or a rectangle inside it, in the smallest depth that
    // holds its colour count; empty when there is nothing to copy, the
    // rectangle leaves the image or memory runs out.
    std::vector<BYTE> CopyToGlobalDib(const RECT* rect) const;

    // The rectangle clipped to the image, saved to a page block the caller
    // frees with FreePages: x and y offset from the requested rectangle,
    // width, height (int32 each), then the rows top first without padding.
    bool SaveRectPixels(BYTE*& block, const RECT& rect) const;
    // Writes a saved block back with its top-left at origin plus its offsets;
    // pixels that would fall outside this image are skipped.
    bool RestoreRectPixels(const BYTE* block, POINT origin);
    // True when SaveRectPixels of rect would save exactly the area the block
    // covers with its top-left at that of rect (same offsets and size).
    bool IsSavedRectPlace(const BYTE* block, const RECT& rect) const;
    // Exchanges a saved block's pixels with the image's at rect (where
    // IsSavedRectPlace holds; otherwise false and nothing changes): the image
    // then holds what RestoreRectPixels would have written and the block what
    // SaveRectPixels would have saved, without a second block.
    bool SwapRectPixels(BYTE* block, const RECT& rect);

    // Colour ranges, whole-image colour operations, region growing, distance maps and mask morphology.

    // Colour ranges. Tolerances are cut to the range-limit table's reach (-256..256).
    void InitColorRange(C_ColorRange& range, const BYTE* pixel, int mode, int tolerance) const;
    void AddColorToRange(C_ColorRange& range, const BYTE* pixel, int mode, int tolerance) const;
    // mask: 8-bit, this image's size (else false). In range: valueIn; out of
    // range: valueOut when writeOutside, else untouched. 8-bit images test their
    // colour table entries.
    bool SelectColorRange(C_Image& mask, int valueIn, int valueOut, bool writeOutside,
                          const C_ColorRange& range) const;
    bool SelectSimilarColor(C_Image& mask, COLORREF color, int valueIn, int valueOut, bool writeOutside,
                            int tolerance, int mode) const;
    // The colours under the non-zero bytes of a mask whose top-left lies at maskPosition.
    bool CollectColorsUnderMask(const C_Image& mask, CPoint maskPosition, C_ColorRange& range, int mode,
                                int tolerance) const;

    // Colour operations. A mask is an 8-bit image of this size (another size is
    // refused): 0 keeps a pixel, 255 takes the result, values between blend.
    // Palette images change their colour table instead and ignore the mask.
    bool ApplyChannelMaps(const BYTE* redMap, const BYTE* greenMap, const BYTE* blueMap, const C_Image* mask);
    // This image becomes source (same size and format, else false and nothing
    // changes) with the channel maps applied, byte for byte as CopyBits(source)
    // then ApplyChannelMaps would leave it, in one pass. source may be this image.
    bool MapChannelsFrom(const C_Image& source, const BYTE* redMap, const BYTE* greenMap, const BYTE* blueMap,
                         const C_Image* mask);
    // parameters (a1, a2, a3), or null to keep the operation's own. False when a formula fails.
    bool ApplyCurves(UserColorOperation& curve, const int* parameters, const C_Image* mask);
    // Kinds 6 (HSV shift) and 7 (YCbCr shift) on 24-bit and grey images.
    bool ApplyColorOperation(int kind, const int* parameters, const C_Image* mask);
    bool GreyOrNegative(bool toGrey, const C_Image* mask);
    bool MakeGrey(const C_Image* mask);
    // Kinds 0..10 with three parameters each (see GetChannelDefaults).
    bool ApplyColorAdjustment(int kind, const int* parameters, const C_Image* mask);
    // 0 foreground/background, 1 background/transparent, other transparent/foreground entries.
    bool SwapPaletteIndices(int which);
    // 24-bit only: percent 100 keeps the image, 0 paints the colour.
    bool BlendWithColor(COLORREF color, int percent);

    // Region growing (this is the mask, source images have its size). value 0 grows nothing.
    bool MagicWandSelect(const C_Image& image, int x, int y, int tolerance, int mode, int value);
    bool GrowSelection(const C_Image& image, const C_ColorRange& colorRange, int value);
    // seeds: seedCount pairs at the front of a list of capacity pairs (at least
    // width x height); candidates: 1 byte a pixel, this size plus a one-pixel
    // zero border. False when the inputs do not fit together.
    bool GrowRegion(RegionSeed* seeds, int seedCount, int capacity, const C_Image& image,
                    PixelBuffer& candidates, const C_ColorRange& colorRange, int value);
    // 8-bit images; the top-left square of side size, rows from the top.
    bool BinarizeRegion(int size, int level, bool outerOutline);
    bool BinarizeRegionAlt(int size, int level, bool innerOutline);
    // Float buffers one pixel larger than their area on every side.
    bool ComputeDistanceMap(PixelBuffer& buffer, int& maxOut, int& countOut) const;
    // rectOut: the mask's bounding box as x, y, width and height in the mask's
    // coordinates; buffer pixel (1, 1) is its top-left pixel.
    bool ComputeInnerDistanceMap(PixelBuffer& buffer, RECT& rectOut, int& maxOut, int& countOut) const;
    // This 8-bit image must be twice the source's size.
    bool Enlarge2xFrom(const C_Image& source);

    // Mask morphology (8-bit masks; FilterMaskWindow also filters 24-bit images).
    // mode 0 maximum, 1 minimum, 2 mean through map; element 0 round, 1 square, 2 diamond.
    bool FilterMaskWindow(int radius, int mode, int element, const MaskStats* stats, const BYTE* map);
    bool GrowShrinkMask(int amount, const MaskStats* stats);
    // valueMethod: 0 mean of the boundary, 2 mean of all, 3 largest, other largest boundary value.
    bool ExpandContractMask(int amount, int valueMethod);
    // method 4 follows the mask's shape through the window filter.
    bool ExpandContractMaskBy(int amount, int method);
    bool SoftenMask(int radius, bool weighted, int element);
    bool SoftenMaskWeighted(int radius, int element);
    bool SmoothMask();
    bool MaskBoundary(int width);
    bool AntiAliasMask();
    // Paint modes: per-pixel paint functions, their state and their operands.
    // A painting loop chooses the function once per operation (SetBlendMode or
    // SetPaintBlendMode), then per pixel sets m_existingPixel and m_paintColor
    // (plus the kernel, coverage and source fields its mode reads), calls
    // m_paintFunction when it is not null and takes m_result (m_paintColor when
    // it is null). The operands live in the image, so one image serves one
    // painting loop at a time; nothing is shared between images.
    using PaintFunction = void (C_Image::*)();

    // Stores the opacity (100 is stored as 50) and picks the function: 24-bit
    // images only for modes 1, 11, 12 and 15..20, grey images for 1, 11 and 12,
    // palette images dissolve when m_paintMode is 1; null (normal painting)
    // otherwise.
    void SetBlendMode(int mode, int opacity);
    // Stores the opacity as given and picks the function of any table or HSL mode
    // (24-bit: 1..10, 13..18; grey: 1..10, 13, 14), the normal function
    // otherwise. Palette images keep their function.
    void SetPaintBlendMode(int mode, int opacity);

    // 24-bit functions: channels blue, green, red.
    void PaintNormal();
    void PaintDissolve();
    void PaintMultiply();
    void PaintScreen();
    void PaintOverlay();
    void PaintSoftLight();
    void PaintHardLight();
    void PaintDodge();
    void PaintBurn();
    void PaintDarken();
    void PaintLighten();
    void PaintDarkenBy8();
    void PaintLightenBy8();
    void PaintDifference();
    void PaintExclusion();
    void PaintHslMode15();
    void PaintHslMode16();
    void PaintHslMode17();
    void PaintHslMode18();
    void PaintSaturate();
    void PaintDesaturate();
    void PaintKernelSum();
    void PaintThroughCoverage();
    // 8-bit functions: the first byte only.
    void PaintNormalGrey();
    void PaintDissolveGrey();
    void PaintMultiplyGrey();
    void PaintScreenGrey();
    void PaintOverlayGrey();
    void PaintSoftLightGrey();
    void PaintHardLightGrey();
    void PaintDodgeGrey();
    void PaintBurnGrey();
    void PaintDarkenGrey();
    void PaintLightenGrey();
    void PaintDarkenBy8Grey();
    void PaintLightenBy8Grey();
    void PaintDifferenceGrey();
    void PaintExclusionGrey();
    void PaintKernelSumGrey();
    void PaintThroughCoverageGrey();

    // Paint state. Null means normal painting: the result is the paint colour.
    PaintFunction m_paintFunction = nullptr;
    std::int32_t m_paintMode = 0;       // written by the painting engine
    const BYTE* m_coverage = nullptr;   // mask byte read by the coverage function
    std::int32_t m_tapOffsets[9] = {};  // byte offsets of the kernel taps from m_sourcePixel
    std::int32_t m_tapWeights[9] = {};
    std::int32_t m_tapCount = 0;       // taps in use, at most 9
    std::int32_t m_tapPerChannel = 0;  // 0: taps summed as grey values
    std::int32_t m_tapDivisor = 1;     // the sum is divided by it (truncating), then
    std::int32_t m_tapBias = 0;        // the bias is added
    std::int32_t m_opacity = 0;        // 0..100; the dissolve threshold
    // Paint operands (8-bit images use the first byte of each).
    BYTE m_result[3] = {};
    const BYTE* m_existingPixel = nullptr;
    BYTE m_paintColor[3] = {};
    // Centre of a kernel; for the coverage function the pixel it mixes toward and writes back.
    BYTE* m_sourcePixel = nullptr;
    const BYTE* m_secondPixel = nullptr;  // the other pixel of the coverage function
    BYTE m_coverageOpacity = 0;

    // The painting engine (paint/PaintEngine*.cpp): brush dabs into this
    // stroke image, their state in m_brushStroke. A stroke is one Begin call,
    // any number of dabs, and the session's composite; nothing here allocates.
    // Dabs wholly outside the image or the selection mask write nothing, and
    // so does a dab whose tip (8-bit, at least size x size, read from its
    // top-left) or needed buffer is missing or too small.
    C_BrushStrokeState m_brushStroke;

    // Kinds 21 to 25 read a snapshot of the source, not the pixels painted.
    static bool IsSnapshotKind(int kind);
    // The clone conversion for a target and a source (see C_BrushStrokeState).
    static CloneConversion GetCloneConversion(const C_Image& target, const C_Image& source);
    // Stores the stroke state. A dissolve of 100 is stored as 50; a null fill
    // style is the default one; kind 1 without a valid pattern paints a plain
    // colour. The colour-range test is off. False (dabs paint nothing) when
    // this image or the accumulation (8-bit, this size) is not valid.
    bool BeginBrushStroke(const BrushStrokeSetup& setup);
    // BeginBrushStroke, then the colour range around drawing colour side (0
    // foreground, 1 background) in the caller's table, and the test on.
    bool BeginColorReplaceStroke(const BrushStrokeSetup& setup, int side, C_ColorRange* range, int mode,
                                 int tolerance);
    // The colour of the source image (this image without one) at the point,
    // clamped into it, becomes the colour range's centre.
    void SampleReplaceColor(int x, int y);
    // BeginBrushStroke without the setup's fill (pattern, fill style,
    // gradient, colour by coverage), plus the clone source and its alpha
    // (8-bit, the source's size, or null).
    bool BeginCloneStroke(const BrushStrokeSetup& setup, C_Image* cloneSource, C_Image* cloneAlpha);
    // One dab centred on (x, y); colorMix 0 the foreground .. 255 the
    // background; pressure 0..255. Kind 25 goes to SmudgeDab.
    void PaintDab(int x, int y, int size, const C_Image* tip, const C_Image* tipPicture, int colorMix,
                  int pressure);
    void SmudgeDab(int x, int y, int size, const C_Image* tip, const C_Image* tipPicture, int colorMix,
                   int pressure);
    // The source rectangle is centred on the source point; both rectangles
    // shrink together. Palette targets take nothing.
    void CloneDab(int x, int y, int sourceX, int sourceY, int size, const C_Image* tip,
                  const C_Image* tipPicture, int pressure);
    // Object outlines on 24-bit images: the coverage goes into strokeMask
    // (8-bit, this size). The gradient lies over objectRect. False when either
    // image does not fit.
    bool BeginObjectStroke(COLORREF color, BYTE opacity, const C_Image* tip, const C_Image* tipPicture,
                           int tipMode, int size, C_Image* strokeMask, const C_FillStyle* fillStyle,
                           const RECT& objectRect, C_Image* pattern, C_Image* patternMask, C_Image* texture,
                           C_GradientStops* colorStops, C_GradientStops* opacityStops, BOOL colorByCoverage);
    void ObjectStrokeDab(int x, int y);
    // Walks the polyline (types 6 and 7 start a figure) placing a dab wherever
    // the distance from the last one reaches spacing, on a work image and a
    // mask, then composites them onto target (and targetAlpha) with opacity.
    // FALSE when the work images cannot be made.
    static BOOL StrokePolylineWithBrush(C_Image& target, int count, const POINT* points, const BYTE* types,
                                        C_Image* targetAlpha, int opacity, int spacing, COLORREF color,
                                        const C_Image* tip, const C_Image* tipPicture, int tipMode, int size,
                                        const C_FillStyle* fillStyle, const RECT& objectRect,
                                        C_Image* pattern, C_Image* patternMask, C_Image* texture,
                                        C_GradientStops* colorStops, C_GradientStops* opacityStops,
                                        BOOL colorByCoverage);

    // Copying and compositing between images (ImageCompose*.cpp). Rectangles are
    // x, y, width, height with -1 meaning as far as the images go, clipped
    // against both images; mask bytes weigh each pixel.

    // Same depth byte for byte; an 8-bit source into a 24-bit image through its
    // colour table; a 24-bit source into an 8-bit image copies nothing.
    void CopyRectFrom(int x, int y, int width, int height, const C_Image& source, int sourceX, int sourceY);
    // Mixes the source in by opacity, then by the mask (8-bit, at the source's
    // coordinates; pixels outside it are left). Same depths only.
    void CopyRectMasked(int opacity, int x, int y, int width, int height, const C_Image& source, int sourceX,
                        int sourceY, const C_Image* mask);
    // Without a mask CopyRectFrom. The mask sits at the source's coordinates
    // when maskAtSource is set, else at this image's; palette images take the
    // source index where the mask is above 126.
    void PasteThroughMask(const C_Image& source, const C_Image* mask, int x, int y, int sourceX, int sourceY,
                          int width, int height, bool maskAtSource);
    // 24-bit images only: the source at (x, y) where its mask (source geometry)
    // is above 126, optionally leaving out the source's transparent index.
    void BlendImageByIndex(bool skipTransparent, int x, int y, C_Image& source, const C_Image* mask);

    // Layer compositing: this image is the layer and is only read. The area is
    // in full-size destination coordinates; (area width / step) x (area height /
    // step) pixels are drawn, reading every step-th layer pixel from
    // layerPosition. With reducedDestination the destination (and its alpha) is
    // at 1 / step scale. Masks and alpha images are 8-bit; channel maps are 768
    // bytes (blue, green, red). An area that does not lie inside every image
    // draws nothing.
    void CompositeLayer(C_Image& destination, C_Image* destinationAlpha, const C_Image* layerMask, int step,
                        const RECT& area, POINT layerPosition, bool reducedDestination, int opacity,
                        bool shaped, const BYTE* channelMaps) const;
    void CompositeLayerBlend(C_Image& destination, C_Image* destinationAlpha, const C_Image* layerMask,
                             int step, const RECT& area, POINT layerPosition, bool reducedDestination,
                             int opacity, int blendMode, bool shaped, const BYTE* channelMaps) const;
    // Any depth at full opacity.
    void CompositeLayerAny(C_Image& destination, C_Image* destinationAlpha, const C_Image* layerMask,
                           int step, const RECT& area, POINT layerPosition, bool reducedDestination) const;

    // Drawing into images: GDI drawing contexts and mask read-back, rectangle
    // and masked fills, lines, shapes and text through temporary masks, shape
    // warps, fill-style painting and border gradients (ImageDraw*.cpp,
    // FillStyle*.cpp, Buttonize.cpp).

    // A memory context and a mono bitmap of this image's size, selected and
    // filled black. False (nothing left open) when either cannot be made.
    bool CreateDrawingDC(std::unique_ptr<CDC>& dc, CBitmap& bitmap);
    // Makes this a grey mask of the image's size and opens its drawing
    // context; on failure this image is freed.
    bool BeginMaskDrawing(const C_Image& image, std::unique_ptr<CDC>& dc, CBitmap& bitmap);
    // A bitmap of this image's size compatible with dc, filled black; dc has
    // no bitmap selected afterwards (the caller selects it again).
    bool CreateDrawingBitmap(CDC* dc, CBitmap& bitmap);
    // Reads a bitmap of this image's size into this 8-bit image and makes it grey.
    bool FromBitmap(CBitmap* bitmap);
    // Reuses this image when it is a grey image at least the bitmap's size,
    // else recreates it at the bitmap's size; then FromBitmap.
    bool FromBitmapAsMask(CBitmap* bitmap);
    // Text drawn through a mask: 24-bit targets get the two-colour painting
    // over the text's lines, 8-bit targets the foreground index. A null font
    // uses the context's default.
    bool DrawTextMask(const std::string& text, RECT rect, UINT format, CFont* font, int backgroundMode,
                      COLORREF textColor, COLORREF boxColor, int alpha);
    // -1 for right or bottom means the image's width or height; rectOut is
    // empty for an invalid image or no overlap.
    void ClipToImage(int left, int top, int right, int bottom, RECT& rectOut) const;
    // Envelope warp into this mask (whose non-zero bytes say where to
    // compute): 0 done, 1 empty distance buffer, 3 empty source mask. profile:
    // 512 curve bytes and two int32 symmetry flags.
    int DrawBufferInRect(const PixelBuffer& distances, const C_Image& sourceMask, C_Image* colorOut,
                         const C_Image* colorSource, bool fast, int x, int y, const RECT* sourceRect,
                         const BYTE* profile);
    // Free distort into this mask (recreated at the quadrilateral's bounding
    // box): 0 done, 1 degenerate, 2 out of memory (this freed), 3 empty source mask.
    int DrawImageInQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                        const C_Image& sourceMask, C_Image* colorOut, const C_Image* colorSource, bool fast,
                        const RECT* sourceRect);
    // Renders this image through a free-transform record as the free
    // transform measures it (position, size of at least 1, scale signs and
    // rotation): upright and unmirrored a copy cropped to the placed
    // rectangle, else an image of this format at the size filled by
    // RotateFrom about the position (built with it in the effects library).
    // False when memory runs out.
    bool GetTransformedBounds(const TransformPlacement& transform, C_Image& out) const;

    // Rectangle fills; -1 for width or height means the image's own. 0 when nothing is left.
    int FillRectRgb(COLORREF color, int x, int y, int width, int height);
    int FillRectIndex(int value, int x, int y, int width, int height);
    int FillRectWithColor(int which, int x, int y, int width, int height);
    // Masked fills. The selector's low byte 0 inverts grey weights; on palette
    // images it is the mask value that is painted.
    void FillRectMasked(int selector, const C_Image* mask, int which, int x, int y, int right, int bottom,
                        int maskX, int maskY, int maskRight, int maskBottom, POINT maskOffset);
    void FillRectMaskedRgb(int selector, const C_Image* mask, COLORREF color, const RECT& rect,
                           const RECT& maskRect, POINT maskOffset);
    void FillRectMaskedIndex(int selector, const C_Image* mask, int value, const RECT& rect,
                             const RECT& maskRect, POINT maskOffset);
    void FillWhereMaskEquals(int maskValue, const C_Image* mask, int which, int x, int y, int width,
                             int height, int maskX, int maskY, int maskWidth, int maskHeight);
    void FillWhereMaskEqualsRgb(int maskValue, const C_Image* mask, COLORREF color, int x, int y, int width,
                                int height, int maskX, int maskY, int maskWidth, int maskHeight);
    void FillWhereMaskEqualsIndex(int maskValue, const C_Image* mask, int value, int x, int y, int width,
                                  int height, int maskX, int maskY, int maskWidth, int maskHeight);
    // One-pixel guide lines, the end row or column excluded.
    void DrawVLine(int which, int x, int y1, int y2);
    void DrawHLine(int which, int y, int x1, int x2);
    // Strokes and shapes drawn white into a temporary mask, then painted in
    // drawing colour which through it. False when a mask or GDI object cannot be had.
    bool DrawThickLine(int x1, int y1, int x2, int y2, int which, int penWidth, bool antiAlias);
    bool DrawShape(ShapeKind kind, int left, int top, int right, int bottom, int which, int penWidth,
                   bool filled, bool antiAlias);
    bool DrawRectangleShape(int left, int top, int right, int bottom, int which, int penWidth, bool filled,
                            bool antiAlias);
    bool DrawEllipseShape(int left, int top, int right, int bottom, int which, int penWidth, bool filled,
                          bool antiAlias);
    // Points with path vertex types (a PT_MOVETO type starts a figure).
    bool StrokePolylineBounds(int count, const POINT* points, const BYTE* types, int which, int penWidth,
                              RECT* bounds, bool antiAlias);
    bool StrokePolyline(C_Image& strokeMask, COLORREF color, int maskValue, int penWidth, int count,
                        const POINT* points, const BYTE* types, bool antiAlias);
    // A custom selection shape fitted to rect (from its left-top to its
    // right-bottom, in this image's coordinates): workMask (a grey image of
    // this image's size) is cleared, receives the filled shape when filled
    // is set (and drawing colour which is painted through it), then the
    // outline in drawing colour which. 0 when the shape gives no path or
    // drawing fails. Defined with the shapes (objects/SelectionShapeDraw.cpp),
    // whose fitting it needs: callers link qv_objects.
    int DrawPath(C_Image& workMask, const C_SelectionShape& shape, const RECT& rect, int which, int penWidth,
                 bool filled, bool antiAlias);
    // 24-bit images, and grey ones with a grey pattern: a repeated pattern,
    // through the mask when given.
    void TileFill(int originX, int originY, int left, int top, int right, int bottom, const C_Image& pattern,
                  const C_Image* mask);
    // Restores the rectangle from a source of the same size and depth except
    // where the mask (at maskOffset) protects it.
    void CopyRectMaskedFrom(const C_Image& source, const C_Image* protectMask, POINT maskOffset,
                            const RECT& rect);

    // Fill styles (FillStyle.h). 1 done, 0 when the contour fill cannot allocate.
    int PaintFillStyle(int blendMode, int strength, const C_Image* mask, const C_Image* opacityTexture,
                       const C_Image* patternImage, const C_Image* patternMask, int opacity,
                       C_FillStyle& style, C_GradientStops* colorStops, C_GradientStops* opacityStops,
                       bool useBackground, const C_Image* baseImage, const C_Image* limitImage, int flags,
                       const C_Image* clipMask, int clipX, int clipY, C_Image* alphaImage,
                       const C_Image* secondMask, int secondX, int secondY, int areaMode);
    // The contour pass of PaintFillStyle over a distance map.
    void PaintStyleRegion(const FillStylePass& pass, const PixelBuffer& distances, int maxDistance,
                          const RECT& mapRect);
    // The contour pass of PaintFillStyleThroughMask: colours into this copy, coverages into the mask.
    void PaintStyleRegionThroughMask(C_Image& mask, const C_Image* opacityTexture, const BYTE* colorTable,
                                     const BYTE* opacityTable, int repeats, const PixelBuffer& distances,
                                     int maxDistance, const RECT& mapRect);

    // Border (buttonize) gradients (Buttonize.h).
    void GradientFill(const ButtonizeSettings& settings, int opacity, COLORREF colorA, COLORREF colorB,
                      C_Image* alphaImage, C_GradientStops* colorStops, C_GradientStops* opacityStops,
                      bool fillInner, bool edgesInPercent);
    void FillRectBorderGradient(const ButtonizeSettings& settings, const RECT* rect,
                                C_GradientStops* colorStops, C_GradientStops* opacityStops);
    void FillMaskBorderGradient(const ButtonizeSettings& settings, const C_Image& mask,
                                C_GradientStops* colorStops, C_GradientStops* opacityStops,
                                int edgeWidthPixels, int edgeHeightPixels);
    // Draws the source rectangle (cut to the image) stretched into the
    // destination rectangle of the bitmap, white pixels kept when shrinking;
    // DrawDib's result, 0 when the bitmap cannot be selected.
    int DrawToDib(const RECT& source, CBitmap* bitmap, const RECT& destination) const;

    // Display on device contexts (ImageDisplay.cpp). The DrawDib handle used
    // when a caller passes none: the main frame sets the one it opened and
    // clears it before closing it; the image only observes it.
    static void SetSharedDrawDib(CDrawDib* handle);
    // The source rectangle x, y, width, height (from the top-left; -1 = the
    // image's own width or height) stretched to the destination through a
    // DrawDib handle (the given one, else the shared one, else one opened for
    // this call); DrawDibDraw's result, 0 when nothing was drawn.
    int DrawDib(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, CDrawDib* drawDib = nullptr, UINT flags = 0) const;
    // Fitted into the box keeping the aspect (enlarging or shrinking) and centred.
    int DrawFitted(CDC* dc, int x, int y, int width, int height, CDrawDib* drawDib, UINT flags) const;
    // Mode 0 fits into the rectangle, 1 only shrinks to fit, 2 shows the
    // top-left part, 3 the centre part, each centred; other modes draw nothing.
    int DrawInRect(CDC* dc, int mode, const RECT& rect) const;
    // At its own size with the top-left corner at the point (null: 0, 0).
    int DrawAt(CDC* dc, const POINT* point) const;
    // Exact stretching through StretchDIBits; a failed blit is retried as four
    // quarter blits (integer halves, so an odd source loses its last row and column).
    void StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight) const;
    void StretchDrawWhole(CDC* dc, int x, int y, int width, int height) const;
    // Window display (image/ui, qv_image_ui): the image's size shrunk to the
    // client area less 4 pixels each way and centred in it; and a whole
    // window painted as a push-button face with the image fitted on it (the
    // window's own context when dc is null). DrawInWindow returns 0 when
    // nothing was drawn.
    void GetFitRectInWindow(QWidget* window, int& x, int& y, int& width, int& height) const;
    int DrawInWindow(QWidget* window, CDC* dc) const;

    // Text as glyphs (objects/TextGlyphs.cpp, objects/TextGlyphOutline.cpp).
    // The font is the one selected into dc. In every loop over a string '\r'
    // is skipped, '\t' is a space, and a code outside the font's first..last
    // character is its default character. Functions that build this image
    // free it when they fail.

    // One glyph: its metrics, and with wantBits its black box as an 8-bit
    // grey image here (0/1 per pixel, or 0..64 coverage with antialias; glyph
    // row 0 on top when upright). A blank glyph (size 0) gives the metrics
    // alone. matrix null: the near-identity. FALSE when the platform fails.
    BOOL GetGlyphBitmap(BOOL upright, UINT character, CDC* dc, BOOL wantBits, BOOL antialias, DWORD* sizeOut,
                        GLYPHMETRICS* metricsOut, const C_UnitMatrix* matrix);
    // The glyph's contours as closed cubic sub-paths added to path. points and
    // capacity are the caller's work array (page memory, kept between calls,
    // released with FreeGlyphPoints). With flipY y grows downward from the
    // top of the text cell. matrix null: the identity.
    static BOOL GetGlyphOutlineNative(const C_UnitMatrix* matrix, BOOL flipY, POINT** points, int* capacity,
                                      C_CompoundPath* path, UINT character, CDC* dc,
                                      const TEXTMETRIC* textMetrics, GLYPHMETRICS* metricsOut);
    // The platform's native outline buffer into sub-paths of path.
    static BOOL ConvertGlyphOutline(POINT** points, BOOL flipY, int* capacity, C_CompoundPath* path,
                                    const BYTE* buffer, DWORD bufferSize, const TEXTMETRIC* textMetrics);
    static void FreeGlyphPoints(POINT** points, int* capacity);
    // The quadratic (in[0], in[1], in[2]) as the cubic's two controls and its end.
    static void QuadraticToCubic(const POINT in[3], POINT out[3]);
    // Glyph boxes of text into the records of boxList (already allocated for
    // the text), and the font's metrics.
    BOOL MeasureTextBoxes(BOOL newlineAsSpace, const std::string& text, BOOL antialias, CDC* dc,
                          C_TextLayout* boxList);
    // The line layout of text: allocated, measured and placed per line.
    BOOL LayoutText(const std::string& text, BOOL antialias, CDC* dc, C_LineTextLayout* layout,
                    const C_UnitMatrix* matrix);
    // This image becomes the coverage mask of text (0/255, or 0..255 with
    // antialias) with the font's underline and strikeout; align takes the
    // kTextAlign bits.
    BOOL RenderTextDecorated(const std::string& text, CDC* dc, C_LineTextLayout* layout, BOOL antialias,
                             int alignment);
    // The mask here and colourImage a 24-bit image of its size filled with colour.
    BOOL CreateTextImage(COLORREF colour, C_Image* colourImage, const std::string& text, CDC* dc,
                         BOOL antialias, int alignment);
    // For text objects, after boxList is laid out: with makeMask this image
    // becomes the glyph mask of boxList's size; the glyph outlines go into
    // path, and every glyph record gets its sub-path count and head index.
    BOOL RenderTextGlyphs(BOOL newlineAsSpace, BOOL makeMask, const std::string& text, CDC* dc,
                          C_TextLayout* boxList, C_CompoundPath* path, BOOL antialias);

private:
    // Create; with forOverwrite the rows are left uncleared (the header and
    // colour table still start zeroed) for a caller that writes every row byte.
    bool CreateBlock(int width, int height, bool is24Bit, const RGBQUAD* colorTable, int colorCount,
                     bool forOverwrite);
    int Width() const;
    int BytesPerPixel() const { return Is24Bit() ? 3 : 1; }
    BYTE ValidIndex(BYTE& index) const;
    COLORREF TableColor(int index) const;

    BYTE* m_pixelBlock = nullptr;
    BYTE m_foregroundIndex = 0;
    BYTE m_backgroundIndex = 0;
    BYTE m_transparentIndex = 0;
    COLORREF m_foregroundColor = 0x00FFFFFF;
    COLORREF m_backgroundColor = 0;
    COLORREF m_transparentColor = 0;
    const BYTE* m_rangeLimit = nullptr;

    // Gradient fills: geometry and tables of the current fill, and its shape function.
    C_GradientState m_gradientState;
    GradientShapeFunction m_gradientShape = nullptr;
};
