// The format registry: the type table, filters, probing order and results,
// the uuencoded retry, and the saved writer options.

#include <unistd.h>

#include "formats/BmpFormat.h"
#include "formats/FormatOptions.h"
#include "formats/FormatRegistry.h"
#include "formats/PcxFormat.h"
#include "formats/PnmFormat.h"
#include "formats/TgaFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "resources/StringTable.h"

namespace {

// Standard uuencoding of the bytes, 45 a line.
std::string UuEncode(const std::vector<BYTE>& data, const std::string& name) {
    // Zero becomes a backtick instead of a space; other values move up by 32, so 1 is '!' and 63
    // is '_'.
    auto ch = [](int v) { return char(v == 0 ? '`' : v + 32); };
    std::string out = "begin 644 " + name + "\n";
    for (size_t at = 0; at < data.size(); at += 45) {
        const size_t n = std::min<size_t>(45, data.size() - at);
        // The count is of decoded bytes, not characters: 45 gives 'M'. It cannot be zero here,
        // because the loop ends before an empty line.
        out += char(32 + n);
        for (size_t i = 0; i < n; i += 3) {
            const int b0 = data[at + i];
            // A last group of fewer than three bytes is filled up with zeros. It still yields four
            // characters, and the count at the start of the line tells the decoder which bytes to
            // drop.
            const int b1 = i + 1 < n ? data[at + i + 1] : 0;
            const int b2 = i + 2 < n ? data[at + i + 2] : 0;
            // Three bytes are split into four 6-bit values: "abc" is 97, 98, 99, which gives 24,
            // 22, 9, 35 and so "86)C".
            out += ch(b0 >> 2);
            out += ch(((b0 << 4) | (b1 >> 4)) & 63);
            out += ch(((b1 << 2) | (b2 >> 6)) & 63);
            out += ch(b2 & 63);
        }
        out += "\n";
    }
    return out + "`\nend\n";
}

// Gives each test its own TestEnv and helpers to open a file through the registry and to count
// what is left in the temporary folder. The registry itself is a single shared object, so a test
// that changes its state must put it back.
class FormatRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // Counts the entries of the "tmp" folder under the test root. The folder has to exist, as
    // directory_iterator throws otherwise.
    size_t TempFiles() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(env_.Root() / "tmp"), {}));
    }
    // OpenFile, then a read of the whole image from the start.
    int Open(const std::filesystem::path& p, int& type, int& w, int& h, C_Image* image = nullptr) {
        CFile file;
        int result = 0;
        // Cleared first, so that after a failed open the caller sees 0 and not the type of an
        // earlier call.
        type = 0;
        auto format = C_FormatRegistry::Instance().OpenFile(p, file, result, w, h);
        if (format) {
            type = format->GetType();
            EXPECT_TRUE(file.IsOpen());
            if (image != nullptr) {
                // Probing may have moved the file position, and Read is to start at the first
                // byte.
                file.SeekToBegin();
                // The result of the read replaces that of the probe, so a caller that passes an
                // image gets the outcome of the later step.
                result = format->Read(file, *image);
            }
            format->CloseFile(file);
        } else {
            // Without a format there is nobody to call CloseFile, so the registry must not hand
            // back an open file.
            EXPECT_FALSE(file.IsOpen());
        }
        return result;
    }
    TestEnv env_;
};

TEST_F(FormatRegistryTest, TableNamesExtensionsAndOptions) {
    auto& registry = C_FormatRegistry::Instance();
    std::string text;
    registry.GetFormatName(FORMAT_BMP, text);
    EXPECT_EQ(text, "Windows or OS/2 Bitmap");
    registry.GetFormatName(FORMAT_PNG, text);
    EXPECT_EQ(text, "PNG - Portable Network Graphics");
    registry.GetFormatName(FORMAT_TGA, text);
    EXPECT_EQ(text, "TrueVision TARGA");
    // The string still holds the previous name, so this also shows that an unknown type clears it.
    registry.GetFormatName(0, text);
    EXPECT_EQ(text, "");
    // 0 and 10 lie just outside the table and fall back to the bitmap extension.
    const std::pair<int, const char*> extensions[] = {{0, ".bmp"}, {10, ".bmp"}, {1, ".bmp"},
                                                      {3, ".jpg"}, {4, ".kzr"},  {5, ".pcx"},
                                                      {6, ".ppm"}, {8, ".tga"},  {9, ".tif"}};
    for (const auto& [type, extension] : extensions) {
        registry.GetDefaultExtension(type, text);
        EXPECT_EQ(text, extension) << type;
    }
    for (int type = 0; type <= 10; ++type) {
        const bool expected = type == 1 || type == 2 || type == 3 || type == 4 || type == 6 || type == 9;
        EXPECT_EQ(registry.HasOptions(type), expected) << type;
    }
    EXPECT_EQ(registry.GetChosenType(), FORMAT_KZR);
    registry.SetChosenType(FORMAT_PCX);
    EXPECT_EQ(registry.GetChosenType(), FORMAT_PCX);
    // The choice lives in the shared registry, so the default is restored for tests that run later
    // in the same process.
    registry.SetChosenType(FORMAT_KZR);
}

