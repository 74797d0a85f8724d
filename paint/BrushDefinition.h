#pragma once
// C_BrushDefinition: one paint brush. Either a computed elliptical tip of
// seven integer parameters, or a picture tip (one grey picture, or a grey
// picture plus a colour picture of the same size). It renders its tip into
// the top-left square of an 8-bit grey image at any level (0..255, 255 = full
// size), and reads and writes its stream record (BrushRecord.cpp).
//
// Owned by whoever created it (the palette's brush set, a combo box, an
// object's stroke settings); it owns its pictures and their kept encoded
// bytes. User-interface thread only: rendering re-seeds and draws from the
// program's one random generator.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "platform/Win32Types.h"

class CBitmap;
class CDC;
class CFile;
class CFont;

// Two values (current, initial), both 1 at construction.
class C_RandomState {
public:
    // Seeds the standard library's generator with the time, then sets both
    // values to its next number plus the tick count; returns the previous current.
    std::int32_t Seed();
    // Sets both values; returns the previous current.
    std::int32_t Set(std::int32_t value);
    std::int32_t Get() const { return m_current; }

private:
    std::int32_t m_current = 1;
    std::int32_t m_initial = 1;
};

constexpr int kBrushNameSize = 98;
// Pictures made by the program or read from files are at most this size.
constexpr int kBrushMaxPictureSide = 200;

class C_BrushDefinition {
public:
    enum PictureMode : std::int32_t { kComputedTip = 0, kOnePicture = 1, kTwoPictures = 2 };

    C_BrushDefinition();
    ~C_BrushDefinition();
    C_BrushDefinition(const C_BrushDefinition&) = delete;
    // CopyFrom without the failure value.
    C_BrushDefinition& operator=(const C_BrushDefinition& source);

    // Deletes both pictures and their kept bytes; the mode is unchanged.
    void FreePictures();
    // FreePictures, then the computed defaults (name and threshold kept).
    void Reset();
    // Every parameter to its range, the threshold to 1..255.
    void ClampParameters();
    // Stores the seven values and selects the computed tip (pictures are kept
    // but unused), then clamps.
    void SetShape(int diameter, int hardness, int spacingOn, int spacing, int angle, int roundness,
                  int density);
    // Deep copy of everything but the name. failed (when given) is set when a
    // picture could not be copied; a mode whose pictures are missing falls
    // back to the computed tip.
    void CopyFrom(const C_BrushDefinition& source, bool* failed = nullptr);
    // Like CopyFrom, but the pictures and their bytes move out of the source,
    // which is left without them in the computed mode.
    void TakePicturesFrom(C_BrushDefinition& source);
    int GetPictureMode() const { return m_pictureMode; }

    // Side of the square the tip occupies at a level.
    int GetTipSize(int level, bool withSoftEdge) const;
    int GetFullTipSize() const { return GetTipSize(255, true); }
    // The spacing unit in pixels at a level, at least 1.
    int GetSpacing(int level) const;

    // Renders the tip into the top-left N x N square of an 8-bit image and
    // returns N. threshold or outline binarise the tip; inverted (computed tips
    // only) paints 0 inside and 255 outside with a linear edge; densityOn
    // drops pixels at random by the density. In the two-picture mode the
    // colour picture goes into the colour image (24-bit) when given. Returns 0
    // and draws nothing when an image is too small for the tip, or a picture
    // mode has no picture.
    int RenderTip(C_Image& image, int level, bool threshold, bool outline, bool inverted, bool densityOn,
                  C_Image* colourImage);
    int RenderFullTip(C_Image& image, bool threshold, bool outline);
    int RenderTipPercent(C_Image& image, int percent, bool threshold, bool outline, C_Image* colourImage);
    void ResetDabCount() { m_dabCount = 0; }

    // The angle and roundness diagram.
    // Folds an angle with period 180 into -180..180 (270 -> 90, 360 -> 180).
    static int NormalizeAngle(int angle);
    void SetAngle(double angle);
    void SetThreshold(bool manual, int level);
    void SetRoundnessFromDistance(double distance, const RECT& rect);
    // The diagram's side: the smaller side of rect less 2 x drag tolerance + 20.
    static int GetShapeDiagramSize(const RECT& rect);
    // 255 inside the tip's ellipse at side n (no soft edge), 0 outside; the
    // image must hold n x n pixels.
    void RenderShapeMask(C_Image& image, int n) const;

