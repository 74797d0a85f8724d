#pragma once
// Shared pieces of the background loader's tests: a painter stand-in that
// posts nothing and counts the loader's calls, a fixture that waits for loads
// on those calls (never by sleeping), the loaded picture as R, G, B bytes,
// and small file writers for fixtures.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "formats/ImageLoader.h"
#include "formats/JpgFormat.h"
#include "formats/Lzw.h"
#include "formats/tests/FormatTestUtil.h"
#include "image/Image.h"

// Counts the loader's notifications from any thread. With Hold() the next
// repaint made during a decode waits until Release(), so a test can place
// requests while a decode is known to be in progress.
class CountingNotify : public C_ImageLoaderNotify {
public:
    void LoaderRepaint() override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++repaints;
        if (m_hold && m_loader != nullptr && !m_loader->IsIdle() && m_loader->GetRowsDone() > 0) {
            m_hold = false;
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_holding; });
        }
        m_changed.notify_all();
    }
    void LoaderAnimationReady() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++animationsReady;
        m_changed.notify_all();
    }
    void LoaderPreviewsRead() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++previewsRead;
        m_changed.notify_all();
    }

    void Watch(C_ImageLoader* loader) { m_loader = loader; }
    void Hold() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    // Waits until the worker stands in a held repaint.
    bool WaitHeld() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_holding; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }
    // Waits (woken by the notifications) until the predicate holds; it must
    // only read the loader's atomics.
    template <class Predicate>
    bool WaitFor(Predicate predicate, std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, predicate);
    }
    int Count(const int& counter) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return counter;
    }

    int repaints = 0;
    int animationsReady = 0;
    int previewsRead = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    C_ImageLoader* m_loader = nullptr;
    bool m_hold = false;
    bool m_holding = false;
};

// The loaded picture as top-down R, G, B bytes (palette pictures through their table).
inline std::vector<BYTE> LoaderRgb(C_ImageLoader& loader) {
    std::vector<BYTE> rgb;
    const int w = loader.GetWidth(), h = loader.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* p = loader.RowAddress(x, y);
            if (loader.GetBitCount() == 24) {
                rgb.insert(rgb.end(), {p[2], p[1], p[0]});
            } else {
                const RGBQUAD c = loader.GetTableColor(*p);
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
        }
    return rgb;
}

// The palette indices of an 8-bit picture, top-down.
inline std::vector<BYTE> LoaderIndices(C_ImageLoader& loader) {
    std::vector<BYTE> indices;
    for (int y = 0; y < loader.GetHeight(); ++y)
        for (int x = 0; x < loader.GetWidth(); ++x)
            indices.push_back(*loader.RowAddress(x, y));
    return indices;
}

// A loader with a worker, watched by a counting painter, and a folder.
class LoaderTest : public TempFolderTest {
protected:
    void SetUp() override {
        InitFormatTests();
        notify_.Watch(&loader_);
        loader_.SetProgressWindow(&notify_);
    }
    void TearDown() override { loader_.Stop(); }

    // Requests the file and waits for its load to end; false on time-out.
    bool Load(const std::filesystem::path& file, C_ExifInfo* exif = nullptr) {
        const int before = loader_.GetFinishedLoadCount();
        loader_.RequestFile(file.string(), exif);
        return notify_.WaitFor([&] { return loader_.GetFinishedLoadCount() > before && loader_.IsIdle(); });
    }
    bool LoadBytes(const std::string& name, const std::vector<BYTE>& bytes) {
        WriteAll(Path(name), bytes);
        return Load(Path(name));
    }

    CountingNotify notify_;
    C_ImageLoader loader_{1, 1};
};

// A JPEG of the image through the formats' writer.
inline void WriteJpeg(const std::filesystem::path& file, C_Image& image, int quality = 90, int grey = 0) {
    C_JpgFormat format;
    JpgOptions options;
    options.quality = quality;
    options.grayscale = grey;
    format.SetOptions(options);
    ASSERT_EQ(WriteWith(format, file, image), FMT_OK);
}

// Little-endian writers for hand-made fixtures.
inline void PutU16(std::vector<BYTE>& out, unsigned value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
inline void PutU32(std::vector<BYTE>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// GIF data sub-blocks of the pixels, terminator included.
inline std::vector<BYTE> GifImageData(const std::vector<BYTE>& pixels, int minCodeSize) {
    struct Sink : C_LzwByteSink {
        std::vector<BYTE> bytes;
        void WriteLzwBytes(const void* source, std::size_t count) override {
            const auto* p = static_cast<const BYTE*>(source);
            bytes.insert(bytes.end(), p, p + count);
        }
    } sink;
    C_LzwEncoder encoder;
    encoder.Begin(sink, minCodeSize);
    encoder.Encode(pixels.data(), pixels.size());
    encoder.Finish();
    sink.bytes.push_back(0);
    return sink.bytes;
}

// One frame of a hand-made GIF.
struct GifFrameSpec {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<BYTE> pixels;  // width x height, in the file's row order
    int delay = -1;            // -1: no graphic control extension
    int disposal = 0;
    int transparentIndex = -1;  // -1: none
    bool interlaced = false;
    std::vector<RGBQUAD> localTable;  // empty: the global table
};

inline void PutGifTable(std::vector<BYTE>& out, const std::vector<RGBQUAD>& table) {
    for (const RGBQUAD& c : table)
        out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
}

// Table sizes must be powers of two from 2 to 256.
inline int GifTableBits(std::size_t size) {
    int bits = 0;
    while ((std::size_t(2) << bits) < size)
        ++bits;
    return bits;
}

inline std::vector<BYTE> MakeGif(int screenWidth, int screenHeight, const std::vector<RGBQUAD>& global,
                                 const std::vector<GifFrameSpec>& frames, bool gif89a = true,
                                 int background = 0) {
    std::vector<BYTE> out;
    const char* signature = gif89a ? "GIF89a" : "GIF87a";
    out.insert(out.end(), signature, signature + 6);
    PutU16(out, unsigned(screenWidth));
    PutU16(out, unsigned(screenHeight));
    out.push_back(BYTE(global.empty() ? 0 : 0x80 | GifTableBits(global.size())));
    out.push_back(BYTE(background));
    out.push_back(0);
    PutGifTable(out, global);
    for (const GifFrameSpec& f : frames) {
        if (f.delay >= 0) {
            out.insert(out.end(), {'!', 0xF9, 4});
            out.push_back(BYTE((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
            PutU16(out, unsigned(f.delay));
            out.push_back(BYTE(f.transparentIndex >= 0 ? f.transparentIndex : 0));
            out.push_back(0);
        }
        out.push_back(',');
        PutU16(out, unsigned(f.left));
        PutU16(out, unsigned(f.top));
        PutU16(out, unsigned(f.width));
        PutU16(out, unsigned(f.height));
        BYTE flags = f.interlaced ? 0x40 : 0;
        if (!f.localTable.empty())
            flags |= BYTE(0x80 | GifTableBits(f.localTable.size()));
        out.push_back(flags);
        PutGifTable(out, f.localTable);
        out.push_back(8);
        const std::vector<BYTE> data = GifImageData(f.pixels, 8);
        out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(';');
    return out;
}

// A table of n distinct colours.
inline std::vector<RGBQUAD> ColorRamp(int n) {
    std::vector<RGBQUAD> table(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        table[std::size_t(i)] = {BYTE(i * 7 + 3), BYTE(255 - i * 5), BYTE(i * 11 + 1), 0};
    return table;
}
