/*
 * Chooses the palette, prepares the working state and swaps finished pixels into the caller's
 * image. Most entry points gather options and end in Reduce, which reads a palette file or counts
 * colours, then maps the pixels into a second image that replaces the first once complete.
 * m_histogram serves two phases, first as colour counts and then as a lookup from colour to
 * palette index, so a changed palette needs it cleared. For an 8-bit image, m_sourcePalette must
 * be loaded before its pixels are counted or mapped, and a dithered pass needs ResetDither first.
 */
#include "colour/ColorQuantizer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "common/Display.h"
#include "common/Palettes.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "image/Image.h"
#include "platform/Registry.h"
#include "resources/Resource.h"

namespace {

// The error buffer covers this many columns at least; wider images grow it.
constexpr int kDitherColumns = 32000;

// A null name or an exception from the profile read yields the default, so a conversion goes on
// with ordinary settings instead of stopping.
int ProfileInt(const char* section, const char* key, int defaultValue) {
    if (section == nullptr || key == nullptr)
        return defaultValue;
    try {
        return GetProfileInt(section, key, defaultValue);
    } catch (...) {
        return defaultValue;
    }
}

std::string ProfileString(const char* section, const char* key) {
    if (section == nullptr || key == nullptr)
        return {};
    try {
        return GetProfileString(section, key, "");
    } catch (...) {
        return {};
    }
}

// The upper bound is 256 because a result pixel is one byte; the lower one leaves room for the 16
// Windows colours, or for black and white. A count of 10 becomes 16 with the Windows colours and
// stays 10 without them; 300 becomes 256.
int ClampColorCount(int count, BOOL windowsColors) {
    return std::clamp(count, windowsColors ? 16 : 2, 256);
}

// The image takes the new pixels and keeps its drawing colours.
void Replace(C_Image& image, C_Image& made) {
    made.CopyDrawingColors(image);
    image.Attach(made);
}

}  // namespace

// One cell per 5-bit red, green and blue triple; the largest index CellOf yields is 32767.
C_ColorQuantizer::C_ColorQuantizer() : m_histogram(32 * 32 * 32, 0) {
    // Errors 0..15 pass, 16..47 pass at half slope, larger ones are cut to 32.
    std::int16_t* limit = m_errorLimitTable + 255;
    int out = 0;
    int in = 0;
    for (; in < 16; ++in, ++out) {
        limit[in] = static_cast<std::int16_t>(out);
        limit[-in] = static_cast<std::int16_t>(-out);
    }
    // out rises after odd values only, so neighbours share a result: 16 and 17 give 16, 18 and 19
    // give 17, 46 and 47 give 31. It leaves the loop at 32, the ceiling used by the last loop.
    for (; in < 48; ++in) {
        limit[in] = static_cast<std::int16_t>(out);
        limit[-in] = static_cast<std::int16_t>(-out);
        if ((in & 1) != 0)
            ++out;
    }
    for (; in <= 255; ++in) {
        limit[in] = static_cast<std::int16_t>(out);
        limit[-in] = static_cast<std::int16_t>(-out);
    }
    m_errorLimit = limit;

    // Three runs of 256 clamp a sum without branches: -5 reads 0, 100 reads 100, 300 reads 255. A
    // channel of 0..255 plus a dither error of -255..255 spans -255..510 and so stays inside the
    // table.
    std::memset(m_rangeLimitTable, 0, 256);
    for (int i = 0; i < 256; ++i)
        m_rangeLimitTable[256 + i] = static_cast<BYTE>(i);
    std::memset(m_rangeLimitTable + 512, 255, 256);
    m_rangeLimit = m_rangeLimitTable + 256;

    std::memset(m_boxes, 0, sizeof m_boxes);
    std::memset(m_palette, 0, sizeof m_palette);
    std::memset(m_sourcePalette, 0, sizeof m_sourcePalette);
}

C_ColorQuantizer::~C_ColorQuantizer() {
    m_gdiPalette.DeleteObject();
}

