#pragma once
// C_ColorQuantizer: turns 24-bit and 8-bit images into 8-bit palette images.
//
// The palette comes from a median cut over a 32 x 32 x 32 histogram of 5-bit
// colours (optionally framed by the 16 Windows colours) or from a palette text
// file. Pixels are mapped through an inverse colour map that is filled
// lazily, 4 x 4 x 4 cells at a time, in the histogram's own cells once the
// palette is chosen; plainly or with serpentine Floyd-Steinberg dithering whose
// error is limited when the palette holds more than 16 colours. Integer
// arithmetic only, so results are the same on every machine.
//
// The palette, its size and the inverse map persist between calls: that is how
// one global palette serves several images (LoadGlobalSettings, AddToHistogram
// per image, BuildGlobalPalette, MapToPalette per image, FinishGlobalPalette).
//
// Each caller owns its quantizer and uses it from one thread. Operations that
// make a new image return FALSE when it cannot be made (or the image passed is
// empty) and leave the image unchanged; they never show a message.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/gdi/Palette.h"

class C_Image;

class C_ColorQuantizer {
public:
    C_ColorQuantizer();
    ~C_ColorQuantizer();
    C_ColorQuantizer(const C_ColorQuantizer&) = delete;
    C_ColorQuantizer& operator=(const C_ColorQuantizer&) = delete;

    // The central reduction. trueColor: 8-bit images become 24-bit, 24-bit ones
    // stay, nothing else happens. Otherwise the image becomes 8-bit with an
    // optimised palette of colorCount colours (16..256 with the Windows colours,
    // else 2..256), or with the palette of the file when optimise is 0 and the
    // file reads; a file that does not read gives an optimised palette.
    BOOL Reduce(C_Image& image, BOOL trueColor, BOOL optimise, int colorCount, BOOL windowsColors,
                const std::string& paletteFileName, BOOL dither);
    // Reduce to 256 colours with the four settings of the section (defaults:
    // optimise 1, dither 1, no file, Windows colours 1).
    BOOL ReduceBySettings(C_Image& image, const char* section, const char* optimiseKey, const char* ditherKey,
                          const char* paletteFileKey, const char* windowsColorsKey);
    // 24-bit images with the "ColorConv" Save* settings; other images stay (TRUE).
    BOOL ReduceForSave(C_Image& image);
    // With the "ColorDepth" settings.
    BOOL ReduceForColorDepth(C_Image& image);
    // 24-bit images on a screen without direct colour: optimised 256 colours,
    // dithered. Otherwise nothing happens (TRUE).
    BOOL ReduceTo256(C_Image& image);
    // Dithers the image onto the built-in 256-colour palette.
    BOOL ReduceToFixedPalette(C_Image& image);

    // The global palette, in this calling order.
    void LoadGlobalSettings();
    void AddToHistogram(const C_Image& image);
    void BuildGlobalPalette();
    BOOL MapToPalette(C_Image& image);
    void FinishGlobalPalette();

    // 8-bit images become 24-bit with the colours of their indices; FALSE for
    // a 24-bit image or when memory runs out.
    BOOL ExpandTo24Bit(C_Image& image);

    // The quantizer's current palette.
    int GetPaletteSize() const { return m_paletteSize; }
    const RGBQUAD* GetPaletteEntries() const { return m_palette; }
    // Boxes of the last median cut.
    int GetBoxCount() const { return m_boxCount; }
    // The error-limit table; errors beyond -255..255 read as the ends.
    int GetErrorLimit(int error) const {
        return m_errorLimit[error < -255 ? -255 : error > 255 ? 255 : error];
    }

private:
    // Bounds in histogram cell units 0..31, and the non-empty cells inside.
    struct ColorBox {
        BYTE redMin, redMax;
        BYTE greenMin, greenMax;
        BYTE blueMin, blueMax;
        int cellCount;
    };

    void ClearHistogram();
    void AddImageToHistogram(const C_Image& image);
    void SelectColors(int count, BOOL windowsColors);
    void MedianCut(int boxesWanted);
    void UpdateBox(ColorBox& box);
    void ComputeBoxColor(const ColorBox& box, RGBQUAD& color) const;
    void MapRow(const BYTE* source, BYTE* target, int width, bool is24Bit);
    void DitherRow(const BYTE* source, BYTE* target, int width, bool is24Bit);
    template <bool kIs24Bit>
    void MapRowOf(const BYTE* source, BYTE* target, int width);
    template <bool kIs24Bit>
    void DitherRowOf(const BYTE* source, BYTE* target, int width);
    void FillInverseMap(int red, int green, int blue);

    // Zeroes the error buffer (grown for images wider than it) and starts
    // left to right; false when the buffer cannot grow.
    bool ResetDither(int width);
    // The colours in use of an 8-bit image; the remaining entries are cleared.
    void CopySourcePalette(const C_Image& image);
    // The palette and its size from a palette text file; both stay as they
    // were when the file does not read.
    bool ReadPaletteFile(const std::string& fileName);
    void MapImage(const C_Image& source, C_Image& target, bool dither);

    // Counts, then palette index + 1 as the inverse map (0: not yet known).
    std::vector<std::uint16_t> m_histogram;
    // Per column red, green, blue, with a spare column at each end.
    std::vector<std::int16_t> m_ditherErrors;
    std::int16_t m_errorLimitTable[511];
    const std::int16_t* m_errorLimit;  // middle of the table: index -255..255
    ColorBox m_boxes[256];
    int m_boxCount = 0;
    BYTE m_rangeLimitTable[768];
    const BYTE* m_rangeLimit;  // middle of the table: index -256..511
    RGBQUAD m_palette[256];
    int m_paletteSize = 0;
    RGBQUAD m_sourcePalette[256];
    bool m_oddRow = false;
    CPalette m_gdiPalette;

    // The global-palette settings start at, and load with, these defaults.
    static constexpr BOOL kGlobalOptimiseDefault = TRUE;
    static constexpr BOOL kGlobalDitherDefault = TRUE;
    static constexpr int kGlobalColorCountDefault = 256;
    static constexpr BOOL kGlobalWindowsColorsDefault = TRUE;
    BOOL m_globalOptimise = kGlobalOptimiseDefault;
    BOOL m_globalDither = kGlobalDitherDefault;
    int m_globalColorCount = kGlobalColorCountDefault;
    std::string m_globalPaletteFile;
    BOOL m_globalWindowsColors = kGlobalWindowsColorsDefault;
};
