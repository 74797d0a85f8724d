// The frame's file, edit and layer commands: images and masks read from the
// real clipboard, Empty Clipboard and the object clipboard, the layer
// operations forwarded to the active image view, the layers' background
// colour, Exit, Visit Web Page and the format options.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/CountedObject.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "formats/ImageFormat.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "image/Image.h"
#include "platform/ClipboardFormats.h"
#include "resources/HelpContexts.h"
#include "resources/Resource.h"

namespace main_frame_file_commands_test {

namespace {

// Command numbers as the frame receives them in WM_COMMAND and in update requests.
constexpr UINT kPasteNewImage = 57637;
constexpr UINT kEmptyClipboard = 578;
constexpr UINT kGraphicsFormats = 625;
constexpr UINT kExit = 57665;
constexpr UINT kVisitWebPage = 699;

// A 24-bit image whose every pixel differs from its neighbours.
void MakeColorImage(C_Image& image, int width, int height) {
    // Bytes are cut to eight bits: pixel (5, 7) holds 5, 7, 19, and at (199, 99) the third value
    // 397 becomes 141. A step in x changes the first and third byte and a step in y the second and
    // third, so a shifted or swapped row shows up in a comparison.
    EXPECT_TRUE(image.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y) {
        // The address is asked for again on each row, so padding at the end of a row doesn't
        // matter.
        BYTE* pixel = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, pixel += 3) {
            pixel[0] = static_cast<BYTE>(x);
            pixel[1] = static_cast<BYTE>(y);
            pixel[2] = static_cast<BYTE>(x + 2 * y);
        }
    }
}

// A grey-ramp mask with a value per pixel.
void MakeGreyMask(C_Image& mask, int width, int height) {
    // Values wrap at 256: at (199, 99) the sum 696 is stored as 184. Values do repeat, as at (1,
    // 0) and (0, 3), but neighbours in a row always differ by 3.
    EXPECT_TRUE(mask.CreateGrey(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            *mask.GetPixelAddress(x, y) = static_cast<BYTE>(x * 3 + y);
    }
}

// The bytes are the info header, any colour table and the pixels, without a file header. The array
// makes its own copy, so the vector may go on return.
QByteArray PackedDib(const C_Image& image) {
    const std::vector<BYTE> dib = image.CopyToGlobalDib(nullptr);
    EXPECT_FALSE(dib.empty());
    return QByteArray(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
}

// Writes the lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
// The array must already reach to offset + 4. Besides building files, the tests use it to damage
// single header fields.
void PutLE32(QByteArray& bytes, int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP file: the 14-byte file header before the packed DIB.
QByteArray BmpFile(const QByteArray& dib) {
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // Copied out instead of cast, because the byte array promises no alignment for the struct. The
    // DIB must hold at least the 40 header bytes.
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.constData(), sizeof header);
    // Offset 2 takes the size of the whole file and offset 10 the start of the pixels. Without a
    // colour table that start is 14 + 40 = 54; with 256 entries of four bytes it is 1078. The
    // reserved bytes between stay zero.
    PutLE32(file, 2, static_cast<std::uint32_t>(14 + dib.size()));
    PutLE32(file, 10, 14 + 40 + 4 * header.biClrUsed);
    return file + dib;
}

QByteArray PngFile(const QImage& picture) {
    QByteArray bytes;
    // The buffer writes straight into the array, so nothing has to be copied out afterwards.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return bytes;
}

QString MimeOf(UINT format) {
    return QString::fromStdString(ClipboardFormatMimeType(format));
}

// The clipboard's new contents: MIME type and bytes, in the order given.
void SetClipboard(const std::vector<std::pair<QString, QByteArray>>& entries) {
    // The clipboard takes ownership of the data, so it is not deleted here. Each call replaces
    // everything that was there before.
    auto* data = new QMimeData;
    for (const auto& [mime, bytes] : entries)
        data->setData(mime, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool SamePixels(const C_Image& got, const C_Image& wanted) {
    // The validity test comes first, so an image that was never filled compares as different
    // before its pixels are touched. Palettes are not compared; a test that cares about them
    // checks them itself.
    if (!got.IsValid() || got.GetSizeRecord() != wanted.GetSizeRecord() || got.Is24Bit() != wanted.Is24Bit())
        return false;
    const int bytes = got.Is24Bit() ? 3 : 1;
    for (int y = 0; y < got.GetHeight(); ++y) {
        // Only the pixels of the row are compared, 600 bytes for 200 colour pixels, because
        // padding after them may hold anything.
        if (std::memcmp(got.GetPixelAddress(0, y), wanted.GetPixelAddress(0, y),
                        static_cast<std::size_t>(got.GetSizeRecord().cx * bytes)) != 0)
            return false;
    }
    return true;
}

// The frame runs against the real clipboard, which outlives a test. It is therefore emptied both
// before and after each one.
class FileCommandsTest : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // The template has to be in place before a test asks the app for image windows.
        KeepTestImageTemplate(app);
        frame = LoadedFrame();
        AfxSetMainWnd(frame);
        frame->resize(800, 600);
        frame->show();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        app.CloseAllDocuments();
        fw::Settle();
        // The help viewer is a window of its own that closing the documents doesn't remove.
        CloseHelpViewer();
        // Cleared before the base class takes the frame down, so the global pointer never refers
        // to a deleted window.
        AfxSetMainWnd(nullptr);
        MainFrameFixture::TearDown();
    }
    // Asks the frame as a menu would. The expectation on DoUpdate fails with the command number if
    // the request isn't answered, so such a command isn't mistaken for a disabled one.
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(ui.DoUpdate(frame, true)) << id;
        return ui.m_bEnabled;
    }
    TestImageView* OpenImageWindow() {
        // An empty path makes a new, untitled document instead of reading a file.
        CDocument* document = app.GetImageTemplate()->OpenDocumentFile({});
        EXPECT_NE(document, nullptr);
        fw::Settle();
        // Null if the active view is not the test double; callers assert on it before use.
        return dynamic_cast<TestImageView*>(frame->GetActiveView());
    }

    CQuorvistApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(FileCommandsTest, PasteReadsTheImageAndKeepsOnlyMasksThatFit) {
    const QString maskMime = MimeOf(frame->GetSelectionMaskClipFormat());
    const QString alphaMime = MimeOf(frame->GetAlphaMaskClipFormat());
    // The masks differ in size on purpose: 200 x 100 fits the colour image and 100 x 100 does not.
    // The 7 x 7 one equals what the alpha image holds before each call, so finding it again proves
    // the alpha was not written.
    C_Image color, fitting, square, untouched;
    MakeColorImage(color, 200, 100);
    MakeGreyMask(fitting, 200, 100);
    MakeGreyMask(square, 100, 100);
    MakeGreyMask(untouched, 7, 7);
    const QByteArray bmp = BmpFile(PackedDib(color));

    // A PNG with a transparent pixel, which lies over white.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    picture.setPixel(2, 1, qRgba(0, 0, 0, 0));
    C_Image fromPng;
    // The expected picture is built by hand in blue, green, red order: qRgba(10, 20, 30, 255)
    // becomes 30, 20, 10, and the fully transparent pixel at (2, 1) becomes white.
    ASSERT_TRUE(fromPng.Create(3, 2, true, nullptr, 0));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            BYTE* p = fromPng.GetPixelAddress(x, y);
            const BYTE bgr[2][3] = {{30, 20, 10}, {255, 255, 255}};
            std::memcpy(p, bgr[x == 2 && y == 1 ? 1 : 0], 3);
        }
    }

    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> entries;
        bool qtImage;  // the picture as Qt's own image data
        // 1 when an image was read, 0 when there was none or it could not be read.
        int result;
        // 1 only when an image was offered but is damaged, as in the truncated BMP. A mask alone
        // or plain text gives 0.
        int unreadable;
        const C_Image* image;  // expected; null: none
        const C_Image* mask;   // expected; null: dropped
        const C_Image* alpha;  // expected; null: freed once read
    };
    // The masks depend on each other. In the first case the alpha would fit but stays untouched,
    // because the selection mask before it was dropped. An alpha that is read and doesn't fit is
    // freed, while one that isn't offered is left alone. The colour mask is the BMP without its
    // 14-byte file header, a valid DIB of the wrong depth.
    const Case cases[] = {
        {"ImageWithMaskOfAnotherSize",
         {{"image/bmp", bmp}, {maskMime, PackedDib(square)}, {alphaMime, PackedDib(fitting)}},
         false,
         1,
         0,
         &color,
         nullptr,
         &untouched},
        {"ImageMaskAndAlphaThatFit",
         {{"image/bmp", bmp}, {maskMime, PackedDib(fitting)}, {alphaMime, PackedDib(fitting)}},
         false,
         1,
         0,
         &color,
         &fitting,
         &fitting},
        {"AlphaOfAnotherSizeIsFreed",
         {{"image/bmp", bmp}, {maskMime, PackedDib(fitting)}, {alphaMime, PackedDib(square)}},
         false,
         1,
         0,
         &color,
         &fitting,
         nullptr},
        {"AlphaNotOffered",
         {{"image/bmp", bmp}, {maskMime, PackedDib(fitting)}},
         false,
         1,
         0,
         &color,
         &fitting,
         &untouched},
        {"ColourMaskIsDropped",
         {{"image/bmp", bmp}, {maskMime, bmp.mid(14)}},
         false,
         1,
         0,
         &color,
         nullptr,
         &untouched},
        {"PngOnly", {{"image/png", PngFile(picture)}}, false, 1, 0, &fromPng, nullptr, &untouched},
        {"QtImage", {}, true, 1, 0, &fromPng, nullptr, &untouched},
        {"TruncatedBmp",
         {{"image/bmp", bmp.left(bmp.size() - 1)}},
         false,
         0,
         1,
         nullptr,
         nullptr,
         &untouched},
        {"MaskWithoutImage", {{maskMime, PackedDib(fitting)}}, false, 0, 0, nullptr, nullptr, &untouched},
        {"TextOnly", {{"text/plain", "words"}}, false, 0, 0, nullptr, nullptr, &untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.qtImage) {
            // Covers programs that offer a picture as a QImage and no file bytes; the result must
            // equal that of the PNG.
            auto* data = new QMimeData;
            data->setImageData(picture);
            QGuiApplication::clipboard()->setMimeData(data);
        } else {
            SetClipboard(c.entries);
        }
        C_Image image, mask, alpha;
        // Image and mask start out valid, so an invalid one afterwards shows that the call cleared
        // it and did not just leave it unset.
        MakeColorImage(image, 5, 5);
        MakeGreyMask(mask, 5, 5);
        MakeGreyMask(alpha, 7, 7);  // left alone unless its format is read
        // Neither 0 nor 1, so the check also proves that the call sets the value on every path.
        int unreadable = -1;
        EXPECT_EQ(frame->PasteImageFromClipboard(image, mask, unreadable, &alpha), c.result);
        EXPECT_EQ(unreadable, c.unreadable);
        if (c.image)
            EXPECT_TRUE(SamePixels(image, *c.image));
        else
            EXPECT_FALSE(image.IsValid());
        if (c.mask)
            EXPECT_TRUE(SamePixels(mask, *c.mask));
        else
            EXPECT_FALSE(mask.IsValid());
        if (c.alpha)
            EXPECT_TRUE(SamePixels(alpha, *c.alpha));
        else
            EXPECT_FALSE(alpha.IsValid());
    }
    // Without an alpha image the fitting mask is still kept.
    SetClipboard({{"image/bmp", bmp}, {maskMime, PackedDib(fitting)}});
    C_Image image, mask;
    int unreadable = -1;
    // The alpha argument is optional, and leaving it out must not cost the selection mask.
    EXPECT_EQ(frame->PasteImageFromClipboard(image, mask, unreadable), 1);
    EXPECT_TRUE(SamePixels(mask, fitting));
}