BOOL C_ColorQuantizer::Reduce(C_Image& image, BOOL trueColor, BOOL optimise, int colorCount,
                              BOOL windowsColors, const std::string& paletteFileName, BOOL dither) {
    if (!image.IsValid())
        return FALSE;
    if (trueColor) {
        if (image.Is24Bit())
            return TRUE;
        return ExpandTo24Bit(image);
    }
    // The file's own number of colours overrides the requested one, so the clamp below concerns
    // optimised palettes only.
    if (!optimise) {
        if (ReadPaletteFile(paletteFileName))
            colorCount = m_paletteSize;
        else
            optimise = TRUE;
    }
    if (optimise)
        colorCount = ClampColorCount(colorCount, windowsColors);

    int width, height;
    image.GetSize(width, height);
    // Both steps that can fail for lack of memory come before the image is altered; its pixels
    // change only in Replace.
    C_Image made;
    if (!made.Create(width, height, false, nullptr, colorCount))
        return FALSE;
    if (dither && !ResetDither(width))
        return FALSE;

    // The cells may still hold the inverse map of an earlier palette. Left in place, they would
    // distort the colour counts or, with a palette from a file, send pixels to outdated indices.
    ClearHistogram();
    const bool is24Bit = image.Is24Bit();
    if (!is24Bit)
        CopySourcePalette(image);
    if (optimise) {
        AddImageToHistogram(image);
        SelectColors(colorCount, windowsColors);
    }
    // Create was given no colours because an optimised palette is known only after SelectColors.
    made.SetPalette(m_palette, m_paletteSize, false);
    MapImage(image, made, dither != FALSE);
    Replace(image, made);
    return TRUE;
}

BOOL C_ColorQuantizer::ReduceBySettings(C_Image& image, const char* section, const char* optimiseKey,
                                        const char* ditherKey, const char* paletteFileKey,
                                        const char* windowsColorsKey) {
    const BOOL optimise = ProfileInt(section, optimiseKey, 1);
    const BOOL dither = ProfileInt(section, ditherKey, 1);
    const std::string paletteFile = ProfileString(section, paletteFileKey);
    const BOOL windowsColors = ProfileInt(section, windowsColorsKey, 1);
    return Reduce(image, FALSE, optimise, 256, windowsColors, paletteFile, dither);
}

BOOL C_ColorQuantizer::ReduceForSave(C_Image& image) {
    // Having nothing to reduce counts as success, so an empty image gives TRUE here but FALSE in
    // Reduce.
    if (!image.IsValid() || !image.Is24Bit())
        return TRUE;
    return ReduceBySettings(image, "ColorConv", "SaveCreateOrReadPal", "SaveDoDither", "SavePalFileName",
                            "SaveUseWinColors");
}

BOOL C_ColorQuantizer::ReduceForColorDepth(C_Image& image) {
    const BOOL trueColor = ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "TrueColor", 1);
    const BOOL optimise = ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "CreateOrReadPal", 1);
    const BOOL dither = ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "DoDither", 1);
    const int colorCount = ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "NColorsPal", 256);
    const std::string paletteFile = ReadSettingStringNamed(IDS_SEC_COLORDEPTH, "PalFileName", "");
    const BOOL windowsColors = ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "UseWinColors", 1);
    return Reduce(image, trueColor, optimise, colorCount, windowsColors, paletteFile, dither);
}

BOOL C_ColorQuantizer::ReduceTo256(C_Image& image) {
    if (!image.IsValid() || !image.Is24Bit() || IsDirectColorDisplay())
        return TRUE;
    // Without the Windows colours, SelectColors reserves just black and white and leaves 254
    // entries for the image's own colours.
    return Reduce(image, FALSE, TRUE, 256, FALSE, std::string(), TRUE);
}

BOOL C_ColorQuantizer::ReduceToFixedPalette(C_Image& image) {
    if (!image.IsValid())
        return FALSE;
    RGBQUAD fixed[256];
    CopyDefaultPalette(fixed);
    int width, height;
    image.GetSize(width, height);
    C_Image made;
    if (!made.Create(width, height, false, fixed, 256))
        return FALSE;
    if (!ResetDither(width))
        return FALSE;
    // MapImage looks colours up in m_palette, so it must match the palette of made entry for
    // entry. This also displaces a global palette built earlier.
    std::memcpy(m_palette, fixed, sizeof m_palette);
    m_paletteSize = 256;
    ClearHistogram();
    if (!image.Is24Bit())
        CopySourcePalette(image);
    MapImage(image, made, true);
    Replace(image, made);
    return TRUE;
}

