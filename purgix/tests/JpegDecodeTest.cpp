/*
 * Compares JPEG decoding into a DibImage with the output of the cjpeg and djpeg command line
 * tools, which must be installed. The fixture writes a synthetic picture before each test;
 * MakeJpeg compresses it, has djpeg decode the result and returns the JPEG bytes along with the
 * expected pixels. The tests then decode those bytes from a MemBuffer, whole, cut or altered. A
 * failed decode must leave the image without pixels.
 */
#include "purgix/JpegDecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "browser/exif/MemBuffer.h"
#include "platform/testing/TestEnv.h"
#include "purgix/DibImage.h"

namespace {

// A binary PNM (P5 grey or P6 colour) as the oracle writes it.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;  // rows from the top, R G B or grey
};

// A file that cannot be opened gives an empty string, which ParsePnm then rejects.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool ParsePnm(const std::string& bytes, Pnm& pnm) {
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    in >> magic >> pnm.width >> pnm.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Left unread, it would
    // shift every sample by one.
    in.get();
    // A maximum of 255 means one byte per sample, which the size computed below relies on.
    if ((magic != "P5" && magic != "P6") || maxValue != 255)
        return false;
    pnm.channels = magic == "P6" ? 3 : 1;
    pnm.pixels.resize(std::size_t(pnm.width) * pnm.height * pnm.channels);
    in.read(reinterpret_cast<char*>(pnm.pixels.data()), std::streamsize(pnm.pixels.size()));
    // A short read sets the stream's fail state, so missing pixels make this false.
    return bool(in);
}

// Returns 0 when the command succeeds; a tool that is not installed gives another value. The shell
// parses the text, so callers must quote paths.
int RunCommand(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

void Load(MemBuffer& buffer, const std::string& bytes) {
    buffer.Free();
    buffer.Append(std::uint32_t(bytes.size()), bytes.data());
}

// Every pixel of the image against the oracle's, colour as blue, green, red.
void ExpectSamePixels(const DibImage& image, const Pnm& pnm, const char* name) {
    // These checks must stop the function, since the loops index both pictures by the oracle's
    // size and channels.
    ASSERT_EQ(image.GetWidth(), pnm.width) << name;
    ASSERT_EQ(image.GetHeight(), pnm.height) << name;
    ASSERT_EQ(image.GetBitCount(), pnm.channels == 1 ? 8 : 24) << name;
    // Differences are counted and reported once; a check per pixel could print 161 x 121 = 19481
    // failures.
    int differences = 0;
    for (int y = 0; y < pnm.height; ++y) {
        const BYTE* row = image.PixelAddress(0, y);
        for (int x = 0; x < pnm.width; ++x) {
            // For x = 2, y = 1 in a colour picture 161 wide, the index is (161 + 2) * 3 = 489.
            const unsigned char* p = &pnm.pixels[(std::size_t(y) * pnm.width + x) * pnm.channels];
            if (pnm.channels == 1)
                differences += row[x] != p[0];
            else
                differences += row[3 * x] != p[2] || row[3 * x + 1] != p[1] || row[3 * x + 2] != p[0];
        }
    }
    EXPECT_EQ(differences, 0) << name;
}

class JpegDecodeTest : public TempFolderTest {
protected:
    void SetUp() override {
        // A picture with edges, gradients and noise: JPEGs of it pass 4096 bytes.
        std::ostringstream ppm;
        ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        unsigned seed = 5;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                // The top five bits give 0 to 31. Added to 0 or 200 below, the sum is at most 231
                // and fits a byte.
                const int noise = int(seed >> 27);
                ppm.put(char(x * 255 / kWidth));
                ppm.put(char(seed >> 24));
                ppm.put(char(((x / 8 + y / 8) % 2) * 200 + noise));
            }
        }
        WriteText(Path("in.ppm"), ppm.str());
    }

    // Makes a JPEG with cjpeg and the oracle's pixels of it with djpeg.
    std::string MakeJpeg(const std::string& name, const std::string& options, Pnm& oracle) {
        const std::string jpg = Path(name + ".jpg").string();
        const std::string pnm = Path(name + ".pnm").string();
        EXPECT_EQ(
            RunCommand("cjpeg " + options + " -outfile '" + jpg + "' '" + Path("in.ppm").string() + "'"), 0);
        // The comparison is exact, and inverse DCT methods round differently, so djpeg has to use
        // the fast one that the tested decoder is held to.
        EXPECT_EQ(RunCommand("djpeg -dct fast -pnm -outfile '" + pnm + "' '" + jpg + "'"), 0);
        EXPECT_TRUE(ParsePnm(ReadFile(pnm), oracle)) << name;
        return ReadFile(jpg);
    }

    // Neither side is a multiple of 8 or 16 (161 = 10 * 16 + 1, 121 = 7 * 16 + 9), so the last
    // blocks of rows and columns are only partly used.
    static constexpr int kWidth = 161;
    static constexpr int kHeight = 121;
};

}  // namespace

