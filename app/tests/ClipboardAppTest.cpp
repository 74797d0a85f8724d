// The view's clipboard commands with the main frame's clipboard reader: a
// copy with soft edges pasted into another window keeps them, a plain bitmap
// pastes fully selected, a mask of another size is ignored, and a mask alone
// pastes as a selection area.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "app/tests/CountedObject.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ClipboardFormats.h"

namespace clipboard_app_test {

namespace {

// QByteArray copies the bytes here, so callers may pass a temporary vector, as the mask pastes
// below do.
QByteArray Bytes(const std::vector<BYTE>& dib) {
    return QByteArray(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
}

// Builds a BMP file in memory by putting a 14-byte file header before the DIB. The bytes not set
// below stay zero, and both 32-bit fields are written low byte first, as the format requires.
QByteArray BmpFile(const C_Image& image) {
    const std::vector<BYTE> dib = image.CopyToGlobalDib(nullptr);
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const std::size_t size = 14 + dib.size();
    for (int i = 0; i < 4; ++i)
        file[2 + i] = char(size >> (8 * i));
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    // Pixel data starts after the file header, the 40-byte info header and four bytes per colour
    // table entry. A 24-bit image gives 14 + 40 = 54; one with 256 entries gives 54 + 1024 = 1078.
    const std::size_t bits = 14 + 40 + 4 * (header->biBitCount == 24 ? 0 : header->biClrUsed);
    for (int i = 0; i < 4; ++i)
        file[10 + i] = char(bits >> (8 * i));
    return file + Bytes(dib);
}

// Asking the frame for its format keeps the test's MIME name equal to the one the frame uses.
QString MaskMime(CMainFrame& frame) {
    return QString::fromStdString(ClipboardFormatMimeType(frame.GetSelectionMaskClipFormat()));
}

class ClipboardApp : public apptest::ImageFrameTest {
protected:
    // Dereferences unchecked, so each test first asserts that its view is not null.
    C_LayeredImage& ImageOf(CKZRView* view) { return *view->GetLayeredImage(); }
};

TEST_F(ClipboardApp, ASoftCopyPastesIntoAnotherWindowWithItsLevels) {
    CKZRView* source = PasteAsNewWindow(20, 10, QColor(200, 40, 10));
    ASSERT_NE(source, nullptr);
    C_LayeredImage& image = ImageOf(source);
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(6, 4));
    // Two levels, 90 nearly everywhere and 255 at one pixel, show whether the paste keeps the
    // mask's values instead of filling or thresholding it.
    mask.FillBits(90);
    *mask.GetPixelAddress(2, 2) = 255;
    image.GetSelectionMask().Attach(mask);
    // At this offset the 6 x 4 mask covers columns 3 to 8 and rows 2 to 5, wholly inside the 20 x
    // 10 image.
    image.SetSelectionOffset({3, 2});
    image.SetSelectionState(1);
    int deleted = 0;
    frame->SetObjectClipboard(std::make_unique<CountedObject>(&deleted));
    ASSERT_TRUE(source->CopyToClipboard());
    // Pixels went out; objects copied earlier are gone.
    EXPECT_EQ(frame->GetObjectClipboard(), nullptr);
    EXPECT_EQ(deleted, 1);

    CKZRView* target = PasteAsNewWindow(30, 30, QColor(0, 0, 255));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, source);
    // Paste as a New Image put a picture of its own on the clipboard: copy again.
    ASSERT_TRUE(source->CopyToClipboard());
    ASSERT_TRUE(target->PasteAsNewSelection());
    C_LayeredImage& pasted = ImageOf(target);
    EXPECT_EQ(pasted.GetSelectionState(), 2);
    EXPECT_EQ(pasted.GetSelectionMask().GetSizeRecord(), CSize(6, 4));
    EXPECT_EQ(*pasted.GetSelectionMask().GetPixelAddress(0, 0), 90);
    EXPECT_EQ(*pasted.GetSelectionMask().GetPixelAddress(2, 2), 255);
    // The mask level at this corner is 90, yet the colour is expected at full strength: the
    // softness stays in the mask and is not blended into the pixels.
    EXPECT_EQ(pasted.GetSavedSelection().GetPixelColor(5, 3), RGB(200, 40, 10));
}

TEST_F(ClipboardApp, APlainBitmapPastesFullySelectedAndAMaskOfAnotherSizeIsIgnored) {
    CKZRView* view = PasteAsNewWindow(20, 10, QColor(0, 0, 0));
    ASSERT_NE(view, nullptr);
    C_Image pixels, wrongMask;
    ASSERT_TRUE(pixels.Create(5, 3, true, nullptr, 0));
    pixels.FillColor(RGB(10, 200, 30));
    // One column narrower than the 5 x 3 picture. Its level 7 would show up in the checks if the
    // mask were used.
    ASSERT_TRUE(wrongMask.CreateGrey(4, 3));
    wrongMask.FillBits(7);
    for (bool withMask : {false, true}) {
        SCOPED_TRACE(withMask);
        // The clipboard takes ownership in setMimeData, so each pass needs a new object and must
        // not delete it.
        auto* data = new QMimeData;
        data->setData("image/bmp", BmpFile(pixels));
        if (withMask)
            data->setData(MaskMime(*frame), Bytes(wrongMask.CopyToGlobalDib(nullptr)));
        QGuiApplication::clipboard()->setMimeData(data);
        ASSERT_TRUE(view->PasteAsNewSelection());
        C_LayeredImage& image = ImageOf(view);
        EXPECT_EQ(image.GetSelectionState(), 2);
        EXPECT_EQ(image.GetSelectionOffset().x, 0);
        EXPECT_EQ(image.GetSelectionOffset().y, 0);
        EXPECT_EQ(image.GetSelectionMask().GetSizeRecord(), CSize(5, 3));
        // The last pixel, in column 4, lies beyond the 4-wide mask, so the size and this level
        // together show a full selection made from the picture.
        EXPECT_EQ(*image.GetSelectionMask().GetPixelAddress(4, 2), 255);
        EXPECT_EQ(image.GetSavedSelection().GetPixelColor(4, 2), RGB(10, 200, 30));
    }
}

TEST_F(ClipboardApp, AMaskAlonePastesAsTheSelectionArea) {
    CKZRView* view = PasteAsNewWindow(20, 10, QColor(0, 0, 0));
    ASSERT_NE(view, nullptr);
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(7, 2));
    mask.FillBits(200);
    auto* data = new QMimeData;
    data->setData(MaskMime(*frame), Bytes(mask.CopyToGlobalDib(nullptr)));
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(view->PasteAsSelectionArea());
    C_LayeredImage& image = ImageOf(view);
    // State 1 is what the first test sets by hand for a bare mask; pasting pixels gives 2 instead.
    EXPECT_EQ(image.GetSelectionState(), 1);
    EXPECT_EQ(image.GetSelectionMask().GetSizeRecord(), CSize(7, 2));
    EXPECT_EQ(*image.GetSelectionMask().GetPixelAddress(6, 1), 200);
}

}  // namespace

}  // namespace clipboard_app_test
