// The background loader: requests and the worker (only the newest request is
// decoded, a stale decode aborts, Stop ends it promptly), the dispatch on the
// first bytes, the picture store, Exif handed to the requester, drawing, and
// JPEG decoding scaled to a box against libjpeg-turbo's own tool.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "browser/exif/ExifInfo.h"
#include "formats/BmpFormat.h"
#include "formats/tests/ImageLoaderTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/testing/GuiApp.h"

namespace {

// A PPM or PGM file (maxval 255) as R, G, B bytes; empty when unreadable.
std::vector<BYTE> PnmRgb(const std::filesystem::path& file, int& width, int& height) {
    // The parser handles headers as djpeg writes them and knows no '#' comment lines. The two
    // sizes are stored before the checks, so after an empty result they may hold rejected values.
    const std::vector<BYTE> bytes = ReadAll(file);
    std::size_t pos = 0;
    // Returns the next run of characters that are not white space and leaves the position on the
    // byte that ended it. At the end of the data the text is empty, which atoi turns into 0, and
    // the size check then refuses the file.
    auto token = [&] {
        while (pos < bytes.size() && std::isspace(bytes[pos]))
            ++pos;
        std::string text;
        while (pos < bytes.size() && !std::isspace(bytes[pos]))
            text.push_back(char(bytes[pos++]));
        return text;
    };
    const std::string magic = token();
    width = std::atoi(token().c_str());
    height = std::atoi(token().c_str());
    // The maxval is read past and not checked.
    token();
    // Exactly one white space byte stands between the maxval and the pixels. Skipping further ones
    // would swallow pixel values such as 10 or 32.
    ++pos;
    const bool grey = magic == "P5";
    if ((!grey && magic != "P6") || width <= 0 || height <= 0)
        return {};
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (bytes.size() - pos < count * (grey ? 1 : 3))
        return {};
    if (!grey)
        return {bytes.begin() + std::ptrdiff_t(pos), bytes.begin() + std::ptrdiff_t(pos + count * 3)};
    // Each grey value is repeated for R, G and B, so grey and colour files can be compared in the
    // same form.
    std::vector<BYTE> rgb;
    for (std::size_t i = 0; i < count; ++i)
        rgb.insert(rgb.end(), 3, bytes[pos + i]);
    return rgb;
}

// libjpeg-turbo's decoding with the loader's settings (fast DCT, no fancy upsampling).
std::vector<BYTE> DjpegRgb(const std::filesystem::path& file, int denominator,
                           const std::filesystem::path& scratch, int& width, int& height) {
    // The same scratch file is written by each call, so a result has to be read before the next
    // run, as happens here.
    const auto out = scratch / "djpeg.pnm";
    const std::string command = "djpeg -dct fast -nosmooth -scale 1/" + std::to_string(denominator) +
                                " -outfile '" + out.string() + "' '" + file.string() + "' 2>/dev/null";
    // When the tool fails, width and height keep the caller's values. The caller starts them at 0,
    // so its size assertions fail rather than compare an empty picture.
    if (std::system(command.c_str()) != 0)
        return {};
    return PnmRgb(out, width, height);
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper, not the
// test that called it.
void MakeGradient(C_Image& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y) {
        // The address is fetched anew for each row, so the loop depends neither on row padding nor
        // on the order of rows in memory.
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < w; ++x, p += 3) {
            // Bytes lie in the order B, G, R. Blue rises to the right and green downwards: at w =
            // 2000 the last column gets 1999 * 255 / 2000 = 254. Red wraps every 256 steps along x
            // + y, which puts hard edges into the picture.
            p[0] = BYTE(x * 255 / w);
            p[1] = BYTE(y * 255 / h);
            p[2] = BYTE((x + y) & 0xFF);
        }
    }
}

// A JPEG with an Exif block (one IFD entry: Make "Qv") right after its start marker.
std::vector<BYTE> WithExif(const std::vector<BYTE>& jpeg) {
    // Six bytes of Exif signature come first, then the TIFF header. "II" announces little-endian
    // numbers, and TIFF offsets count from that "II", not from the start of the payload.
    std::vector<BYTE> payload = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0};
    // The first IFD follows the 8 byte TIFF header directly.
    PutU32(payload, 8);
    PutU16(payload, 1);
    PutU16(payload, 0x010F);
    PutU16(payload, 2);
    // Three characters, counting the closing zero. Values of up to 4 bytes sit in the entry
    // itself, so "Qv" needs no offset.
    PutU32(payload, 3);
    payload.insert(payload.end(), {'Q', 'v', 0, 0});
    // A zero offset ends the chain of IFDs.
    PutU32(payload, 0);
    std::vector<BYTE> out(jpeg.begin(), jpeg.begin() + 2);
    // A JPEG segment length is big-endian and counts its own two bytes but not the marker. The
    // payload is 32 bytes, so the field holds 34, written as 0x00 0x22.
    out.insert(out.end(), {0xFF, 0xE1, BYTE((payload.size() + 2) >> 8), BYTE(payload.size() + 2)});
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