TEST_F(FormatRegistryTest, CreatesTheFormatsOfThisProgramByType) {
    for (int type : {FORMAT_BMP, FORMAT_PCX, FORMAT_PNM, FORMAT_TGA}) {
        auto format = C_ImageFormat::Create(type);
        ASSERT_TRUE(format) << type;
        EXPECT_EQ(format->GetType(), type);
    }
    // Types outside the table give a null pointer, so callers have to test the result before using
    // it.
    for (int type : {0, 10, -1})
        EXPECT_FALSE(C_ImageFormat::Create(type)) << type;
    auto bmp = C_FormatRegistry::Instance().CreateDefaultFormat();
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->GetType(), FORMAT_BMP);
}

TEST_F(FormatRegistryTest, FiltersRunFrom40001To40009WithTheirOwnCursors) {
    auto& registry = C_FormatRegistry::Instance();
    std::vector<UINT> ids;
    // Zero marks the end of the list, which is why it can serve as the loop condition; asking
    // again after the end keeps giving zero.
    for (UINT id = registry.FirstOpenFilter(); id != 0; id = registry.NextOpenFilter())
        ids.push_back(id);
    ASSERT_EQ(ids.size(), 9u);
    EXPECT_EQ(ids.front(), 40001u);
    EXPECT_EQ(ids.back(), 40009u);
    EXPECT_EQ(registry.NextOpenFilter(), 0u);
    EXPECT_EQ(registry.FirstSaveFilter(), 40001u);
    EXPECT_EQ(registry.NextSaveFilter(), 40002u);
    // Restarting the open list between two save calls must leave the save cursor where it was, so
    // the next save filter is 40003 and not 40002.
    EXPECT_EQ(registry.FirstOpenFilter(), 40001u);
    EXPECT_EQ(registry.NextSaveFilter(), 40003u);
    // A filter string is the text shown, a newline, then the patterns separated by semicolons.
    EXPECT_EQ(LoadStr(40001), "Windows Bitmap (*.bmp,*.dib)\n*.bmp;*.dib");
    EXPECT_EQ(LoadStr(40006), "Portable (*.ppm,*.pgm,*.pbm)\n*.ppm;*.pgm;*.pbm");
}

TEST_F(FormatRegistryTest, OpensEachFormatWithItsSize) {
    C_Image image;
    // With 9 pixels a 24-bit row takes 27 bytes, which a bitmap pads to 28, so a mistake in the
    // row padding would show up in the colours.
    MakeRgbImage(image, 9, 4);
    for (int type : {FORMAT_BMP, FORMAT_PCX, FORMAT_PNM, FORMAT_TGA}) {
        SCOPED_TRACE(type);
        auto writer = C_ImageFormat::Create(type);
        // Every type is written under the same neutral name, so the type found below can only come
        // from the contents.
        ASSERT_EQ(WriteWith(*writer, Path("f.img"), image), FMT_OK);
        int found = 0, w = 0, h = 0;
        C_Image back;
        EXPECT_EQ(Open(Path("f.img"), found, w, h, &back), FMT_OK);
        EXPECT_EQ(found, type);
        EXPECT_EQ(w, 9);
        EXPECT_EQ(h, 4);
        EXPECT_EQ(RgbOf(back), RgbOf(image));
    }
}

