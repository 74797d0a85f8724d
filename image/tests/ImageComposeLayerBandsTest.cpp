// Layer compositing gives the same bytes however its rows are cut into bands:
// a table of modes, opacities, masks, alphas, steps and depths, each checked
// against a hash of the bytes the row-at-a-time compositor wrote, on all
// threads and, in a child process, on one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/BlendTables.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/ParallelRows.h"

namespace image_compose_layer_bands_test {

namespace {

constexpr int kWidth = 203;
constexpr int kHeight = 150;

// Chooses the compositor a case runs. Layer takes no mode, and Any takes neither mode, opacity,
// shape flag nor maps, so those fields have no effect in such rows.
enum class Call { Layer, Blend, Any };

// One row of the table: the arguments of a single call and the hash of what it has to write.
struct BandCase {
    const char* name;
    Call call;
    int mode;
    // Not limited to 255; the row with maps passes 300.
    int opacity;
    bool mask;
    bool alpha;
    bool shaped;
    bool maps;
    int step;
    bool reduced;
    bool greyLayer;
    bool greyDestination;
    std::uint64_t hash;
};

// A fixed scramble of (seed, index), so every image's bytes are the same on
// every run without the shared random sequence.
BYTE Noise(std::uint32_t seed, std::uint32_t i) {
    // Unsigned arithmetic wraps in a defined way, so the scramble gives the same bytes with every
    // compiler. The products are formed before the exclusive or.
    std::uint32_t x = seed * 0x9E3779B9u ^ i * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return static_cast<BYTE>(x);
}

// Makes an image of the common size, either full colour or with a 256-entry palette, and writes
// every byte of its block. The same seed always gives the same image, which the stored hashes
// depend on.
void Fill(C_Image& image, bool rgb, std::uint32_t seed) {
    std::vector<RGBQUAD> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    ASSERT_TRUE(image.Create(kWidth, kHeight, rgb, rgb ? nullptr : palette.data(), rgb ? 0 : 256));
    BYTE* bits = image.GetBits();
    // The size of the whole block, row padding included. The hash runs over the padding too, so
    // those bytes must not be left to chance.
    const int size = image.GetBitsSize();
    for (int i = 0; i < size; ++i)
        bits[i] = Noise(seed, static_cast<std::uint32_t>(i));
    // A stretch of the extremes, where the weights take their special paths.
    for (int i = 0; i < size / 8; ++i)
        bits[i] = (i / 5) % 2 == 0 ? 0 : 255;
}

// This is the 64-bit FNV-1a step: combine the byte first, then multiply. The order of the bytes
// matters, so two swapped pixels change the result. Taking the running hash as an argument lets
// several blocks be chained into one value.
std::uint64_t Fnv(std::uint64_t hash, const BYTE* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Runs one case on freshly made images, so no case sees what an earlier one wrote, and returns one
// hash over everything the call may change. Changing a seed, the size, the area or the position
// makes every stored hash invalid.
std::uint64_t Run(const BandCase& c) {
    C_Image layer, destination, mask, alpha;
    Fill(layer, !c.greyLayer, 1);
    Fill(destination, !c.greyDestination, 2);
    Fill(mask, false, 3);
    Fill(alpha, false, 4);
    // Room for three tables of 256 bytes, filled with noise so that the mapped colours clearly
    // differ from the unmapped ones.
    BYTE maps[768];
    for (int i = 0; i < 768; ++i)
        maps[i] = Noise(5, static_cast<std::uint32_t>(i));
    // The area stays clear of the image borders, but the hash covers the whole destination, so a
    // band that writes beyond its rows or columns is noticed.
    const RECT area{2, 3, 202, 147};
    const POINT position{1, 2};
    // Not const, unlike the mask: the compositor may write to the alpha image, which is why its
    // bytes go into the hash as well.
    C_Image* alphaUsed = c.alpha ? &alpha : nullptr;
    const C_Image* maskUsed = c.mask ? &mask : nullptr;
    const BYTE* mapsUsed = c.maps ? maps : nullptr;
    switch (c.call) {
        case Call::Layer:
            layer.CompositeLayer(destination, alphaUsed, maskUsed, c.step, area, position, c.reduced,
                                 c.opacity, c.shaped, mapsUsed);
            break;
        // Mode 0 and a mode number without a blend of its own give the same bytes as the plain
        // layer call. The rows mask, normal and unknown mode 11 therefore share one hash.
        case Call::Blend:
            layer.CompositeLayerBlend(destination, alphaUsed, maskUsed, c.step, area, position, c.reduced,
                                      c.opacity, c.mode, c.shaped, mapsUsed);
            break;
        // Without mask or alpha this call matches the opaque layer call, so the rows opaque and
        // any copy share one hash.
        case Call::Any:
            layer.CompositeLayerAny(destination, alphaUsed, maskUsed, c.step, area, position, c.reduced);
            break;
    }
    // The FNV-1a starting value. The destination goes in first and the alpha image second, and the
    // stored hashes hold for that order only.
    std::uint64_t hash = 14695981039346656037ull;
    hash = Fnv(hash, destination.GetBits(), destination.GetBitsSize());
    // The alpha image is included even when the call did not get it; its bytes are then just the
    // fixed noise.
    return Fnv(hash, alpha.GetBits(), alpha.GetBitsSize());
}

// Hashes of the bytes written when every call ran its rows in order, top to bottom.
const BandCase kCases[] = {
    // name, call, mode, opacity, mask, alpha, shaped, maps, step, reduced, grey layer, grey destination, hash
    {"opaque", Call::Layer, 0, 255, false, false, false, false, 1, false, false, false,
     0x6fc7b0b7e0403629ull},
    {"half", Call::Layer, 0, 128, false, false, false, false, 1, false, false, false, 0x45024688ceff5b43ull},
    {"mask", Call::Layer, 0, 128, true, false, false, false, 1, false, false, false, 0xa45165ad773a8633ull},
    {"mask over alpha", Call::Layer, 0, 200, true, true, false, false, 1, false, false, false,
     0x07bc3642ca1f9bbeull},
    {"shaped", Call::Layer, 0, 77, true, false, true, false, 1, false, false, false, 0x97497d450617b282ull},
    {"maps", Call::Layer, 0, 300, false, true, false, true, 1, false, false, false, 0x69c476c808c83f18ull},
    {"step 2", Call::Layer, 0, 128, true, false, false, false, 2, false, false, false, 0xe5b75c9488908ef1ull},
    {"step 2 reduced", Call::Layer, 0, 128, true, true, false, false, 2, true, false, false,
     0x7c1110b26be2e326ull},
    {"normal", Call::Blend, 0, 128, true, false, false, false, 1, false, false, false, 0xa45165ad773a8633ull},
    {"dissolve", Call::Blend, 1, 128, false, false, false, false, 1, false, false, false,
     0xb273f41ceac5e4fbull},
    {"dissolve mask alpha", Call::Blend, 1, 200, true, true, false, false, 1, false, false, false,
     0x1756b34a53e3eae1ull},
    {"multiply", Call::Blend, 2, 128, true, false, false, false, 1, false, false, false,
     0x01f899b224c3b199ull},
    {"multiply opaque", Call::Blend, 2, 255, false, false, false, false, 1, false, false, false,
     0x1fc38dfba670b1e1ull},
    {"multiply alpha", Call::Blend, 2, 128, true, true, false, false, 1, false, false, false,
     0x7cb49117727d1bd3ull},
    {"multiply maps shaped", Call::Blend, 2, 90, true, false, true, true, 1, false, false, false,
     0x0bc913a2e0490a80ull},
    {"multiply step 2", Call::Blend, 2, 128, true, false, false, false, 2, false, false, false,
     0x8cf80e3717661f43ull},
    {"multiply step 2 reduced", Call::Blend, 2, 128, false, true, false, false, 2, true, false, false,
     0xc8e7184cca92a285ull},
    {"screen", Call::Blend, 3, 128, true, false, false, false, 1, false, false, false, 0x953cae995b88aa4dull},
    {"overlay", Call::Blend, 4, 60, true, true, false, false, 1, false, false, false, 0x688eecbe910628f0ull},
    {"soft light", Call::Blend, 5, 255, true, false, false, false, 1, false, false, false,
     0x7d82d05d869042c1ull},
    {"hard light", Call::Blend, 6, 128, false, false, false, false, 1, false, false, false,
     0x8aeae78632c86137ull},
    {"dodge", Call::Blend, 7, 128, true, false, false, false, 1, false, false, false, 0x81992f15f0a7d895ull},
    {"burn", Call::Blend, 8, 128, true, false, false, false, 1, false, false, false, 0x207e371d4e625c2bull},
    {"darken", Call::Blend, 9, 128, true, false, false, false, 1, false, false, false, 0x0c2e1647557ce416ull},
    {"lighten", Call::Blend, 10, 128, true, false, false, false, 1, false, false, false,
     0x927d1aafe2745a4cull},
    {"unknown mode 11", Call::Blend, 11, 128, true, false, false, false, 1, false, false, false,
     0xa45165ad773a8633ull},
    {"difference", Call::Blend, 13, 128, true, false, false, false, 1, false, false, false,
     0xe7cf0e6d1c6145eaull},
    {"exclusion", Call::Blend, 14, 128, true, true, false, false, 1, false, false, false,
     0x1ad139cf0d4ec22eull},
    {"any copy", Call::Any, 0, 0, false, false, false, false, 1, false, false, false, 0x6fc7b0b7e0403629ull},
    {"any mask", Call::Any, 0, 0, true, false, false, false, 1, false, false, false, 0xcfec09ca49592364ull},
    {"any mask alpha", Call::Any, 0, 0, true, true, false, false, 1, false, false, false,
     0xc46128d2834f042dull},
    {"any step 2", Call::Any, 0, 0, true, false, false, false, 2, false, false, false, 0x884c53f31d0a991bull},
    {"any grey on colour", Call::Any, 0, 0, true, false, false, false, 1, false, true, false,
     0xc5cd6ad043bc662bull},
    {"any grey on colour alpha", Call::Any, 0, 0, true, true, false, false, 1, false, true, false,
     0x455dda45d2735575ull},
    {"any grey copy", Call::Any, 0, 0, false, false, false, false, 1, false, true, true,
     0x4b3e9eab49bc0e27ull},
    {"any grey mask", Call::Any, 0, 0, true, false, false, false, 1, false, true, true,
     0xc60385efca915fa9ull},
    {"any grey mask alpha", Call::Any, 0, 0, true, true, false, false, 2, true, true, true,
     0x90142e5941db8ff8ull},
};

// The failing cases, with the hashes this build wrote.
std::string Mismatches() {
    // Runs the whole table and returns one line for each failing case, or an empty string when all
    // agree. Going on after a failure shows at a glance whether one mode or every mode has
    // changed.
    std::string report;
    for (const BandCase& c : kCases) {
        const std::uint64_t hash = Run(c);
        if (hash != c.hash) {
            char line[160];
            // The hash is printed in the form the table uses, so it can be compared with the
            // stored value directly. snprintf never writes past the buffer.
            std::snprintf(line, sizeof line, "%s: 0x%016llxull\n", c.name,
                          static_cast<unsigned long long>(hash));
            report += line;
        }
    }
    return report;
}

// The blend modes read the lookup tables, so these have to exist before the first case runs. The
// child process of the second test goes through this setup as well.
class ImageComposeLayerBandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        BuildLookupTables();
    }
};

TEST_F(ImageComposeLayerBandsTest, EveryThreadGivesTheBytesOfRowOrder) {
    // Comparing with an empty string makes GoogleTest print the list of failing cases.
    EXPECT_EQ(Mismatches(), "");
}

TEST_F(ImageComposeLayerBandsTest, OneThreadGivesTheSameBytes) {
    // In this style the child starts the test program afresh instead of only forking. It therefore
    // does not inherit worker threads, or a thread count settled by the test above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variable is set in the child alone, so the parent keeps its threads. The child exits
    // with 0 only if the thread count really is 1 and no case differs, so a setting that had no
    // effect fails too. The report goes to stderr, which is unbuffered, because _Exit leaves
    // without flushing streams.
    EXPECT_EXIT(
        {
            ::setenv("QV_THREADS", "1", 1);
            const std::string report = Mismatches();
            std::fputs(report.c_str(), stderr);
            std::_Exit(ParallelThreadCount() == 1 && report.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace image_compose_layer_bands_test