TEST_F(FileCommandsTest, ReadClipboardImageGivesGreyAndTellsWhetherItConverted) {
    const UINT maskFormat = frame->GetSelectionMaskClipFormat();
    C_Image mask;
    MakeGreyMask(mask, 100, 100);
    // Grey colours convert to their own value whatever the weights.
    C_Image color;
    // Values run from 0 to 40 * 3 + 2 = 122 and need no wrapping. All three channels are equal, so
    // the grey to expect is known without knowing the conversion's weights.
    ASSERT_TRUE(color.Create(4, 3, true, nullptr, 0));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            std::memset(color.GetPixelAddress(x, y), 40 * x + y, 3);
    }
    C_Image expectedGrey;
    ASSERT_TRUE(expectedGrey.CreateGrey(4, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            *expectedGrey.GetPixelAddress(x, y) = static_cast<BYTE>(40 * x + y);
    }
    const QByteArray colorBmp = BmpFile(PackedDib(color));

    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> entries;
        int result;
        // To be read together with the result. After success, 1 means the image was grey already
        // and 0 that it was converted. After failure, 1 means something was offered but unreadable
        // and 0 that there was nothing to read.
        int flag;
        const C_Image* expected;
    };
    // An image goes before a mask, even if it is damaged: the unreadable image fails although a
    // good mask lies beside it. Its 60 bytes hold the 54 bytes of headers and only six more, so
    // the headers are complete but the pixels are not.
    const Case cases[] = {
        {"OnlyTheMask", {{MimeOf(maskFormat), PackedDib(mask)}}, 1, 1, &mask},
        {"ColourImageConverted", {{"image/bmp", colorBmp}}, 1, 0, &expectedGrey},
        {"ImageBeforeMask",
         {{"image/bmp", colorBmp}, {MimeOf(maskFormat), PackedDib(mask)}},
         1,
         0,
         &expectedGrey},
        {"GreyImageAsItIs", {{"image/bmp", BmpFile(PackedDib(mask))}}, 1, 1, &mask},
        {"UnreadableImage",
         {{"image/bmp", colorBmp.left(60)}, {MimeOf(maskFormat), PackedDib(mask)}},
         0,
         1,
         nullptr},
        {"UnreadableMask", {{MimeOf(maskFormat), PackedDib(mask).left(100)}}, 0, 1, nullptr},
        {"Nothing", {{"text/plain", "words"}}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClipboard(c.entries);
        C_Image image;
        // Starts as a valid colour image, so a failed read has to clear it.
        MakeColorImage(image, 5, 5);
        int flag = -1;
        EXPECT_EQ(frame->ReadClipboardImage(image, flag), c.result);
        EXPECT_EQ(flag, c.flag);
        if (c.expected) {
            // The pixel comparison ignores the palette, so the grey ramp is checked on its own.
            EXPECT_TRUE(image.HasGreyPalette());
            EXPECT_TRUE(SamePixels(image, *c.expected));
        } else {
            EXPECT_FALSE(image.IsValid());
        }
    }
}