TEST_F(FormatRegistryTest, ProbingOrderAndResults) {
    // A header that both PCX and TGA accept: PCX is probed first.
    std::vector<BYTE> both(128 + 64, 0);
    both[0] = 10;   // PCX manufacturer; TGA identifier length
    both[1] = 0;    // PCX version; TGA without colour map
    both[2] = 2;    // TGA true colour
    both[3] = 8;    // PCX bits per pixel
    both[8] = 3;    // PCX x maximum
    both[12] = 4;   // TGA width
    both[16] = 24;  // TGA bits per pixel
    both[65] = 1;   // PCX planes
    both[66] = 4;   // PCX bytes per line
    WriteAll(Path("both.img"), both);
    int type = 0, w = 0, h = 0;
    EXPECT_EQ(Open(Path("both.img"), type, w, h), FMT_OK);
    EXPECT_EQ(type, FORMAT_PCX);
    // The columns run from 0 to 3, hence 4. The TGA width field holds 4 as well, so it is the type
    // that tells which probe answered.
    EXPECT_EQ(w, 4);

    // Shorter than the BMP and PCX headers: those probes pass it on, and a
    // small file of a later format still opens.
    WriteAll(Path("small.ppm"), std::string("P6 1 1 255\n") + std::string(3, 'x'));
    // The whole file is 14 bytes: an 11-byte header and one pixel.
    EXPECT_EQ(Open(Path("small.ppm"), type, w, h), FMT_OK);
    EXPECT_EQ(type, FORMAT_PNM);
    // A cut-off bitmap is damaged: the probing stops with a short read, and
    // no uudecoding is tried.
    WriteAll(Path("short.bmp"), std::string("BM") + std::string(30, '\0'));
    // The "BM" signature makes the difference to the small file above: once a format has claimed
    // the file, running out of bytes is an error and not a reason to try the next one.
    EXPECT_EQ(Open(Path("short.bmp"), type, w, h), FMT_READ_ERROR);
    EXPECT_EQ(type, 0);

    // Nothing recognises it and it holds no start line: 42101, nothing left behind.
    WriteAll(Path("text.txt"), std::string(200, 'z'));
    EXPECT_EQ(Open(Path("text.txt"), type, w, h), FMT_NOT_RECOGNIZED);
    EXPECT_EQ(TempFiles(), 0u);

    // A file that cannot be opened has its own code, distinct from one that opens but is not
    // recognised.
    EXPECT_EQ(Open(Path("missing.bmp"), type, w, h), FMT_OPEN_ERROR);
    // 5 stands before 8, which is why the header accepted by both PCX and TGA opens as PCX above.
    const int expected[] = {4, 3, 2, 1, 7, 5, 9, 6, 8};
    EXPECT_TRUE(
        std::equal(std::begin(expected), std::end(expected), std::begin(C_FormatRegistry::kProbeOrder)));
}

