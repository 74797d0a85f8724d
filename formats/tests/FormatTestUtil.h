#pragma once
// Shared pieces of the format tests: images, files, and ImageMagick as the
// independent reader and writer.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/exif/ExifInfo.h"
#include "common/GlobalHelpers.h"
#include "formats/ImageFormat.h"
#include "formats/LayeredImageAccess.h"
#include "image/Image.h"
#include "platform/Pages.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/TestEnv.h"

inline void InitFormatTests() {
    static const bool done = (InitGlobalHelpers(), InitDibLayout(), true);
    (void)done;
}

inline std::vector<BYTE> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const std::filesystem::path& p, const std::vector<BYTE>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteAll(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Top-down R, G, B bytes of an image (palette images through their table).
inline std::vector<BYTE> RgbOf(const C_Image& image) {
    if (!image.IsValid())
        return {};
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<BYTE> rgb;
    rgb.reserve(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = image.GetPixelColor(x, y);
            rgb.push_back(BYTE(c));
            rgb.push_back(BYTE(c >> 8));
            rgb.push_back(BYTE(c >> 16));
        }
    return rgb;
}

// A 24-bit image with a pattern that differs in every channel.
inline void MakeRgbImage(C_Image& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = BYTE(x * 7 + y);        // blue
            p[1] = BYTE(x * 3 + y * 11);   // green
            p[2] = BYTE(255 - x * 5 - y);  // red
        }
}

// An 8-bit image of `colors` distinct colours, pixel (x, y) = (x + 2y) % colors.
inline void MakePaletteImage(C_Image& image, int w, int h, int colors) {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < colors; ++i)
        table[i] = {BYTE(i * 37 + 5), BYTE(255 - i * 13), BYTE(i * 91 + 40), 0};
    ASSERT_TRUE(image.Create(w, h, false, table.data(), colors));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = BYTE((x + 2 * y) % colors);
}

inline void MakeGreyImage(C_Image& image, int w, int h) {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    ASSERT_TRUE(image.Create(w, h, false, table.data(), 256));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = BYTE(x * 9 + y * 17);
}

// A stand-in for the layered image that owns a format object. Exif goes to
// the information `exif` points at (its own when null).
class TestLayeredImage : public C_LayeredImageAccess {
public:
    TestLayeredImage() = default;
    TestLayeredImage(const TestLayeredImage&) = delete;
    TestLayeredImage& operator=(const TestLayeredImage&) = delete;
    ~TestLayeredImage() {
        FreePrintAreas();
        SetBackgroundData(nullptr, 0);
    }
    C_PtrArray<C_PrintArea>& GetPrintAreas() override { return m_areas; }
    int GetSelectedPrintArea() const override { return m_selected; }
    void SetSelectedPrintArea(int index) override { m_selected = index; }
    void FreePrintAreas() override {
        for (int i = 0; i < m_areas.GetCount(); ++i)
            delete m_areas.GetAt(i);
        m_areas.RemoveAll();
        m_selected = -1;
    }
    C_Image& GetBackgroundImage() override { return m_background; }
    const BYTE* GetBackgroundData(int& length) const override {
        length = m_dataLength;
        return m_data;
    }
    void SetBackgroundData(BYTE* data, int length) override {
        FreePages(m_data);
        m_data = data;
        m_dataLength = data != nullptr ? length : 0;
    }
    C_ExifInfo& GetExifInfo() override { return exif != nullptr ? *exif : m_exif; }

    C_ExifInfo* exif = nullptr;

private:
    C_PtrArray<C_PrintArea> m_areas;
    int m_selected = -1;
    C_Image m_background;
    BYTE* m_data = nullptr;
    int m_dataLength = 0;
    C_ExifInfo m_exif;
};

// Reads a file with a format object the way the layered image does.
inline int ReadWith(C_ImageFormat& format, const std::filesystem::path& p, C_Image& image) {
    CFile file;
    if (format.OpenForRead(file, p) != FMT_OK)
        return FMT_OPEN_ERROR;
    const int result = format.Read(file, image);
    format.CloseFile(file);
    return result;
}

inline int WriteWith(C_ImageFormat& format, const std::filesystem::path& p, C_Image& image) {
    CFile file;
    if (format.OpenForWrite(file, p) != FMT_OK)
        return FMT_OPEN_ERROR;
    const int result = format.Write(file, image);
    format.EndWrite();
    format.CloseFile(file);
    return result;
}

inline bool HaveImageMagick() {
    return HaveOracle("/usr/bin/convert");
}

// Runs /usr/bin/convert with the arguments; true on exit status 0.
inline bool Convert(const std::string& args) {
    const std::string command = "/usr/bin/convert " + args + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// ImageMagick's reading of a file as top-down 8-bit R, G, B bytes.
inline std::vector<BYTE> MagickRgb(const std::filesystem::path& file, const std::filesystem::path& scratch,
                                   const std::string& options = "") {
    const auto raw = scratch / "magick.rgb";
    std::filesystem::remove(raw);
    if (!Convert("'" + file.string() + "' " + options + " -depth 8 'rgb:" + raw.string() + "'"))
        return {};
    return ReadAll(raw);
}

// Writes raw R, G, B bytes of a w x h picture through ImageMagick with the options and output name.
inline bool MagickWrite(const std::vector<BYTE>& rgb, int w, int h, const std::string& options,
                        const std::string& output, const std::filesystem::path& scratch) {
    const auto raw = scratch / "in.rgb";
    WriteAll(raw, rgb);
    return Convert("-size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 'rgb:" + raw.string() +
                   "' " + options + " '" + output + "'");
}