TEST_F(FileCommandsTest, DamagedBlocksAreUnreadableWithoutHugeImages) {
    C_Image small;
    MakeGreyMask(small, 9, 7);
    // The image is kept small because every possible length of its file is tried below.
    const QByteArray dib = PackedDib(small);
    const QByteArray bmp = BmpFile(dib);
    std::vector<QByteArray> blocks;
    // Every cut from the empty block to one byte short, so the end falls once inside each header
    // field, the colour table and each row.
    for (qsizetype length = 0; length < bmp.size(); ++length)
        blocks.push_back(bmp.left(length));
    // Headers that claim more than the block holds.
    for (const auto& [width, height] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {0x7FFFFFFF, 0x7FFFFFFF}, {0x10000, 0x10000}, {9, 0x7FFFFFFF}, {0x7FFFFFFF, 1}}) {
        // The first two pairs need 64-bit arithmetic: 0x10000 times 0x10000 is 2 to the power of
        // 32, which becomes 0 in 32 bits and would look like an image that fits.
        QByteArray huge = bmp;
        // The info header follows the 14 bytes of the file header, with its width at offset 4 and
        // its height at offset 8.
        PutLE32(huge, 14 + 4, width);
        PutLE32(huge, 14 + 8, height);
        blocks.push_back(huge);
    }
    QByteArray badSize = bmp;
    // A header size close to the largest int, so that adding anything to it may overflow.
    PutLE32(badSize, 14, 0x7FFFFFF0);  // biSize
    blocks.push_back(badSize);
    QByteArray manyColors = bmp;
    // At four bytes an entry, 0x40000000 colours take 2 to the power of 32 bytes, which again
    // wraps to 0 in 32 bits.
    PutLE32(manyColors, 14 + 32, 0x40000000);  // biClrUsed
    blocks.push_back(manyColors);

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        SetClipboard({{"image/bmp", blocks[i]}});
        C_Image image, mask;
        int unreadable = -1;
        // Both readers must refuse each block and still report that something was there, even for
        // the empty one.
        EXPECT_EQ(frame->PasteImageFromClipboard(image, mask, unreadable), 0);
        EXPECT_EQ(unreadable, 1);
        EXPECT_FALSE(image.IsValid());
        // The same bytes as a selection mask.
        SetClipboard({{MimeOf(frame->GetSelectionMaskClipFormat()), blocks[i].mid(14)}});
        // Cuts shorter than 14 bytes leave an empty mask block here, which also has to count as
        // unreadable and not as absent.
        int flag = -1;
        EXPECT_EQ(frame->ReadClipboardImage(image, flag), 0);
        EXPECT_EQ(flag, 1);
    }

    // Flipped bytes anywhere: read or refused, never an image larger than the block allows.
    std::uint32_t seed = 12345;
    // The seed is fixed, so each run tries the same 400 blocks and a reported round can be
    // repeated.
    for (int round = 0; round < 400; ++round) {
        QByteArray fuzzed = bmp;
        for (int flips = 0; flips < 3; ++flips) {
            // Unsigned arithmetic wraps by definition, which the generator relies on. The position
            // comes from the bits above the lowest eight and the new value from the top byte.
            // Flips may hit the same place or write the value already there, so a round can leave
            // the file intact.
            seed = seed * 1103515245u + 12345u;
            const int at = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(fuzzed.size()));
            fuzzed[at] = static_cast<char>(seed >> 24);
        }
        SetClipboard({{"image/bmp", fuzzed}});
        C_Image image, mask;
        int unreadable = -1;
        const int result = frame->PasteImageFromClipboard(image, mask, unreadable);
        // A damaged file may still be readable, so either outcome passes; what must hold is that
        // the result and the unreadable flag agree.
        EXPECT_EQ(result == 0, unreadable == 1) << round;
        if (result) {
            const CSize size = image.GetSizeRecord();
            // A byte holds at most eight pixels, at one bit each, so a block of 1000 bytes can't
            // justify more than 8000 pixels. The product is formed in 64 bits so that a huge size
            // can't wrap and pass.
            EXPECT_LE(static_cast<long long>(size.cx) * size.cy, 8LL * fuzzed.size()) << round;
        }
    }
}

