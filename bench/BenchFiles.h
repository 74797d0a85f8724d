#pragma once
// Pictures, files and a document shell shared by the file benchmarks.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "bench/BenchUtil.h"
#include "document/DocumentLinks.h"
#include "formats/JpgFormat.h"
#include "image/Image.h"
#include "platform/File.h"

namespace bench {

// A fresh empty file under /tmp; the caller removes it.
inline std::string TempFileName(const char* stem) {
    std::string name = std::string("/tmp/") + stem + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd >= 0)
        ::close(fd);
    return name;
}

// Photo-like 24-bit content: smooth gradients plus mild noise, so codecs
// have real work.
inline void MakePhotoLike(C_Image& image, int width, int height, unsigned seed) {
    image.Create(width, height, true, nullptr, 0);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 3) {
            const unsigned noise = random();
            p[0] = static_cast<BYTE>(std::clamp<int>(x * 200 / width + 20 + int(noise & 7) - 3, 0, 255));
            p[1] = static_cast<BYTE>(
                std::clamp<int>((x + y) * 220 / (width + height) + int((noise >> 3) & 7) - 3, 0, 255));
            p[2] = static_cast<BYTE>(
                std::clamp<int>(240 - y * 200 / height + int((noise >> 6) & 7) - 3, 0, 255));
        }
    }
}

// The photo-like picture of the size (seed 1), made once per size with the
// imaging tables and kept for the run.
inline const C_Image& SharedPhotoLike(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<C_Image>> photos;
    std::unique_ptr<C_Image>& photo = photos[{width, height}];
    if (!photo) {
        InitTables();
        photo = std::make_unique<C_Image>();
        MakePhotoLike(*photo, width, height, 1);
    }
    return *photo;
}

// The picture as a baseline JPEG of quality 85.
inline bool WriteJpeg(C_Image& image, const std::string& path) {
    C_JpgFormat writer;
    writer.SetOptions({0, 1, 0, 85, 0});
    CFile file;
    if (writer.OpenForWrite(file, path) != FMT_OK)
        return false;
    const bool ok = writer.Write(file, image) == FMT_OK;
    writer.EndWrite();
    return writer.CloseFile(file) && ok;
}

// img000.jpg, img001.jpg... : the name of the i-th numbered picture.
inline std::string NumberedJpegName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "img%03d.jpg", i);
    return name;
}

// `count` photo-like JPEGs of the size, numbered, in the folder, each of its
// own content so no decoder meets the same file twice; false when one fails.
inline bool WriteNumberedJpegs(const std::filesystem::path& folder, int count, int width, int height) {
    C_Image photo;
    for (int i = 0; i < count; ++i) {
        MakePhotoLike(photo, width, height, static_cast<unsigned>(i + 1));
        if (!WriteJpeg(photo, (folder / NumberedJpegName(i)).string()))
            return false;
    }
    return true;
}

// A document whose views never hold unpainted regions: every band is drawn.
class BenchDocument : public C_LayeredImageDocument {
public:
    void UpdateAllViews(void*, int, const RECT*) override {}
    void InvalidateViews(const RECT&) override {}
    bool HasInvalidViews() const override { return false; }
    void UpdateFrameTitles() override {}
    void SetPathName(const std::string&) override {}
    bool IsModified() const override { return false; }
    void SetModifiedFlag(bool) override {}
};

}  // namespace bench