using ImageLoaderRequests = LoaderTest;

TEST_F(ImageLoaderRequests, ThreeQuickRequestsAbortTheDecodeSkipTheSecondAndDecodeTheThird) {
    C_Image big, small;
    MakeGradient(big, 2000, 1500);
    WriteJpeg(Path("big.jpg"), big);
    MakeRgbImage(small, 30, 20);
    WriteJpeg(Path("third.jpg"), small);
    C_BmpFormat bmp;
    ASSERT_EQ(WriteWith(bmp, Path("second.bmp"), small), FMT_OK);

    // The worker waits in a repaint once rows of the big picture are done.
    notify_.Hold();
    loader_.RequestFile(Path("big.jpg").string(), nullptr);
    ASSERT_TRUE(notify_.WaitHeld());
    // Read while the worker is blocked, so the number cannot move. Being below 1500 later shows
    // that the decode was caught halfway.
    const int rowsWhenHeld = loader_.GetRowsDone();
    // Both requests arrive while the worker is blocked, so the third replaces the second before
    // the worker can pick it up.
    loader_.RequestFile(Path("second.bmp").string(), nullptr);
    loader_.RequestFile(Path("third.jpg").string(), nullptr);
    notify_.Release();
    // The aborted decode counts as finished too, so the big picture and the third one make 2.
    // Waiting for idle as well rules out a further load still to come.
    ASSERT_TRUE(notify_.WaitFor([&] { return loader_.GetFinishedLoadCount() == 2 && loader_.IsIdle(); }));

    EXPECT_LT(rowsWhenHeld, 1500);
    EXPECT_EQ(loader_.GetLoadCount(), 2);  // the BMP was never loaded
    EXPECT_EQ(loader_.GetLoadedFileName(), Path("third.jpg").string());
    EXPECT_EQ(loader_.GetRequestedFileName(), Path("third.jpg").string());
    EXPECT_EQ(loader_.GetWidth(), 30);
    EXPECT_EQ(loader_.GetRowsDone(), 20);
    EXPECT_TRUE(loader_.IsImageReady());
    EXPECT_TRUE(loader_.IsComplete());
}

TEST_F(ImageLoaderRequests, StopDuringADecodeEndsItAtTheNextCheck) {
    C_Image big;
    MakeGradient(big, 6000, 4000);
    WriteJpeg(Path("big.jpg"), big, 75);
    big.Free();
    loader_.RequestFile(Path("big.jpg").string(), nullptr);
    // Waiting for the first rows makes sure that Stop meets a running decode and not a request
    // still waiting.
    ASSERT_TRUE(notify_.WaitFor([&] { return loader_.GetRowsDone() > 0; }));
    const auto start = std::chrono::steady_clock::now();
    loader_.Stop();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The bound is wide, to allow for slow machines.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);
    EXPECT_EQ(loader_.GetFinishedLoadCount(), 1);
    EXPECT_FALSE(loader_.IsImageReady());  // Stop releases the picture
    // Requests after Stop are ignored.
    loader_.RequestFile(Path("big.jpg").string(), nullptr);
    // The count can be read at once because Stop has already ended the worker, so nothing is left
    // that could raise it later.
    EXPECT_EQ(loader_.GetLoadCount(), 1);
    // A second Stop, with no worker running any more, has to return as well.
    loader_.Stop();
}