TEST_F(FileCommandsTest, EmptyClipboardForgetsObjectsAndItsUpdateFollowsTheClipboard) {
    C_Image tiny;
    MakeColorImage(tiny, 3, 3);
    // Counts the destroyed objects. The frame owns what it is given, so the count shows both that
    // the old object is freed and that it is freed once.
    int deleted = 0;
    frame->SetObjectClipboard(std::make_unique<CountedObject>(&deleted));
    C_VectorObject* first = frame->GetObjectClipboard();
    ASSERT_NE(first, nullptr);
    frame->SetObjectClipboard(std::make_unique<CountedObject>(&deleted));
    EXPECT_EQ(deleted, 1) << "a new copy replaces the old";
    EXPECT_NE(frame->GetObjectClipboard(), nullptr);

    // An object is held at this point, yet Empty Clipboard is disabled: its state follows the
    // system clipboard, not the object clipboard.
    EXPECT_FALSE(Enabled(kEmptyClipboard));
    EXPECT_FALSE(Enabled(kPasteNewImage));
    SetClipboard({{"image/bmp", BmpFile(PackedDib(tiny))}});
    EXPECT_TRUE(Enabled(kEmptyClipboard));
    EXPECT_TRUE(Enabled(kPasteNewImage));
    SetClipboard({{"image/png", PngFile(QImage(2, 2, QImage::Format_RGB32))}});
    EXPECT_TRUE(Enabled(kPasteNewImage));
    // Text replaces the picture, so pasting is disabled again; the state is asked anew each time
    // and not remembered.
    SetClipboard({{"text/plain", "words"}});
    EXPECT_FALSE(Enabled(kPasteNewImage));

    // An image is put back first, so that the command has both clipboards to empty.
    SetClipboard({{"image/bmp", BmpFile(PackedDib(tiny))}});
    SendMessage(frame, WM_COMMAND, kEmptyClipboard);
    EXPECT_EQ(frame->GetObjectClipboard(), nullptr);
    // One from the replacement and one from the command, so the second object was freed too.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(CMainFrame::ClipboardHasImage());
    EXPECT_FALSE(Enabled(kEmptyClipboard));
    EXPECT_FALSE(Enabled(kPasteNewImage));
}