    // A picture tip from the region [left, right) x [top, bottom) of a colour
    // image and a mask at the same coordinates; true when the brush got its
    // picture(s). On failure the pictures are freed.
    bool MakePictureBrush(const C_Image& colourImage, const C_Image& mask, int left, int top, int right,
                          int bottom, bool twoPictures, int spacingOn, int spacing);

    // Previews. RenderPreviewImage renders the tip as the preview shows it,
    // with the given threshold settings in place of the brush's own, and
    // returns the image to show (the colour image with white outside the tip
    // in the two-picture mode, else the inverted tip); size receives the
    // tip's side. The image is filled with 0 first.
    C_Image* RenderPreviewImage(C_Image& image, C_Image* colourImage, const RECT& rect, bool threshold,
                                bool manual, int level, int& size);
    // The preview's fitting: starting from the diameter and 100 %, both are
    // halved while the rectangle less 2 pixels is smaller.
    void GetPreviewFit(const RECT& rect, int& drawnSide, int& percent) const;
    // Drawn through the display members (C_Image::DrawDib) and a screen
    // bitmap; defined with the image display on device contexts.
    int DrawPreview(C_Image& image, CDC* dc, const RECT& rect);
    void DrawPreviewWithThreshold(C_Image& image, C_Image* colourImage, CDC* dc, const RECT& rect,
                                  bool threshold, bool manual, int level);
    void DrawShapeDiagram(C_Image& image, CDC* dc, const RECT& rect, POINT handles[3]);
    bool EnsureTipBitmap(int width, int height);
    // The palette's cell in rect of dc: the kept tip bitmap when the cell is
    // not marked for redrawing, else a white cell (a 3-pixel black frame when
    // selected, else a 1-pixel grey one) with the tip at full level; a tip
    // wider than the cell less 4 is shrunk and its diameter printed under it
    // in smallFont. The drawing is kept in the tip bitmap and the mark
    // cleared. tipImage (8-bit) and colourImage (24-bit, may be null) are
    // scratch images of at least the tip's size.
    void DrawPaletteCell(CDC* dc, const RECT& rect, bool threshold, bool outline, bool selected,
                         C_Image& tipImage, C_Image* colourImage, CFont* smallFont);

    // The stream record (BrushRecord.cpp). Neither throws: a file exception
    // is a failure.
    // Writes the record; true when every picture was written.
    bool Write(CFile& file);
    // Replaces the brush with the record read; true on success. A picture
    // that fails leaves a computed brush.
    bool Read(CFile& file);
    // One embedded JPEG block: the kept bytes unchanged when there are some,
    // else the picture encoded at quality 75 through the installed codec.
    bool WritePicture(CFile& file, C_Image& picture, const std::vector<BYTE>& keptData);
    // One embedded JPEG block; the kept bytes, empty on failure (picture then null).
    std::vector<BYTE> ReadJpegPicture(CFile& file, std::unique_ptr<C_Image>& picture);
    // Width and height (1..200 each) then the rows as the image holds them.
    bool ReadRawPicture(CFile& file, std::unique_ptr<C_Image>& picture, bool is24Bit);

    char m_name[kBrushNameSize] = {};
    std::int32_t m_diameter = 25;
    std::int32_t m_hardness = 0;
    std::int32_t m_angle = 0;
    std::int32_t m_roundness = 50;
    std::int32_t m_spacing = 25;
    std::int32_t m_density = 100;
    std::int32_t m_spacingOn = 1;
    // Counted by every RenderTip; the main frame fades strokes out by it.
    std::int32_t m_dabCount = 0;
    BYTE m_tipLevel = 0;                       // level found by the last rendering
    std::unique_ptr<C_Image> m_picture;        // 8-bit grey
    std::unique_ptr<C_Image> m_colourPicture;  // 24-bit, the grey picture's size
    std::unique_ptr<CBitmap> m_tipBitmap;      // the palette cell's cached drawing
    std::int32_t m_cellDirty = 1;
    BYTE m_threshold = 0;  // 1..255 after the first clamp
    std::int32_t m_thresholdManual = 0;
    std::int32_t m_pictureMode = kComputedTip;
    // The encoded bytes of each picture as read, written back unchanged.
    std::vector<BYTE> m_pictureData;
    std::vector<BYTE> m_colourPictureData;
    BYTE m_scaleOn = 1;
    BYTE m_scale = 255;

private:
    int RenderComputedTip(C_Image& image, int level, bool threshold, bool outline, bool inverted,
                          bool densityOn);
    int RenderPictureTip(C_Image& image, int level, bool threshold, bool outline, bool densityOn,
                         C_Image* colourImage);
    void CopyParameters(const C_BrushDefinition& source);
};