TEST_F(ImageLoaderRequests, FilesWithoutAReaderAreAnsweredWithoutAPicture) {
    C_Image image;
    MakeRgbImage(image, 8, 6);
    WriteJpeg(Path("good.jpg"), image);
    ASSERT_TRUE(HaveImageMagick());
    ASSERT_TRUE(Convert("-size 8x6 xc:red '" + Path("a.tif").string() + "'"));
    ASSERT_TRUE(Convert("-size 8x6 xc:red -compress none '" + Path("a.ppm").string() + "'"));
    ASSERT_TRUE(Convert("-size 8x6 xc:red -compress none '" + Path("a.pbm").string() + "'"));
    // Big-endian TIFF files begin with "MM" instead of "II", so the dispatch meets a different
    // signature.
    ASSERT_TRUE(Convert("-size 8x6 xc:red -endian MSB '" + Path("b.tif").string() + "'"));
    // These are the first bytes of a JPEG, but there is nothing after them to decode.
    WriteAll(Path("short.bin"), std::vector<BYTE>{0xFF, 0xD8, 0xFF});
    WriteAll(Path("text.txt"), std::string("hello, this is no picture at all"));
    const struct {
        const char* name;
    } cases[] = {{"a.tif"}, {"b.tif"}, {"a.ppm"}, {"a.pbm"}, {"short.bin"}, {"text.txt"}, {"missing.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good picture is loaded before each case, so the checks below also prove that a failed
        // request clears the old picture instead of leaving it on show.
        ASSERT_TRUE(Load(Path("good.jpg")));
        ASSERT_TRUE(loader_.IsImageReady());
        const int repaints = notify_.Count(notify_.repaints);
        ASSERT_TRUE(Load(Path(c.name)));
        EXPECT_TRUE(loader_.IsAnswered());
        EXPECT_FALSE(loader_.IsImageReady());
        SIZE size{};
        EXPECT_FALSE(loader_.GetDisplaySize(size));
        EXPECT_GT(notify_.Count(notify_.repaints), repaints);  // the pane repaints with its brush
    }
}

TEST_F(ImageLoaderRequests, TheExifTargetIsEmptiedByTheRequestAndFilledFromTheJpeg) {
    C_Image image;
    MakeRgbImage(image, 16, 8);
    WriteJpeg(Path("plain.jpg"), image);
    WriteAll(Path("exif.jpg"), WithExif(ReadAll(Path("plain.jpg"))));
    C_ExifInfo exif;
    ASSERT_TRUE(Load(Path("exif.jpg"), &exif));
    EXPECT_TRUE(exif.HasTags());
    EXPECT_EQ(exif.GetPath(), Path("exif.jpg").string());
    EXPECT_GT(exif.GetRawBlock().GetSize(), 0u);
    // The same object is passed again without being cleared by the test, so empty tags and an
    // empty path must come from the request itself.
    ASSERT_TRUE(Load(Path("plain.jpg"), &exif));
    EXPECT_FALSE(exif.HasTags());
    EXPECT_EQ(exif.GetPath(), "");
    // Without a target nothing is kept.
    ASSERT_TRUE(Load(Path("exif.jpg"), nullptr));
    // The object still has the empty state left by the plain file, so the loader kept no pointer
    // to the earlier target.
    EXPECT_FALSE(exif.HasTags());
}

TEST(ImageLoaderThreadless, IgnoresRequestsAndStoresPictures) {
    C_ImageLoader store(0, 0);
    store.RequestFile("/nonexistent.jpg", nullptr);
    store.Reload();
    EXPECT_EQ(store.GetLoadCount(), 0);
    EXPECT_EQ(store.GetRequestedFileName(), "");
    EXPECT_FALSE(store.IsImageReady());
    // Starting at -1 shows that the call writes the count even when there are no frames.
    int count = -1;
    EXPECT_TRUE(store.GetFrameDelays(count).empty());
    EXPECT_EQ(count, 0);

    RGBQUAD table[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    ASSERT_TRUE(store.CreatePicture(5, 3, 0, table, 3));
    EXPECT_TRUE(store.IsImageReady());
    EXPECT_TRUE(store.IsAnswered());
    EXPECT_EQ(store.GetBitCount(), 8);
    // An RGBQUAD lists blue, green, red, so {7, 8, 9} has blue 7 and red 9.
    EXPECT_EQ(store.GetTableColor(2).rgbBlue, 7);
    // Index 3 lies just past the three entries supplied and reads as black.
    EXPECT_EQ(store.GetTableColor(3).rgbBlue, 0);
    // Rows counted from the top; the block is bottom-up, each row 8 bytes.
    EXPECT_EQ(store.RowAddress(0, 0) - store.RowAddress(0, 2), 16);
    EXPECT_EQ(store.RowAddress(4, 0) - store.RowAddress(0, 0), 4);
    // Coordinates just outside the 5 x 3 picture, or negative, give a null pointer rather than an
    // address in the row padding or a neighbouring row.
    EXPECT_EQ(store.RowAddress(5, 0), nullptr);
    EXPECT_EQ(store.RowAddress(0, 3), nullptr);
    EXPECT_EQ(store.RowAddress(-1, 0), nullptr);
    RGBQUAD more[5] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}, {9, 9, 9, 0}};
    // The new table is longer than the one given at creation, and its last entry must be readable
    // afterwards.
    store.SetColorTable(more, 5, 1);
    EXPECT_EQ(store.GetTableColor(4).rgbRed, 9);

    // This replaces the picture in the same store. The third argument selects the format: 0 gave 8
    // bits with a table, 1 gives 24 bits.
    ASSERT_TRUE(store.CreatePicture(2, 2, 1, nullptr, 0));
    EXPECT_EQ(store.GetBitCount(), 24);
    EXPECT_TRUE(store.IsImageReady());
    EXPECT_EQ(store.RowAddress(1, 0) - store.RowAddress(0, 0), 3);
    EXPECT_EQ(*store.RowAddress(1, 1), 0);  // zeroed

    // Sizes a header could claim are refused before anything is made.
    EXPECT_FALSE(store.CreatePicture(0, 5, 1, nullptr, 0));
    EXPECT_FALSE(store.CreatePicture(5, -1, 1, nullptr, 0));
    // At 3 bytes a pixel this would take about 12.9 billion bytes, beyond what 32 bits can count.
    EXPECT_FALSE(store.CreatePicture(65535, 65535, 1, nullptr, 0));
    // Here the width times 3 already overflows a 32-bit int, before the height matters.
    EXPECT_FALSE(store.CreatePicture(0x7FFFFFFF, 2, 1, nullptr, 0));
    // The 2 x 2 picture made earlier is gone too: a refused size leaves the store empty, not with
    // its previous content.
    EXPECT_FALSE(store.IsImageReady());
}