TEST_F(FileCommandsTest, DialogCommandsAreEnabledOnlyWhileIdle) {
    for (UINT id : {703u, 727u, 617u})
        EXPECT_TRUE(Enabled(id)) << id;
    CDocument document;
    // Makes the frame hold a document in a modal edit, the state in which these three commands
    // must be disabled.
    MainFrameTestAccess::SetModalEdit(*frame, &document, true);
    for (UINT id : {703u, 727u, 617u})
        EXPECT_FALSE(Enabled(id)) << id;
    // Undone before the local document is destroyed, or the frame would keep a pointer to it into
    // the tear-down.
    MainFrameTestAccess::SetModalEdit(*frame, nullptr, false);
}

TEST_F(FileCommandsTest, LayerOperationsReachTheActiveImageView) {
    // Without an image view nothing happens.
    EXPECT_FALSE(frame->IsImageViewActive());
    // These return nothing, so the test is that they do no harm without a view.
    frame->NewLayer();
    frame->LayerFromBackground();
    frame->CopyLayerToBackground();
    frame->CopyLayerFromBackground();
    frame->SetBackgroundImage();
    // The calls that give an answer must say FALSE without a view, so menus built on them stay
    // disabled.
    for (BOOL (CMainFrame::*ask)() :
         {&CMainFrame::InsertLayers, &CMainFrame::CloneLayer, &CMainFrame::DeleteLayer,
          &CMainFrame::HasSeveralLayers, &CMainFrame::LayerFromSelection, &CMainFrame::CanLayerFromSelection,
          &CMainFrame::HasBackgroundImage})
        EXPECT_FALSE((frame->*ask)());

    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(frame->IsImageViewActive());
    frame->NewLayer();
    EXPECT_TRUE(frame->InsertLayers());
    EXPECT_TRUE(frame->CloneLayer());
    EXPECT_TRUE(frame->DeleteLayer());
    // Set to FALSE and back to show that the frame passes the view's answer on instead of making
    // up its own.
    view->answer = FALSE;  // the view's answers come through
    EXPECT_FALSE(frame->HasSeveralLayers());
    EXPECT_FALSE(frame->LayerFromSelection());
    view->answer = TRUE;
    EXPECT_TRUE(frame->CanLayerFromSelection());
    frame->LayerFromBackground();
    frame->CopyLayerToBackground();
    frame->CopyLayerFromBackground();
    frame->SetBackgroundImage();
    // Eleven entries in the order of the calls above. What was called before the window existed
    // leaves no trace, and nothing arrives twice.
    EXPECT_EQ(view->calls, (std::vector<std::string>{
                               "new layer", "insert layers", "clone layer", "delete layer", "several layers",
                               "layer from selection", "can layer from selection", "layer from background",
                               "copy to background", "copy from background", "background image"}));

    // The double only recorded the call to set a background, so there is still none. The frame's
    // answer depends on the image's own background, which the next line creates.
    EXPECT_FALSE(frame->HasBackgroundImage());
    ASSERT_TRUE(view->GetViewLayeredImage()->GetBackgroundImage().Create(4, 4, true, nullptr, 0));
    EXPECT_TRUE(frame->HasBackgroundImage());
}

