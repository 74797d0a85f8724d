// Every reader fed truncated and corrupted files: the answer is always a
// reader's result code, never a crash, an overread (the sanitizers watch) or a
// huge allocation; a reader never claims success for a truncated file, and a
// success hands out an image the file can hold.

#include <algorithm>
#include <limits>
#include <random>

#include "formats/FormatRegistry.h"
#include "formats/PnmFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace reader_fuzz_test {

namespace {

// What the readers of the samples below may answer.
bool IsReadResult(int result) {
    const int valid[] = {FMT_OK,         FMT_NOT_RECOGNIZED, FMT_NO_MEMORY,
                         FMT_READ_ERROR, FMT_UNSUPPORTED,    FMT_SEEK_ERROR};
    return std::find(std::begin(valid), std::end(valid), result) != std::end(valid);
}

// The registry probes every format: the native one may also refuse a
// version, and GIF files may end early or hold further frames.
bool IsAnyFormatResult(int result) {
    return IsReadResult(result) || result == FMT_BAD_VERSION || result == FMT_TRUNCATED ||
           result == FMT_MORE_FRAMES;
}

// A successful read hands out an image of at most maxPixels.
void ExpectImage(const C_Image& image, double maxPixels = std::numeric_limits<double>::infinity()) {
    ASSERT_TRUE(image.IsValid());
    int w = 0, h = 0;
    image.GetSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_LE(double(w) * double(h), maxPixels) << w << " x " << h;
}

// The formats of the samples keep every pixel in the file, the densest
// (run-length PCX of one-bit planes) 63 bytes of 8 pixels in 2 bytes: an
// image of more than 256 pixels a byte was made up, not read.
double MostPixels(std::size_t fileSize) {
    return 256.0 * double(fileSize);
}

struct Sample {
    const char* what;
    int type;
    std::vector<BYTE> bytes;
    size_t slack = 0;  // trailing bytes that may be lost without losing a pixel
};

class ReaderFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormatTests();
        C_Image rgb, palette16, palette256, bitmap, grey, alpha;
        MakeRgbImage(rgb, 21, 9);
        MakePaletteImage(palette16, 21, 9, 16);
        MakePaletteImage(palette256, 21, 9, 200);
        MakePaletteImage(bitmap, 21, 9, 2);
        MakeGreyImage(grey, 21, 9);
        MakeGreyImage(alpha, 21, 9);
        Add("bmp 24", FORMAT_BMP, rgb);
        Add("bmp 4", FORMAT_BMP, palette16);
        Add("bmp 8", FORMAT_BMP, palette256);
        Add("bmp 1", FORMAT_BMP, bitmap);
        Add("pcx 24", FORMAT_PCX, rgb);
        Add("pcx 16", FORMAT_PCX, palette16);
        Add("pcx 256", FORMAT_PCX, palette256);
        Add("pnm P6", FORMAT_PNM, rgb);
        Add("pnm P5", FORMAT_PNM, grey);
        Add("pnm P4", FORMAT_PNM, bitmap);
        Add("pnm P3", FORMAT_PNM, rgb, false);
        Add("pnm P1", FORMAT_PNM, bitmap, false);
        Add("tga 24", FORMAT_TGA, rgb);
        Add("tga 8", FORMAT_TGA, palette256);
        Add("tga 32", FORMAT_TGA, rgb, true, &alpha);
        // Run-length Targa, built by hand: repeat and raw packets.
        std::vector<BYTE> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0, 9, 0, 24, 0};
        for (int i = 0; i < 21 * 9 - 1; i += 4) {
            tga.insert(tga.end(), {0x81, BYTE(i), 2, 3, 0x01, 4, 5, 6, 7, 8, BYTE(i)});
        }
        tga.insert(tga.end(), {0x00, 1, 2, 3});  // the last pixel
        samples_.push_back({"tga rle", FORMAT_TGA, tga});
    }

    void Add(const char* what, int type, C_Image& image, bool binary = true, C_Image* alpha = nullptr) {
        auto format = C_ImageFormat::Create(type);
        if (type == FORMAT_PNM)
            static_cast<C_PnmFormat&>(*format).SetBinary(binary);
        format->SetAlphaTarget(alpha);
        const auto p = env_.Root() / "sample";
        ASSERT_EQ(WriteWith(*format, p, image), FMT_OK) << what;
        // An ASCII map cut inside its last number still reads (as a smaller number).
        samples_.push_back({what, type, ReadAll(p), binary ? 0u : 4u});
    }

    // Reads the bytes with the sample's format, plain and scaled into an 8 x 8
    // box; the result of the plain read. A scaled read that succeeds fits the
    // box and reports the size the plain read gave.
    int ReadBoth(int type, const std::vector<BYTE>& bytes) {
        const auto p = env_.Root() / "fuzz";
        WriteAll(p, bytes);
        auto format = C_ImageFormat::Create(type);
        C_Image image, alpha;
        format->SetAlphaTarget(&alpha);
        CFile file;
        EXPECT_EQ(format->OpenForRead(file, p), FMT_OK);
        const int result = format->Read(file, image);
        EXPECT_TRUE(IsReadResult(result)) << result;
        int readWidth = 0, readHeight = 0;
        if (result == FMT_OK) {
            ExpectImage(image, MostPixels(bytes.size()));
            image.GetSize(readWidth, readHeight);
        }
        file.SeekToBegin();
        int w = 0, h = 0;
        const int scaledResult = format->ReadScaled(file, image, 8, 8, w, h);
        format->CloseFile(file);
        EXPECT_TRUE(IsReadResult(scaledResult)) << scaledResult;
        if (scaledResult == FMT_OK) {
            ExpectImage(image, MostPixels(bytes.size()));
            int scaledWidth = 0, scaledHeight = 0;
            image.GetSize(scaledWidth, scaledHeight);
            EXPECT_LE(scaledWidth, 8);
            EXPECT_LE(scaledHeight, 8);
            if (result == FMT_OK) {
                EXPECT_EQ(w, readWidth);
                EXPECT_EQ(h, readHeight);
            }
        }
        return result;
    }

    TestEnv env_;
    std::vector<Sample> samples_;
};