// r is the picture's size over its size fitted into the box. The limits belong to the smaller
// denominator: r = 2 gives 1 and just above gives 2, r = 8 gives 4 and just above gives 8. Where r
// is above 1 the denominator stays below it, so the decoded picture is still larger than the
// fitted one and the final step shrinks it.
TEST(ImageLoaderScale, DenominatorOfTheBox) {
    const struct {
        int w, h, boxW, boxH, denominator;
    } cases[] = {
        {3000, 2000, 300, 300, 8},                             // fitted 300 x 200, r = 10
        {1000, 400, 160, 120, 4},                              // fitted 160 x 64, r = 6.25
        {100, 80, 300, 300, 1},                                // smaller than the box: whole
        {600, 300, 300, 300, 1},                               // r = 2 exactly
        {601, 300, 300, 300, 2},   {2400, 2400, 300, 300, 4},  // r = 8 exactly
        {2401, 2401, 300, 300, 8}, {2000, 100, 0, 0, 8},       // an empty box counts as 1 x 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(C_ImageLoader::JpegScaleDenominator(c.w, c.h, c.boxW, c.boxH), c.denominator);
    }
}

using ImageLoaderJpeg = LoaderTest;

TEST_F(ImageLoaderJpeg, ScaledDecodesEqualLibjpegTurbosTool) {
    ASSERT_TRUE(HaveOracle("djpeg"));
    C_Image colour, grey;
    MakeGradient(colour, 3000, 2000);
    WriteJpeg(Path("wide.jpg"), colour, 85);
    colour.Free();
    MakeRgbImage(colour, 1000, 400);
    WriteJpeg(Path("strip.jpg"), colour, 85);
    MakeGreyImage(grey, 123, 77);
    WriteJpeg(Path("grey.jpg"), grey, 85, 1);
    const struct {
        const char* name;
        int scale, boxW, boxH;
        int denominator;
        int width, height;
    } cases[] = {
        {"wide.jpg", 1, 300, 300, 8, 375, 250},
        {"strip.jpg", 1, 160, 120, 4, 250, 100},
        {"strip.jpg", 1, 400, 400, 2, 500, 200},
        {"strip.jpg", 0, 160, 120, 1, 1000, 400},  // without the flag: whole
        {"grey.jpg", 1, 300, 300, 1, 123, 77},     // smaller than the box
        {"grey.jpg", 1, 40, 40, 2, 62, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " 1/" + std::to_string(c.denominator));
        // The box must be set before the load, since it decides the scale at which the file is
        // decoded.
        loader_.SetTargetSize(c.scale, c.boxW, c.boxH);
        ASSERT_TRUE(Load(Path(c.name)));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(loader_.GetWidth(), c.width);
        EXPECT_EQ(loader_.GetHeight(), c.height);
        // A grey JPEG stays at 8 bits a pixel even when scaled.
        EXPECT_EQ(loader_.GetBitCount(), std::string(c.name) == "grey.jpg" ? 8 : 24);
        EXPECT_FALSE(loader_.RowsFromBottom());
        EXPECT_EQ(loader_.GetRowsDone(), c.height);
        int w = 0, h = 0;
        const std::vector<BYTE> expected = DjpegRgb(Path(c.name), c.denominator, dir_, w, h);
        // Scaled sizes round up: 123 / 2 = 61.5 gives 62 and 77 / 2 = 38.5 gives 39.
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        // The bytes must match exactly, with no tolerance. A change to the loader's DCT or
        // upsampling settings therefore needs the same change in the djpeg command.
        EXPECT_TRUE(LoaderRgb(loader_) == expected);
    }
}