void C_ColorQuantizer::LoadGlobalSettings() {
    m_globalOptimise =
        ReadSettingIntNamed(IDS_SEC_COLORCONV, "GlobalCreateOrReadPal", kGlobalOptimiseDefault);
    m_globalDither = ReadSettingIntNamed(IDS_SEC_COLORCONV, "GlobalDoDither", kGlobalDitherDefault);
    m_globalColorCount = ReadSettingIntNamed(IDS_SEC_COLORCONV, "GlobalNColorsPal", kGlobalColorCountDefault);
    m_globalPaletteFile = ReadSettingStringNamed(IDS_SEC_COLORCONV, "GlobalPalFileName", "");
    m_globalWindowsColors =
        ReadSettingIntNamed(IDS_SEC_COLORCONV, "GlobalUseWinColors", kGlobalWindowsColorsDefault);
    if (!m_globalOptimise) {
        if (ReadPaletteFile(m_globalPaletteFile)) {
            m_globalColorCount = m_paletteSize;
            ClearHistogram();
        } else {
            m_globalOptimise = TRUE;
        }
    }
    if (m_globalOptimise)
        m_globalColorCount = ClampColorCount(m_globalColorCount, m_globalWindowsColors);
    // Zero suits both outcomes: empty counts for AddToHistogram, or an unfilled inverse map for a
    // palette read from the file.
    ClearHistogram();
}

void C_ColorQuantizer::AddToHistogram(const C_Image& image) {
    // With a palette from a file the cells already belong to the inverse map, and counts added to
    // them would be read as palette indices. The same would happen after BuildGlobalPalette.
    if (!m_globalOptimise || !image.IsValid())
        return;
    if (!image.Is24Bit())
        CopySourcePalette(image);
    AddImageToHistogram(image);
}

void C_ColorQuantizer::BuildGlobalPalette() {
    if (m_globalOptimise)
        SelectColors(m_globalColorCount, m_globalWindowsColors);
}

// The cells are not cleared here: the palette is the same for the whole series, so parts of the
// inverse map filled for one image serve the next. Another reduction on this quantizer in between
// would replace that palette.
BOOL C_ColorQuantizer::MapToPalette(C_Image& image) {
    if (!image.IsValid())
        return FALSE;
    int width, height;
    image.GetSize(width, height);
    C_Image made;
    if (!made.Create(width, height, false, m_palette, m_paletteSize))
        return FALSE;
    if (m_globalDither && !ResetDither(width))
        return FALSE;
    if (!image.Is24Bit())
        CopySourcePalette(image);
    MapImage(image, made, m_globalDither != FALSE);
    Replace(image, made);
    return TRUE;
}

void C_ColorQuantizer::FinishGlobalPalette() {}

BOOL C_ColorQuantizer::ExpandTo24Bit(C_Image& image) {
    if (!image.IsValid() || image.Is24Bit())
        return FALSE;
    return image.ConvertTo24Bit() ? TRUE : FALSE;
}

bool C_ColorQuantizer::ResetDither(int width) {
    // The two extra columns take the error writes that fall beside the image edges. A width of
    // 1000 still gets (32000 + 2) * 3 = 96006 values.
    const std::size_t entries = (static_cast<std::size_t>(std::max(width, kDitherColumns)) + 2) * 3;
    try {
        if (m_ditherErrors.size() < entries)
            m_ditherErrors.assign(entries, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Errors left by the last row of an earlier image would otherwise spill into the first row of
    // this one.
    std::fill(m_ditherErrors.begin(), m_ditherErrors.end(), std::int16_t{0});
    m_oddRow = false;
    return true;
}

void C_ColorQuantizer::CopySourcePalette(const C_Image& image) {
    const int count = std::clamp(image.GetColorCount(), 0, 256);
    std::memcpy(m_sourcePalette, image.GetPalette(), static_cast<std::size_t>(count) * sizeof(RGBQUAD));
    // An index beyond the colours in use then reads as black, not as a colour of the image before.
    std::memset(m_sourcePalette + count, 0, static_cast<std::size_t>(256 - count) * sizeof(RGBQUAD));
}

bool C_ColorQuantizer::ReadPaletteFile(const std::string& fileName) {
    if (fileName.empty())
        return false;
    // Read aside first: a file that fails halfway must not leave its colours behind.
    RGBQUAD entries[256] = {};
    int count = 0;
    if (!ReadPaletteTextFile(std::filesystem::path(fileName), entries, count) || count < 2 || count > 256)
        return false;
    for (int i = 0; i < count; ++i)
        entries[i].rgbReserved = 0;
    // Entries from count onwards keep their old contents; m_paletteSize marks where the valid ones
    // end.
    std::memcpy(m_palette, entries, static_cast<std::size_t>(count) * sizeof(RGBQUAD));
    m_paletteSize = count;
    return true;
}
