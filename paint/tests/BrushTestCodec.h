/*
 * Lets brush record code run against the C_BrushPictureCodec interface without a real picture
 * format. WritePicture and ReadPicture share one layout, so the second restores the rows the first
 * wrote, and each leaves the file just past the block when it succeeds. The arguments of the
 * latest call and the call counts stay in public fields for a test to check afterwards.
 */
#pragma once
// A stand-in picture codec for brush record tests: the block is the end
// word, then int32 width, height and a 24-bit flag, then the image's rows.
// It counts its calls and remembers what it was asked to write.

#include <vector>

#include "formats/FormatResults.h"
#include "image/Image.h"
#include "paint/BrushPictureCodec.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

class BrushTestCodec : public C_BrushPictureCodec {
public:
    int WritePicture(CFile& file, C_Image& image, int quality, bool greyscale) override {
        ++writes;
        lastQuality = quality;
        lastGreyscale = greyscale;
        int w = 0, h = 0;
        image.GetSize(w, h);
        const ULONGLONG start = file.GetPosition();
        BYTE head[16];
        // The end position is not known yet, so a zero holds its place until the rows are written.
        StoreI32LE(head, 0);
        StoreI32LE(head + 4, w);
        StoreI32LE(head + 8, h);
        StoreI32LE(head + 12, image.Is24Bit() ? 1 : 0);
        file.Write(head, 16);
        file.Write(image.GetBits(), static_cast<UINT>(image.GetBitsSize()));
        const ULONGLONG end = file.GetPosition();
        StoreI32LE(head, static_cast<std::int32_t>(end));
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        file.Write(head, 4);
        // Without this the caller's next write would land on the width, just after the patched end
        // word.
        file.Seek(static_cast<LONGLONG>(end), CFile::begin);
        return FMT_OK;
    }

    int ReadPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide) override {
        ++reads;
        lastMaxSide = maxSide;
        const ULONGLONG start = file.GetPosition();
        BYTE head[16];
        if (file.Read(head, 16) != 16)
            return FMT_READ_ERROR;
        const std::int32_t end = LoadI32LE(head), w = LoadI32LE(head + 4), h = LoadI32LE(head + 8);
        if (w < 1 || h < 1 || w > 1000 || h > 1000)
            return FMT_UNSUPPORTED;
        const bool ok =
            LoadI32LE(head + 12) != 0 ? image.Create(w, h, true, nullptr, 0) : image.CreateGrey(w, h);
        if (!ok)
            return FMT_NO_MEMORY;
        const UINT size = static_cast<UINT>(image.GetBitsSize());
        if (file.Read(image.GetBits(), size) != size || file.GetPosition() != static_cast<ULONGLONG>(end))
            return FMT_READ_ERROR;
        // The caller gets the block without its end word: with start 100 and 32 bytes of rows, end
        // is 148 and 148 - 100 - 4 = 44 bytes go out, the 12 remaining header bytes and the rows.
        // Reading them leaves the file at end again.
        bytes.resize(static_cast<size_t>(end) - static_cast<size_t>(start) - 4);
        file.Seek(static_cast<LONGLONG>(start) + 4, CFile::begin);
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return FMT_OK;
    }

    int writes = 0;
    int reads = 0;
    int lastQuality = 0;
    int lastMaxSide = 0;
    bool lastGreyscale = false;
};