TEST_F(ImageLoaderJpeg, CutAndCorruptedFilesEndWithoutACrash) {
    C_Image image;
    MakeRgbImage(image, 64, 48);
    WriteJpeg(Path("good.jpg"), image);
    const std::vector<BYTE> good = ReadAll(Path("good.jpg"));
    // Cut inside the headers: no picture.
    for (std::size_t length : {std::size_t(12), std::size_t(40), std::size_t(100)}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(LoadBytes("cut.jpg", {good.begin(), good.begin() + std::ptrdiff_t(length)}));
        EXPECT_FALSE(loader_.IsImageReady());
    }
    // Cut inside the coded data: the picture stands at its size, the rest filled by the library.
    ASSERT_TRUE(LoadBytes("half.jpg", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}));
    EXPECT_TRUE(loader_.IsAnswered());
    // The size is checked when a picture was kept. A load that ends without one passes as well.
    if (loader_.IsImageReady()) {
        EXPECT_EQ(loader_.GetWidth(), 64);
        EXPECT_EQ(loader_.GetHeight(), 48);
    }
    // Damaged bytes anywhere: whatever is left, the loader answers.
    std::vector<BYTE> damaged = good;
    // Starting at byte 20 leaves the start marker whole, so the file is still taken for a JPEG.
    // XOR with a value other than zero changes each byte it touches.
    for (std::size_t i = 20; i < damaged.size(); i += 7)
        damaged[i] ^= 0x5A;
    ASSERT_TRUE(LoadBytes("damaged.jpg", damaged));
    EXPECT_TRUE(loader_.IsAnswered());
    // A frame header claiming 65500 x 65500 pixels over a few bytes.
    std::vector<BYTE> huge = good;
    // 0xFF 0xC0 opens a baseline frame header. After the marker come a 2 byte length and 1 byte of
    // precision, so the height is at i + 5 and the width at i + 7, both big-endian: 0xFFDC =
    // 65500. The loop bound keeps i + 8 inside the file.
    for (std::size_t i = 2; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFF, huge[i + 6] = 0xDC, huge[i + 7] = 0xFF, huge[i + 8] = 0xDC;
            break;
        }
    ASSERT_TRUE(LoadBytes("huge.jpg", huge));
    EXPECT_TRUE(loader_.IsAnswered());
}

TEST(ImageLoaderProgress, ThePainterRepaintsOncePerStepAndAtTheLastRow) {
    CountingNotify notify;
    C_ImageLoader store(0, 0);
    store.SetProgressWindow(&notify);
    store.NotifyProgress();  // no picture: always
    EXPECT_EQ(notify.Count(notify.repaints), 1);
    ASSERT_TRUE(store.CreatePicture(10, 200, 1, nullptr, 0));  // step (200 + 16) / 8 = 27
    // Creating a picture does not repaint by itself.
    EXPECT_EQ(notify.Count(notify.repaints), 1);
    // Rows 26 and 53 each fall one short of a step (27 and 54). Going from 54 to 199 spans several
    // steps but costs a single repaint. Row 200 is just one row further and repaints because it is
    // the last, and it does so again when reported twice.
    const struct {
        int rows;
        int repaints;
    } steps[] = {{26, 1}, {27, 2}, {53, 2}, {54, 3}, {199, 4}, {200, 5}, {200, 6}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.rows);
        store.SetRowsDone(s.rows);
        store.NotifyProgress();
        EXPECT_EQ(notify.Count(notify.repaints), s.repaints);
    }
    // A picture of 1 row: step (1 + 16) / 8 = 2, reached at the last row.
    ASSERT_TRUE(store.CreatePicture(10, 1, 1, nullptr, 0));
    store.SetRowsDone(1);
    store.NotifyProgress();
    EXPECT_EQ(notify.Count(notify.repaints), 7);
    store.SetProgressWindow(nullptr);
    store.NotifyProgress();
    EXPECT_EQ(notify.Count(notify.repaints), 7);
}