TEST_F(ReaderFuzzTest, TruncatedFilesNeverReadAsWhole) {
    for (const Sample& sample : samples_) {
        SCOPED_TRACE(sample.what);
        ASSERT_EQ(ReadBoth(sample.type, sample.bytes), FMT_OK);
        const size_t n = sample.bytes.size();
        for (size_t length = 0; length < n; length += (length < 160 ? 1 : 13)) {
            const std::vector<BYTE> cut(sample.bytes.begin(), sample.bytes.begin() + length);
            const int result = ReadBoth(sample.type, cut);
            // A PCX or BMP file may lose its trailing palette or padding and
            // still be whole; anything shorter than the pixels must fail.
            if ((sample.type == FORMAT_TGA || sample.type == FORMAT_PNM) && length + sample.slack < n) {
                EXPECT_NE(result, FMT_OK) << "length " << length;
            }
        }
    }
}

TEST_F(ReaderFuzzTest, CorruptedFilesGiveResultCodes) {
    std::mt19937 random(12345);
    for (const Sample& sample : samples_) {
        SCOPED_TRACE(sample.what);
        for (int round = 0; round < 100; ++round) {
            std::vector<BYTE> bytes = sample.bytes;
            const int flips = 1 + int(random() % 8);
            for (int i = 0; i < flips; ++i) {
                // Mostly the headers, where sizes and counts live.
                const size_t limit = random() % 2 ? std::min<size_t>(bytes.size(), 140) : bytes.size();
                const size_t at = random() % limit;
                bytes[at] = (random() % 3 == 0) ? BYTE(0xFF) : BYTE(random());
            }
            ReadBoth(sample.type, bytes);
        }
    }
}

TEST_F(ReaderFuzzTest, RegistryOpensRandomBytesSafely) {
    std::mt19937 random(777);
    for (int round = 0; round < 200; ++round) {
        std::vector<BYTE> bytes(random() % 400);
        for (BYTE& b : bytes)
            b = BYTE(random());
        // Now and then a plausible start for one of the formats.
        if (!bytes.empty() && round % 4 == 0)
            bytes[0] = BYTE(round % 8 == 0 ? 10 : 'P');
        if (bytes.size() > 1 && round % 8 == 4)
            bytes[1] = BYTE('1' + round % 6);
        const auto p = env_.Root() / "random";
        WriteAll(p, bytes);
        CFile file;
        int result = 0, w = 0, h = 0;
        auto format = C_FormatRegistry::Instance().OpenFile(p, file, result, w, h);
        if (!format) {
            EXPECT_NE(result, FMT_OK);
            EXPECT_NE(result, FMT_MORE_FRAMES);
            EXPECT_TRUE(IsAnyFormatResult(result)) << result;
            continue;
        }
        EXPECT_EQ(result, FMT_OK);
        C_Image image;
        file.SeekToBegin();
        result = format->Read(file, image);
        format->CloseFile(file);
        EXPECT_TRUE(IsAnyFormatResult(result)) << result;
        if (result == FMT_OK || result == FMT_MORE_FRAMES)
            ExpectImage(image);
    }
}

}  // namespace

}  // namespace reader_fuzz_test