TEST_F(FileCommandsTest, LayerBackgroundColourIsStoredAndAppliedSeparately) {
    // Two windows, so that a colour applied only to the active document would be noticed.
    ASSERT_NE(OpenImageWindow(), nullptr);
    ASSERT_NE(OpenImageWindow(), nullptr);
    const std::vector<CDocument*> documents = app.GetImageTemplate()->GetDocuments();
    ASSERT_EQ(documents.size(), 2u);
    // Reads the colours afresh on each call, in the template's document order.
    auto backgrounds = [&] {
        std::vector<COLORREF> colors;
        for (CDocument* document : documents)
            colors.push_back(static_cast<TestImageDoc*>(document)->image.GetBackgroundColor());
        return colors;
    };
    const COLORREF before = frame->GetLayerBackgroundColor();

    // The last argument applies the colour to the open documents and the one before it stores it
    // in the frame. Each is tried alone first, with a different colour, so that a mix-up shows.
    frame->SetLayerBackgroundColor(RGB(10, 20, 30), FALSE, TRUE);
    EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(10, 20, 30)}));
    EXPECT_EQ(frame->GetLayerBackgroundColor(), before);

    frame->SetLayerBackgroundColor(RGB(200, 100, 50), TRUE, FALSE);
    EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(10, 20, 30)}));
    EXPECT_EQ(frame->GetLayerBackgroundColor(), RGB(200, 100, 50));

    frame->SetLayerBackgroundColor(RGB(1, 2, 3), TRUE, TRUE);
    EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{RGB(1, 2, 3), RGB(1, 2, 3)}));
    app.CloseAllDocuments();
    fw::Settle();
    // The setting is read after the frame has closed, so the check covers the value that outlasts
    // the window.
    Close(frame);
    const std::string stored = ReadSettingStringNamed(IDS_SEC_LAYERS, "BkColor", std::string());
    // The fallback is white, which is not the colour expected, so a stored text that can't be
    // parsed fails the test.
    EXPECT_EQ(ParseHexColor(stored, RGB(255, 255, 255)), RGB(1, 2, 3)) << stored;
}