TEST_F(ImageLoaderRequests, DrawCopiesThePictureIntoTheContext) {
    TestGuiApp();
    C_Image image;
    MakeRgbImage(image, 4, 3);
    C_BmpFormat bmp;
    ASSERT_EQ(WriteWith(bmp, Path("a.bmp"), image), FMT_OK);
    CDC screenLike;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screenLike, 8, 6));
    // The grey fill marks pixels that Draw leaves alone, which the check at (5, 4), outside the 4
    // x 3 target, relies on.
    bitmap.GetImage().fill(0x777777);
    std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(&screenLike);
    dc->SelectObject(&bitmap);
    const RECT dst{0, 0, 4, 3}, src{0, 0, 4, 3};
    EXPECT_FALSE(loader_.Draw(dc.get(), dst, src));  // nothing loaded yet
    ASSERT_TRUE(Load(Path("a.bmp")));
    ASSERT_TRUE(loader_.Draw(dc.get(), dst, src));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const BYTE* p = image.GetPixelAddress(x, y);
            // The stored bytes are B, G, R, while a QRgb has red in the high byte. The mask drops
            // the alpha bits.
            EXPECT_EQ(bitmap.GetImage().pixel(x, y) & 0xFFFFFF, QRgb((p[2] << 16) | (p[1] << 8) | p[0]))
                << x << "," << y;
        }
    EXPECT_EQ(bitmap.GetImage().pixel(5, 4) & 0xFFFFFF, 0x777777u);
    // A canvas the loader does not hold is not drawn.
    C_ImageLoader stranger(0, 1);
    ASSERT_TRUE(stranger.CreatePicture(4, 3, 1, nullptr, 0));
    EXPECT_FALSE(loader_.Draw(dc.get(), dst, src, &stranger));
    // Without a drawing handle nothing is drawn.
    C_ImageLoader plain(0, 0);
    ASSERT_TRUE(plain.CreatePicture(4, 3, 1, nullptr, 0));
    EXPECT_FALSE(plain.Draw(dc.get(), dst, src));
    SIZE size{};
    ASSERT_TRUE(loader_.GetDisplaySize(size));
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 3);
    // The bitmap is taken out of the context before either of them is destroyed.
    dc->SelectObject(nullptr);
}

TEST_F(ImageLoaderRequests, ReloadDecodesTheSameFileForANewBox) {
    C_Image image;
    MakeGradient(image, 800, 600);
    WriteJpeg(Path("a.jpg"), image);
    loader_.SetTargetSize(1, 90, 90);  // r = 8.9: 1/8
    // The decoded width is 800 / 8 = 100.
    ASSERT_TRUE(Load(Path("a.jpg")));
    EXPECT_EQ(loader_.GetWidth(), 100);
    loader_.SetTargetSize(1, 400, 400);
    // The count is taken before Reload. Taken afterwards, it could already include the new load,
    // and the wait would then never end in success.
    const int before = loader_.GetFinishedLoadCount();
    loader_.Reload();
    ASSERT_TRUE(notify_.WaitFor([&] { return loader_.GetFinishedLoadCount() > before && loader_.IsIdle(); }));
    EXPECT_EQ(loader_.GetWidth(), 800);  // r = 2: whole
    EXPECT_EQ(loader_.GetLoadedFileName(), Path("a.jpg").string());
    // After SetProgressWindow(nullptr) no call reaches the old painter.
    loader_.SetProgressWindow(nullptr);
    const int repaints = notify_.Count(notify_.repaints);
    loader_.RequestFile(Path("a.jpg").string(), nullptr);
    // Stop ends the worker before the counts are compared, so a late repaint could not slip in
    // after the check.
    loader_.Stop();
    EXPECT_EQ(notify_.Count(notify_.repaints), repaints);
}

}  // namespace