TEST_F(FormatRegistryTest, UuencodedFilesDecodeToATemporaryFileOnly) {
    C_Image image;
    MakePaletteImage(image, 30, 20, 16);
    C_PcxFormat pcx;
    ASSERT_EQ(WriteWith(pcx, Path("p.pcx"), image), FMT_OK);
    const auto dir = env_.Dir("mail");
    // The mail header in front checks that lines before the "begin" line are passed over.
    WriteAll(dir / "picture.uue", "From: someone\n\n" + UuEncode(ReadAll(Path("p.pcx")), "picture.pcx"));
    // A file of the decoded name beside the input is never touched.
    WriteAll(dir / "picture.pcx", std::string("keep me"));
    int type = 0, w = 0, h = 0;
    C_Image back;
    EXPECT_EQ(Open(dir / "picture.uue", type, w, h, &back), FMT_OK);
    EXPECT_EQ(type, FORMAT_PCX);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(RgbOf(back), RgbOf(image));
    const auto kept = ReadAll(dir / "picture.pcx");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");
    // The helper has closed the file by now, and the decoded copy must be gone with it.
    EXPECT_EQ(TempFiles(), 0u);

    // Decoded but still not an image: tried once, 42101, nothing left behind.
    WriteAll(dir / "junk.uue", UuEncode(std::vector<BYTE>(100, 'q'), "junk.bin"));
    // The decoding itself succeeds here, so the temporary file has to be removed on the failure
    // path too.
    EXPECT_EQ(Open(dir / "junk.uue", type, w, h), FMT_NOT_RECOGNIZED);
    EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(FormatRegistryTest, UudecodingChecksEachDataLine) {
    std::vector<BYTE> data(45);
    for (int i = 0; i < 45; ++i)
        data[i] = BYTE(i * 5);
    std::string text = UuEncode(data, "a.bin");
    // Skips the "begin" line and takes the first data line: 45 bytes make 15 groups of four
    // characters, plus the count in front.
    const std::string full = text.substr(text.find('\n') + 1, 61);  // "M" + 60 characters
    ASSERT_EQ(full[0], 'M');
    std::string lines = "begin 600 a.bin\n" + full + "\n";
    // The count promises 45 bytes, which need 60 characters, but only 49 follow it.
    lines += full.substr(0, 50) + "\n";                   // length does not match the count: skipped
    // The length is right this time, 59 + 1 characters after the count, so only the check of the
    // character range can reject the line.
    lines += "M" + std::string(59, '!') + "\x7f" + "\n";  // a character out of range: dropped
    lines += "\n";                                        // empty: skipped
    // '#' is 35, and 35 - 32 gives the count of 3.
    lines += "#86)C\n";                                   // 3 bytes: "abc"
    lines += "end\n" + full + "\n";                       // nothing after the end line
    WriteAll(Path("lines.uue"), lines);
    std::string decoded;
    // On success the caller gets the path of a new file and has to delete it, as the unlink calls
    // here do.
    ASSERT_TRUE(C_FormatRegistry::Instance().DecodeUuencoded(Path("lines.uue"), decoded));
    auto bytes = ReadAll(decoded);
    ::unlink(decoded.c_str());
    // 45 bytes from the first line and 3 from the short one; the rejected lines add nothing, not
    // even zeros.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 45, bytes.end()), "abc");
    // The decoded file must not be placed beside the input, where it could overwrite something of
    // the same name.
    EXPECT_NE(std::filesystem::path(decoded).parent_path(), env_.Root());

    // A line of 502 characters or more ends the decoding.
    WriteAll(Path("long.uue"), "begin 644 b\n#86)C\n" + std::string(600, 'x') + "\n#86)C\nend\n");
    ASSERT_TRUE(C_FormatRegistry::Instance().DecodeUuencoded(Path("long.uue"), decoded));
    // Only the "abc" before the long line is kept. Going on after it would give 6 bytes.
    EXPECT_EQ(ReadAll(decoded).size(), 3u);
    ::unlink(decoded.c_str());

    WriteAll(Path("none.uue"), std::string("no start line here\n"));
    EXPECT_FALSE(C_FormatRegistry::Instance().DecodeUuencoded(Path("none.uue"), decoded));
    EXPECT_FALSE(C_FormatRegistry::Instance().DecodeUuencoded("", decoded));
    EXPECT_FALSE(C_FormatRegistry::Instance().DecodeUuencoded(Path("missing.uue"), decoded));
    // The failed calls must not leave an empty output file behind; the two successful ones were
    // cleaned up above.
    EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(FormatRegistryTest, SavedOptionsReachTheWriters) {
    BmpFormatOptions bmp;
    PbmFormatOptions pbm;
    // Nothing has been saved in this test yet, so these calls deliver the defaults.
    LoadBmpFormatOptions(bmp);
    LoadPbmFormatOptions(pbm);
    EXPECT_EQ(bmp.windowsFormat, 1);
    EXPECT_EQ(pbm.binary, 1);

    // Both values differ from the defaults, so a writer that ignored the saved options would fail
    // the checks below.
    bmp.windowsFormat = 0;
    pbm.binary = 0;
    SaveBmpFormatOptions(bmp);
    SavePbmFormatOptions(pbm);
    auto bmpFormat = C_ImageFormat::Create(FORMAT_BMP);
    auto pnmFormat = C_ImageFormat::Create(FORMAT_PNM);
    auto pcxFormat = C_ImageFormat::Create(FORMAT_PCX);
    // Options are applied to a format object that already exists, and have to be in place before
    // Write is called.
    C_FormatRegistry::Instance().ApplySavedOptions(*bmpFormat);
    C_FormatRegistry::Instance().ApplySavedOptions(*pnmFormat);
    C_FormatRegistry::Instance().ApplySavedOptions(*pcxFormat);  // no options: nothing happens
    EXPECT_FALSE(static_cast<C_BmpFormat&>(*bmpFormat).GetWindowsFormat());
    EXPECT_FALSE(static_cast<C_PnmFormat&>(*pnmFormat).GetBinary());

    C_Image image;
    MakeRgbImage(image, 3, 3);
    ASSERT_EQ(WriteWith(*pnmFormat, Path("a.ppm"), image), FMT_OK);
    // The second character of the file tells the variant: a colour PNM file starts with "P3" as
    // text and "P6" as binary.
    EXPECT_EQ(ReadAll(Path("a.ppm"))[1], '3');
}

// The calls the layered image makes when it saves a flattened image and opens
// it again (frame loop with one frame), through the base interface only.
TEST_F(FormatRegistryTest, DrivenTheWayTheLayeredImageDrivesThem) {
    C_Image image, alpha;
    MakeRgbImage(image, 12, 7);
    MakeGreyImage(alpha, 12, 7);
    for (int type : {FORMAT_BMP, FORMAT_PCX, FORMAT_PNM, FORMAT_TGA}) {
        SCOPED_TRACE(type);
        // The name has no extension, so reopening depends on the contents alone.
        const auto name = Path("layered" + std::to_string(type));
        {
            std::unique_ptr<C_ImageFormat> writer = C_ImageFormat::Create(type);
            // With neither layers nor frames the image has to be written flattened, in a single
            // Write call.
            ASSERT_FALSE(writer->CanWriteLayers());
            ASSERT_FALSE(writer->CanWriteFrames());
            C_FormatRegistry::Instance().ApplySavedOptions(*writer);
            writer->SetCanvasSize(12, 7);
            writer->SetResolution(300, C_ImageFormat::kUnitInch);
            writer->SetLoopCount(0);
            writer->SetBackgroundColor(0xFFFFFF);
            // The alpha target is only set where the format says it can store transparency for
            // this kind of image.
            if (writer->CanWriteTransparency(image.Is24Bit(), image.IsGrey()))
                writer->SetAlphaTarget(&alpha);
            CFile file;
            ASSERT_EQ(writer->OpenForWrite(file, name), FMT_OK);
            EXPECT_EQ(writer->Write(file, image), FMT_OK);
            // EndWrite comes after the last Write and before CloseFile, while the file is still
            // open.
            writer->EndWrite();
            writer->CloseFile(file);
        }
        CFile file;
        int result = 0, w = 0, h = 0;
        std::unique_ptr<C_ImageFormat> reader =
            C_FormatRegistry::Instance().OpenFile(name, file, result, w, h);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetType(), type);
        C_Image layer, layerAlpha;
        file.SeekToBegin();
        // The target has to be set before Read, which fills it along with the colours.
        reader->SetAlphaTarget(&layerAlpha);
        EXPECT_EQ(reader->Read(file, layer), FMT_OK);
        double resolution = 0;
        int unit = -1;
        reader->GetResolution(resolution, unit);
        // Starts at 0, so the 100 expected below must have been set by the reader.
        WORD duration = 0, undraw = 0;
        int x = 0, y = 0, transparency = 0;
        reader->GetFrameAttributes(duration, undraw, x, y, transparency);
        EXPECT_EQ(duration, 100);
        EXPECT_FALSE(reader->HasBackgroundColor());
        reader->CloseFile(file);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(RgbOf(layer), RgbOf(image));
        // Of the four formats only TGA brings the alpha channel back; for the others the target
        // must stay empty.
        EXPECT_EQ(layerAlpha.IsValid(), type == FORMAT_TGA);
        if (type == FORMAT_TGA) {
            EXPECT_EQ(RgbOf(layerAlpha), RgbOf(alpha));
        }
        if (type == FORMAT_BMP) {
            // Bitmaps store whole pixels per metre: 300 per inch is 11811.02, stored as 11811,
            // which reads back as about 299.9994. An exact comparison would fail.
            EXPECT_NEAR(resolution, 300, 0.01);
        } else {
            EXPECT_EQ(resolution, 72);  // the default: these files carry none we read
        }
    }
}

}  // namespace