TEST_F(FileCommandsTest, ScratchImageFollowsTheDepthOfTheImage) {
    PixelBuffer* second = nullptr;
    C_Image grey, color;
    MakeGreyMask(grey, 3, 3);
    MakeColorImage(color, 3, 3);
    // Hands back two buffers, one as the result and one through the argument; they are the frame's
    // own scratch buffers 0 and 1.
    PixelBuffer* first = frame->GetScratchImage(grey, second);
    ASSERT_EQ(first, frame->GetScratchBuffer(0));
    EXPECT_EQ(second, frame->GetScratchBuffer(1));
    EXPECT_EQ(first->GetBytesPerPixel(), 1);
    // The size is 402 x 402 for an image of 3 x 3, so only the depth is taken from the image.
    EXPECT_EQ(first->GetWidth(), 402);
    EXPECT_EQ(first->GetHeight(), 402);
    // The same buffer changes from one to three bytes a pixel, so callers must ask again whenever
    // the image's depth may differ.
    EXPECT_EQ(frame->GetScratchImage(color, second)->GetBytesPerPixel(), 3);
}

TEST_F(FileCommandsTest, ExitClosesTheMainWindow) {
    SendMessage(frame, WM_COMMAND, kExit);
    fw::Settle();
    // The frame is still read after the close, so it must remain a live object until the
    // tear-down.
    EXPECT_TRUE(frame->IsDestroying());
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(FileCommandsTest, VisitWebPageShowsItsHelpTopic) {
    std::string folder;
    GetProgramFolder(folder);
    SetHelpFilePath(folder + "/Quorvist.chm");
    C_HelpFile help;
    // The test opens the help file itself and looks the topic up by context number, so the
    // expected page doesn't come from the viewer under test. The file has to lie in the program
    // folder.
    ASSERT_TRUE(help.Open(folder + "/Quorvist.chm"));
    const auto topic = help.FindContext(HID_VISIT_WEB_PAGE);
    ASSERT_TRUE(topic.has_value());
    SendMessage(frame, WM_COMMAND, kVisitWebPage);
    ASSERT_NE(GetHelpViewer(), nullptr);
    EXPECT_TRUE(GetHelpViewer()->isVisible());
    // Compares the path of the page on display, since a viewer that is merely visible could be
    // showing another topic.
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic);
}

TEST_F(FileCommandsTest, GraphicsFileFormatsOpensTheSheetAtTheNativePage) {
    UINT shownPage = 0;
    // Has to be arranged before the command is sent, because SendMessage returns only once the
    // modal sheet has closed.
    apptest::WhenModal([&](QWidget* modal) {
        // The page number stays 0 if the window is something else. Cancel is clicked either way,
        // so a wrong dialog fails the check below instead of blocking the test.
        if (auto* sheet = dynamic_cast<C_FormatOptionsSheet*>(modal); sheet && sheet->GetActivePage())
            shownPage = sheet->GetActivePage()->GetTemplateId();
        apptest::Click(modal, IDC_CANCEL);
    });
    SendMessage(frame, WM_COMMAND, kGraphicsFormats);
    EXPECT_EQ(shownPage, IDD_KZR_PAGE);
}

}  // namespace

}  // namespace main_frame_file_commands_test
