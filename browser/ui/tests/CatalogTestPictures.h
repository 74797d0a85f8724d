#pragma once
// Pictures on disk for the catalog workers' tests, written with our own
// JPEG writer, and a file's bytes to compare before and after a run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"

namespace catalog_pictures {

// A w x h JPEG whose blue is the shade, with green and red ramps across it.
inline void WriteJpeg(const std::filesystem::path& path, int w, int h, BYTE shade) {
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = pixels.GetPixelAddress(x, y);
            p[0] = shade;
            p[1] = static_cast<BYTE>(x * 4);
            p[2] = static_cast<BYTE>(y * 4);
        }
    C_LayeredImage image;
    ASSERT_TRUE(image.SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
    image.SetFormatType(FORMAT_JPG);
    ASSERT_EQ(FMT_OK, image.SaveAs(path.string(), TRUE));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace catalog_pictures
