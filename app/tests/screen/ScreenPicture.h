#pragma once
// The picture the screen tests open in the program: gradients and stripes,
// so that no two of its corners look alike, written as a JPEG by our own
// writer.

#include <cstdio>
#include <functional>
#include <string>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"

inline bool MakePicture(C_Image& picture, int width, int height) {
    if (!picture.Create(width, height, true, nullptr, 0))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            p[0] = BYTE((x * 255) / width);
            p[1] = BYTE((y * 255) / height);
            p[2] = BYTE(((x / 16 + y / 16) % 2) ? 220 : 40);
        }
    return true;
}

// The picture of width x height, changed by `touch` when given, written at
// path in the format (a FORMAT_ value); false (said on stderr) when it cannot
// be made or written.
inline bool WritePicture(const std::string& path, int width, int height, int format,
                         const std::function<void(C_Image&)>& touch = {}) {
    C_Image source;
    C_LayeredImage written;
    if (!MakePicture(source, width, height)) {
        std::fprintf(stderr, "FAILED: the picture cannot be made\n");
        return false;
    }
    if (touch)
        touch(source);
    if (!written.SetFromImage(source, 72.0, 0, FALSE, nullptr)) {
        std::fprintf(stderr, "FAILED: the picture cannot be made\n");
        return false;
    }
    written.SetFormatType(format);
    if (written.SaveAs(path, TRUE) != FMT_OK) {
        std::fprintf(stderr, "FAILED: the picture cannot be written\n");
        return false;
    }
    return true;
}

// The picture of width x height as a JPEG at path.
inline bool WritePictureJpeg(const std::string& path, int width, int height) {
    return WritePicture(path, width, height, FORMAT_JPG);
}

// The writer of that JPEG, for ScreenTest::Open.
inline std::function<bool(const std::string&)> JpegPicture(int width, int height) {
    return [width, height](const std::string& path) { return WritePictureJpeg(path, width, height); };
}