TEST_F(JpegDecodeTest, PixelsEqualTheReferenceDecoder) {
    struct Case {
        const char* name;
        const char* options;
    } cases[] = {
        {"420", "-sample 2x2"},
        {"444", "-sample 1x1"},
        {"grey", "-grayscale"},
        {"progressive", "-progressive -sample 2x1"},
        {"restarts", "-restart 1 -quality 95"},
    };
    for (const Case& c : cases) {
        Pnm oracle;
        const std::string jpeg = MakeJpeg(c.name, c.options, oracle);
        ASSERT_GT(jpeg.size(), 4096u) << c.name;  // read in several blocks
        MemBuffer buffer;
        Load(buffer, jpeg);
        DibImage image;
        ASSERT_TRUE(DecodeJpegToDib(&buffer, &image)) << c.name;
        EXPECT_EQ(image.IsGrey(), oracle.channels == 1) << c.name;
        ExpectSamePixels(image, oracle, c.name);
    }
}

TEST_F(JpegDecodeTest, CutFilesDecodeAtFullSize) {
    Pnm oracle;
    const std::string jpeg = MakeJpeg("cut", "-sample 2x2", oracle);
    // Cutting two bytes removes just the end-of-image marker. The cut at a quarter checks the size
    // only, as it is below the one-third limit used further down.
    for (std::size_t length : {jpeg.size() / 2, jpeg.size() - 2, jpeg.size() / 4}) {
        MemBuffer buffer;
        Load(buffer, jpeg.substr(0, length));
        DibImage image;
        ASSERT_TRUE(DecodeJpegToDib(&buffer, &image)) << length;
        EXPECT_EQ(image.GetWidth(), kWidth) << length;
        EXPECT_EQ(image.GetHeight(), kHeight) << length;
        // The top rows came before the cut.
        if (length > jpeg.size() / 3) {
            // Byte 2 of a DIB pixel is red, and so is the first oracle sample of pixel 5.
            EXPECT_EQ(image.PixelAddress(5, 0)[2], oracle.pixels[5 * 3]) << length;
        }
    }
}

TEST_F(JpegDecodeTest, FailuresLeaveTheImageEmpty) {
    Pnm oracle;
    const std::string jpeg = MakeJpeg("good", "", oracle);
    std::string damagedMarker = jpeg;
    damagedMarker[1] = '\x00';  // no start-of-image marker
    // The frame header says 60000 x 60000: past what an image may hold.
    std::string huge = jpeg;
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // After the two marker bytes come a two-byte length and one byte of precision, so height and
    // width start at offset 5. 0xEA60 is 60000; at 24 bits such an image needs 10.8 billion bytes.
    huge.replace(frame + 5, 4, "\xEA\x60\xEA\x60");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a JPEG", "GIF89a and then some more bytes that do not matter"},
        {"no start marker", damagedMarker},
        {"header only", jpeg.substr(0, 20)},
        {"too large", huge},
    };
    for (const Case& c : cases) {
        MemBuffer buffer;
        Load(buffer, c.bytes);
        DibImage image;
        // The image starts with pixels, so finding none afterwards shows that the failed decode
        // removed them.
        ASSERT_TRUE(image.Create(4, 4, 24));
        EXPECT_FALSE(DecodeJpegToDib(&buffer, &image)) << c.name;
        EXPECT_FALSE(image.HasPixels()) << c.name;
    }
    MemBuffer buffer;
    Load(buffer, jpeg);
    DibImage image;
    EXPECT_FALSE(DecodeJpegToDib(nullptr, &image));
    EXPECT_FALSE(DecodeJpegToDib(&buffer, nullptr));
    // The decoder is whole after a failure.
    ASSERT_TRUE(DecodeJpegToDib(&buffer, &image));
    ExpectSamePixels(image, oracle, "after failures");
}

TEST_F(JpegDecodeTest, DamagedFilesNeverCrash) {
    Pnm oracle;
    const std::string jpeg = MakeJpeg("fuzz", "-sample 2x2 -quality 50", oracle);
    MemBuffer buffer;
    // Image and buffer are shared by all rounds, so a failure right after a success must also
    // clear the earlier picture.
    DibImage image;
    for (std::size_t length = 0; length < jpeg.size(); length += 13) {
        Load(buffer, jpeg.substr(0, length));
        if (DecodeJpegToDib(&buffer, &image)) {
            EXPECT_EQ(image.GetWidth(), kWidth) << length;
        } else {
            EXPECT_FALSE(image.HasPixels()) << length;
        }
    }
    for (std::size_t at = 0; at < jpeg.size(); at += 5) {
        std::string bytes = jpeg;
        bytes[at] = char(bytes[at] ^ 0xA5);
        Load(buffer, bytes);
        // Success is allowed and its size left unchecked: a flipped byte may still decode, or may
        // change the dimensions in the header.
        if (!DecodeJpegToDib(&buffer, &image))
            EXPECT_FALSE(image.HasPixels()) << at;
    }
}
