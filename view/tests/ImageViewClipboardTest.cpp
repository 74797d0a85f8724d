// The view's clipboard commands: what Copy puts (pixels as BMP and PNG, the
// masks as grey DIBs), Clear against the cut form of floating on soft edges,
// floating as cut and as copy with their undo steps, the pastes and pasting
// a floating selection down.

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <deque>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "platform/ClipboardFormats.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_clipboard_test {

namespace {

constexpr int kW = 12, kH = 8;

// The frame's formats and object clipboard; pastes hand out prepared images.
struct ClipHost : PastingHost {
    // Registering a name a second time returns the same format number, so the tests can find these
    // formats again by name.
    UINT GetSelectionMaskClipFormat() override { return RegisterClipboardFormat("Quorvista Selection Mask"); }
    UINT GetAlphaMaskClipFormat() override { return RegisterClipboardFormat("Quorvista Alpha Mask"); }
    void ClearObjectClipboard() override { ++objectClears; }
    int ReadClipboardImage(C_Image& image, int& flag) override {
        // The flag is set whether or not there is a picture. With no picture the result is 0, and
        // the flag alone tells an unreadable clipboard from an empty one.
        flag = pasteUnreadable;
        image.Free();
        if (pastePixels)
            image.Copy(pastePixels);
        return image.IsValid() ? 1 : 0;
    }
    int objectClears = 0;
};

// A grey mask of the size filled with value, with an inner rectangle of another.
void MakeMask(C_Image& mask, int w, int h, int outer, RECT inner = {0, 0, 0, 0}, int value = 255) {
    // The inner rectangle's right and bottom are exclusive: {1, 1, 5, 3} sets 4 x 2 pixels, and
    // the default empty one sets none. A failed assertion leaves this helper only, not the test
    // that called it.
    ASSERT_TRUE(mask.CreateGrey(w, h));
    mask.FillBits(outer);
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x)
            *mask.GetPixelAddress(x, y) = BYTE(value);
}

class ImageViewClipboardTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&clipHost);
        doc = MakeDoc(kW, kH, RGB(0, 0, 0));
        // The gradient lets a colour tell its position: pixel (x, y) holds RGB(10x, 10y, 77), so
        // RGB(70, 30, 77) comes from (7, 3).
        PaintGradient(Layer());
        ShowView(200, 100);
        // The clipboard is shared by the whole process, so it is emptied before and after each
        // test. Otherwise a check for an absent format could see what another test left.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        CloseView();
        QGuiApplication::clipboard()->clear();
    }
    // Both helpers look up the active layer at each call, so they read the current state after a
    // command or an undo.
    C_Image& Layer() { return *doc->GetLayeredImage()->GetActiveLayer()->GetImage(); }
    C_Image& Alpha() { return *doc->GetLayeredImage()->GetActiveLayer()->GetAlphaImage(); }

    // A selection mask at the offset in state 1.
    void Select(const C_Image& mask, POINT offset) {
        // Attach() is given a copy, so the caller's mask stays usable after the selection is made.
        C_Image copy;
        ASSERT_TRUE(copy.Copy(&mask));
        Image().GetSelectionMask().Attach(copy);
        Image().SetSelectionOffset(offset);
        // State 0 is no selection, 1 an outline and 2 a floating selection. Setting it directly
        // records no undo step, so Labels() shows just what the commands under test add.
        Image().SetSelectionState(1);
        Image().UpdateSelectionOutline();
    }
    // The undo labels from the oldest step to the current one.
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        C_UndoManager& undo = Image().GetUndoManager();
        // Steps already undone lie at or beyond the current position and are left out.
        for (int i = 0; i < undo.GetPosition(); ++i)
            labels.push_back(undo.GetRecord(i)->m_label);
        return labels;
    }
    // A clipboard DIB format read back as an image (false when absent).
    static bool ReadDib(const QString& mime, C_Image& image, qsizetype skip = 0) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(mime))
            return false;
        const QByteArray bytes = data->data(mime);
        // `skip` is the number of bytes before the DIB header. Data no longer than that is
        // refused, as the length passed below would otherwise be zero or wrap round when made
        // unsigned.
        if (bytes.size() <= skip)
            return false;
        return image.PasteDib(reinterpret_cast<const BYTE*>(bytes.constData()) + skip,
                              std::size_t(bytes.size() - skip)) != 0;
    }
    static bool ReadPixels(C_Image& image) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A BMP file is a 14-byte file header followed by a DIB, so the signature is checked and
        // the header then skipped. The mask formats hold a bare DIB and skip nothing.
        return data && data->data("image/bmp").startsWith("BM") && ReadDib("image/bmp", image, 14);
    }
    static QString SelectionMime() {
        // The name must match the one ClipHost registers. Qt's clipboard data is looked up by MIME
        // type, so the format number is translated.
        return QString::fromStdString(
            ClipboardFormatMimeType(RegisterClipboardFormat("Quorvista Selection Mask")));
    }
    static QString AlphaMime() {
        return QString::fromStdString(
            ClipboardFormatMimeType(RegisterClipboardFormat("Quorvista Alpha Mask")));
    }

    ClipHost clipHost;
};

TEST_F(ImageViewClipboardTest, CopyWithoutSelectionPutsTheLayersOpaqueAreaWithItsAlpha) {
    // Only columns 3..8 of rows 2..5 are visible; one of them half so.
    Alpha().FillBits(0);
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 9; ++x)
            *Alpha().GetPixelAddress(x, y) = 255;
    *Alpha().GetPixelAddress(4, 3) = 90;
    // The visible box is 6 columns by 4 rows from (3, 2), so pixel (x, y) of the copy is (x + 3, y
    // + 2) of the layer. The half-visible pixel at (4, 3) arrives at (1, 1).
    ASSERT_TRUE(view->CopyToClipboard());

    C_Image pixels, mask;
    ASSERT_TRUE(ReadPixels(pixels));
    EXPECT_EQ(pixels.GetSizeRecord(), CSize(6, 4));
    EXPECT_EQ(At(pixels, 0, 0), At(Layer(), 3, 2));
    EXPECT_EQ(At(pixels, 5, 3), At(Layer(), 8, 5));
    ASSERT_TRUE(ReadDib(SelectionMime(), mask));
    // Without a selection, the layer's alpha travels in the selection mask format.
    EXPECT_TRUE(mask.HasGreyPalette());
    EXPECT_EQ(mask.GetSizeRecord(), CSize(6, 4));
    EXPECT_EQ(Byte(mask, 1, 1), 90);
    EXPECT_EQ(Byte(mask, 0, 0), 255);
    // No layer mask, no alpha-mask format; objects copied before are dropped.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(AlphaMime()));
    EXPECT_EQ(clipHost.objectClears, 1);

    // Other programs get the same pixels as PNG.
    const QImage png = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(6, 4));
    EXPECT_EQ(png.pixelColor(5, 3), QColor(80, 50, 77));
}

TEST_F(ImageViewClipboardTest, CopyOfAFullyTransparentLayerPutsAllOfIt) {
    Alpha().FillBits(0);
    ASSERT_TRUE(view->CopyToClipboard());
    C_Image pixels;
    ASSERT_TRUE(ReadPixels(pixels));
    // A layer with nothing visible has no bounds to cut to, so the full 12 x 8 is expected instead
    // of an empty picture.
    EXPECT_EQ(pixels.GetSizeRecord(), CSize(kW, kH));
}

TEST_F(ImageViewClipboardTest, CopyOfASelectionMissingTheLayerCopiesNothingAndSays2407) {
    C_Image mask;
    MakeMask(mask, 4, 4, 255);
    // The layer is 12 x 8, so a selection at (40, 40) cannot touch it.
    Select(mask, {40, 40});
    QGuiApplication::clipboard()->setText("kept");
    // The call succeeds although nothing was copied, so its result does not tell whether the
    // clipboard changed.
    EXPECT_TRUE(view->CopyToClipboard());
    ASSERT_FALSE(imageHost.boxes.empty());
    EXPECT_EQ(imageHost.boxes.back(), "No visible part of the current layer is selected.");
    // The check for an empty area has to come before the clipboard is emptied, or the earlier
    // contents and copied objects would be lost.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(clipHost.objectClears, 0);
}

TEST_F(ImageViewClipboardTest, CopyOfASoftSelectionPutsItsBoundsAndTheLayerMaskOverThem) {
    // A 6 x 4 selection at (2, 1): 100 around a 255 core of 4 x 2.
    C_Image mask;
    MakeMask(mask, 6, 4, 100, {1, 1, 5, 3});
    Select(mask, {2, 1});
    // A layer mask of 4 x 4 at (6, 3), enabled: it covers the copied area's right part.
    C_ImageLayer& layer = *Image().GetActiveLayer();
    MakeMask(*layer.GetMaskImage(), 4, 4, 0, {0, 0, 4, 4}, 33);
    layer.SetMaskOffset({6, 3});
    layer.SetMaskEnabled(1);
    ASSERT_TRUE(view->CopyToClipboard());

    C_Image pixels, copiedMask, alphaMask;
    ASSERT_TRUE(ReadPixels(pixels));
    EXPECT_EQ(pixels.GetSizeRecord(), CSize(6, 4));
    // This pixel is selected at only 100, yet its colour is copied unblended; the softness travels
    // in the mask.
    EXPECT_EQ(At(pixels, 0, 0), At(Layer(), 2, 1));
    ASSERT_TRUE(ReadDib(SelectionMime(), copiedMask));
    EXPECT_EQ(Byte(copiedMask, 0, 0), 100);
    EXPECT_EQ(Byte(copiedMask, 2, 2), 255);
    // The intersection of the copied area (2..8, 1..5) with the mask (6..10, 3..7), in mask coordinates.
    ASSERT_TRUE(ReadDib(AlphaMime(), alphaMask));
    // min(8, 10) - 6 = 2 columns and min(5, 7) - 3 = 2 rows.
    EXPECT_EQ(alphaMask.GetSizeRecord(), CSize(2, 2));
    EXPECT_EQ(Byte(alphaMask, 1, 1), 33);
}

TEST_F(ImageViewClipboardTest, CopyOfAFloatingSelectionPutsItsPixelsAndMask) {
    C_Image mask;
    MakeMask(mask, 3, 2, 200);
    Select(mask, {1, 1});
    BOOL error = FALSE;
    // FALSE floats a copy and leaves the layer as it was, so the layer can still serve for
    // comparison below.
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    ASSERT_TRUE(view->CopyToClipboard());
    C_Image pixels, copiedMask;
    ASSERT_TRUE(ReadPixels(pixels));
    ASSERT_TRUE(ReadDib(SelectionMime(), copiedMask));
    EXPECT_EQ(pixels.GetSizeRecord(), CSize(3, 2));
    // The selection lies at (1, 1), so its pixel (2, 1) is the layer's (3, 2).
    EXPECT_EQ(At(pixels, 2, 1), At(Layer(), 3, 2));
    EXPECT_EQ(Byte(copiedMask, 2, 1), 200);
}

TEST_F(ImageViewClipboardTest, ClearTakesEverySoftPixelWhereTheCutFloatTakesThemInProportion) {
    C_Image mask;
    MakeMask(mask, 6, 4, 100, {1, 1, 5, 3});
    Select(mask, {2, 1});
    // Clear sets the alpha to 0 wherever the mask is not zero, whatever the level.
    ASSERT_TRUE(view->DeleteSelectionContents());
    EXPECT_EQ(Byte(Alpha(), 2, 1), 0);  // edge, selected at 100
    EXPECT_EQ(Byte(Alpha(), 4, 2), 0);  // core
    EXPECT_EQ(Byte(Alpha(), 1, 1), 255);
    EXPECT_EQ(Labels(), std::vector<std::string>{"Edit delete operation"});
    // Undoing the clear gives the cut below the same full alpha to start from.
    Image().Undo();
    EXPECT_EQ(Byte(Alpha(), 2, 1), 255);

    // The flag starts as TRUE, so the check below shows that a successful call resets it.
    BOOL error = TRUE;
    ASSERT_TRUE(view->FloatSelectionEx(TRUE, error));
    EXPECT_FALSE(error);
    // The cut takes the selected share: 255 - 100 = 155 stays at the edge, while the core at 255
    // goes to 0.
    EXPECT_EQ(Byte(Alpha(), 2, 1), 155);
    EXPECT_EQ(Byte(Alpha(), 4, 2), 0);
    EXPECT_EQ(Byte(Alpha(), 1, 1), 255);
    EXPECT_EQ(Image().GetSelectionState(), 2);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Selection floated", "Cut selection from image"}));
    // The floating pixels are what the layer held.
    EXPECT_EQ(At(Image().GetSavedSelection(), 0, 0), At(Layer(), 2, 1));
    EXPECT_EQ(Image().GetSelectionOffset().x, 2);
    // Floating as a cut is two steps. The first undo refills the alpha but leaves the selection
    // floating, and the second brings the outline back.
    Image().Undo();
    EXPECT_EQ(Byte(Alpha(), 2, 1), 255);
    EXPECT_EQ(Image().GetSelectionState(), 2);
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 1);
}

TEST_F(ImageViewClipboardTest, FloatAsCopyLeavesTheLayerAndIsOneStep) {
    // The alpha bytes are saved whole, so a change anywhere in the layer's alpha would show.
    const std::vector<BYTE> before(Alpha().GetBits(), Alpha().GetBits() + Alpha().GetBitsSize());
    C_Image mask;
    MakeMask(mask, 4, 3, 0, {1, 0, 4, 3});  // the left column is not selected
    Select(mask, {5, 2});
    BOOL error = TRUE;
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    EXPECT_FALSE(error);
    EXPECT_EQ(Image().GetSelectionState(), 2);
    // Trimmed to the mask's non-zero bounds.
    EXPECT_EQ(Image().GetSavedSelection().GetSizeRecord(), CSize(3, 3));
    // The mask's empty left column is dropped, so the 4 x 3 mask at x = 5 becomes a 3 x 3 float at
    // x = 6. Undo has to restore the untrimmed position, 5.
    EXPECT_EQ(Image().GetSelectionOffset().x, 6);
    EXPECT_EQ(Image().GetSelectionOffset().y, 2);
    EXPECT_EQ(At(Image().GetSavedSelection(), 0, 0), At(Layer(), 6, 2));
    EXPECT_EQ(std::vector<BYTE>(Alpha().GetBits(), Alpha().GetBits() + Alpha().GetBitsSize()), before);
    EXPECT_EQ(Labels(), std::vector<std::string>{"Selection floated"});
    // Floating again does nothing more.
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    EXPECT_EQ(Labels().size(), 1u);
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 1);
    EXPECT_EQ(Image().GetSelectionOffset().x, 5);
}

TEST_F(ImageViewClipboardTest, CutOfAFloatingSelectionRemovesIt) {
    C_Image mask;
    MakeMask(mask, 3, 3, 255);
    Select(mask, {1, 1});
    BOOL error = FALSE;
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    // The pixels were floated as a copy, so cutting them discards the float and must not touch the
    // layer's alpha.
    view->OnEditCut();
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    EXPECT_EQ(Labels().back(), "Select none");
    EXPECT_EQ(Byte(Alpha(), 2, 2), 255);  // the layer keeps its pixels
    C_Image pixels;
    EXPECT_TRUE(ReadPixels(pixels));  // but they were copied
}

TEST_F(ImageViewClipboardTest, CutWithoutSelectionEmptiesTheLayer) {
    view->OnEditCut();
    C_Image pixels;
    ASSERT_TRUE(ReadPixels(pixels));
    EXPECT_EQ(pixels.GetSizeRecord(), CSize(kW, kH));
    CRect box;
    // GetMaskBounds() fails when no pixel is above zero, which shows that the entire alpha was
    // cleared.
    EXPECT_FALSE(Alpha().GetMaskBounds(box));
    EXPECT_EQ(Labels(), std::vector<std::string>{"Edit delete operation"});
}

TEST_F(ImageViewClipboardTest, PasteAsNewSelectionOfAPlainDibIsFullySelectedAtTheOrigin) {
    C_Image pixels, wrongMask, rightMask;
    ASSERT_TRUE(pixels.Create(5, 3, true, nullptr, 0));
    pixels.FillColor(RGB(1, 2, 3));
    MakeMask(wrongMask, 4, 3, 9);
    MakeMask(rightMask, 5, 3, 60);
    struct Case {
        const C_Image* mask;
        int level;
    };
    // A mask is used only if its size matches the picture: the 4 x 3 one does not fit 5 x 3, so
    // the paste is fully selected as with no mask. Each turn pastes over the float of the turn
    // before, which the new one replaces.
    for (const Case& c : {Case{nullptr, 255}, Case{&wrongMask, 255}, Case{&rightMask, 60}}) {
        clipHost.pastePixels = &pixels;
        clipHost.pasteMask = c.mask;
        ASSERT_TRUE(view->PasteAsNewSelection());
        EXPECT_EQ(Image().GetSelectionState(), 2);
        EXPECT_EQ(Image().GetSelectionOffset().x, 0);
        EXPECT_EQ(Image().GetSelectionOffset().y, 0);
        EXPECT_EQ(At(Image().GetSavedSelection(), 4, 2), RGB(1, 2, 3));
        EXPECT_EQ(Image().GetSelectionMask().GetSizeRecord(), CSize(5, 3));
        EXPECT_EQ(Byte(Image().GetSelectionMask(), 4, 2), c.level);
        EXPECT_EQ(Labels().back(), "Selection pasted from clipboard");
    }
}

TEST_F(ImageViewClipboardTest, PasteWithNothingOrAnUnreadableImage) {
    // An empty clipboard fails silently. In the second half there is still no picture, but the
    // flag is set, and that alone brings the message. Neither case may leave an undo step.
    ASSERT_FALSE(view->PasteAsNewSelection());
    EXPECT_TRUE(imageHost.boxes.empty());
    EXPECT_TRUE(Labels().empty());
    clipHost.pasteUnreadable = 1;
    ASSERT_FALSE(view->PasteAsNewSelection());
    ASSERT_FALSE(view->PasteAsSelectionArea());
    EXPECT_EQ(imageHost.boxes, (std::vector<std::string>{"out of memory", "out of memory"}));
    EXPECT_TRUE(Labels().empty());
}

TEST_F(ImageViewClipboardTest, PasteAsSelectionAreaMakesTheGreyPictureTheMask) {
    C_Image floatMask;
    MakeMask(floatMask, 2, 2, 255);
    Select(floatMask, {3, 3});
    BOOL error = FALSE;
    // The test starts from a floating selection to show that the pasted area replaces it and that
    // one undo brings it back.
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(4, 2, true, nullptr, 0));
    pixels.FillColor(RGB(200, 200, 200));
    clipHost.pastePixels = &pixels;
    ASSERT_TRUE(view->PasteAsSelectionArea());
    EXPECT_EQ(Image().GetSelectionState(), 1);
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    EXPECT_EQ(Image().GetSelectionOffset().x, 0);
    EXPECT_TRUE(Image().GetSelectionMask().HasGreyPalette());
    EXPECT_EQ(Image().GetSelectionMask().GetSizeRecord(), CSize(4, 2));
    // A grey of 200 in the picture becomes a selection level of 200.
    EXPECT_EQ(Byte(Image().GetSelectionMask(), 1, 1), 200);
    EXPECT_EQ(Labels().back(), "Selection area pasted from clipboard");
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 2);
}

TEST_F(ImageViewClipboardTest, PasteIntoSelectionScalesToTheSelectionAndBlendsByItsLevels) {
    C_Image mask;
    // At offset (2, 2), columns 2 and 3 are fully selected and columns 4 and 5 at 128. The 2 x 1
    // picture has to be stretched to 4 x 2 to cover them.
    MakeMask(mask, 4, 2, 128, {0, 0, 2, 2});  // left half full, right half 128
    Select(mask, {2, 2});
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(2, 1, true, nullptr, 0));
    pixels.FillColor(RGB(250, 0, 0));
    clipHost.pastePixels = &pixels;
    const COLORREF under = At(Layer(), 5, 3);
    ASSERT_TRUE(view->PasteIntoSelection());
    EXPECT_EQ(At(Layer(), 2, 2), RGB(250, 0, 0));
    const COLORREF blended = At(Layer(), 5, 3);
    // Red was 50 here and the paste brings 250, so level 128 gives about 150. Testing the range
    // leaves the rounding open.
    EXPECT_GT(GetRValue(blended), GetRValue(under));
    EXPECT_LT(GetRValue(blended), 250);
    EXPECT_EQ(At(Layer(), 1, 2), RGB(10, 20, 77));  // outside
    EXPECT_EQ(Labels(), std::vector<std::string>{"Paste into selection"});
    Image().Undo();
    // One undo restores the gradient and keeps the outline, which the next part floats.
    EXPECT_EQ(At(Layer(), 2, 2), RGB(20, 20, 77));

    // Into a floating selection: the floating pixels take the picture.
    BOOL error = FALSE;
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    ASSERT_TRUE(view->PasteIntoSelection());
    // The level here is 128, yet the colour is the pasted one unblended: in a floating selection
    // the pixels are replaced and the mask keeps the softness.
    EXPECT_EQ(At(Image().GetSavedSelection(), 3, 1), RGB(250, 0, 0));
    EXPECT_EQ(At(Layer(), 2, 2), RGB(20, 20, 77));
    EXPECT_EQ(Labels().back(), "Paste into selection");
}

TEST_F(ImageViewClipboardTest, PasteIntoAPaletteFloatingSelectionKeepsThePastedColours) {
    // A floating selection of two palette colours (pasted from a GIF, say).
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    C_Image floating, mask;
    ASSERT_TRUE(floating.Create(4, 2, false, table, 2));
    MakeMask(mask, 4, 2, 255);
    clipHost.pastePixels = &floating;
    clipHost.pasteMask = &mask;
    ASSERT_TRUE(view->PasteAsNewSelection());
    // This is the condition the test depends on: the float must still use its palette before
    // anything is pasted into it.
    ASSERT_FALSE(Image().GetSavedSelection().Is24Bit());

    // A photo pasted into it, then one of another palette.
    C_Image photo;
    ASSERT_TRUE(photo.Create(4, 2, true, nullptr, 0));
    photo.FillColor(RGB(200, 30, 90));
    // RGBQUAD is ordered blue, green, red, so {40, 160, 10} is RGB(10, 160, 40). Both entries are
    // equal, so the colour does not depend on the pixel indices.
    RGBQUAD other[2] = {{40, 160, 10, 0}, {40, 160, 10, 0}};
    C_Image gif;
    ASSERT_TRUE(gif.Create(4, 2, false, other, 2));
    // A black and white table can hold neither pasted colour, so keeping the palette would change
    // them.
    for (const C_Image* pasted : {&photo, &gif}) {
        clipHost.pastePixels = pasted;
        clipHost.pasteMask = nullptr;
        ASSERT_TRUE(view->PasteIntoSelection());
        EXPECT_EQ(Image().GetSavedSelection().GetPixelColor(3, 1), pasted->GetPixelColor(3, 1));
    }
    // Undo brings back the palette pixels.
    Image().Undo();
    Image().Undo();
    EXPECT_FALSE(Image().GetSavedSelection().Is24Bit());
    EXPECT_EQ(Image().GetSavedSelection().GetPixelColor(3, 1), RGB(0, 0, 0));
}

TEST_F(ImageViewClipboardTest, PixelsOfAnotherPaletteKeepTheirColoursInAPaletteLayer) {
    RGBQUAD grey[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    C_Image layer;
    ASSERT_TRUE(layer.Create(kW, kH, false, grey, 2));
    // The two-colour image replaces the layer's pixels directly, without an undo step, so undoing
    // everything later stops at this palette layer.
    Layer().Attach(layer);
    RGBQUAD green[2] = {{40, 160, 10, 0}, {40, 160, 10, 0}};
    C_Image pixels, mask;
    ASSERT_TRUE(pixels.Create(3, 2, false, green, 2));
    MakeMask(mask, 3, 2, 255);
    clipHost.pastePixels = &pixels;
    clipHost.pasteMask = &mask;
    // Dropped as a floating selection, and pasted into an outline.
    ASSERT_TRUE(view->PasteAsNewSelection());
    // The float now covers columns 2 to 4 and rows 2 and 3, with (3, 3) inside. The black at (0,
    // 0) lies outside and must survive the change of the layer's pixel format.
    Image().SetSelectionOffset({2, 2});
    ASSERT_TRUE(view->PasteSelectionToImage());
    EXPECT_EQ(Layer().GetPixelColor(3, 3), RGB(10, 160, 40));
    EXPECT_EQ(Layer().GetPixelColor(0, 0), RGB(0, 0, 0));
    // Undoing every step returns the layer to its palette, so the second way of pasting starts
    // from the same state as the first.
    while (Image().GetUndoManager().GetPosition() > 0)
        Image().Undo();
    ASSERT_FALSE(Layer().Is24Bit());
    C_Image outline;
    MakeMask(outline, 3, 2, 255);
    Select(outline, {6, 4});
    ASSERT_TRUE(view->PasteIntoSelection());
    // The outline covers columns 6 to 8 and rows 4 and 5, so (7, 5) is inside it.
    EXPECT_EQ(Layer().GetPixelColor(7, 5), RGB(10, 160, 40));
    EXPECT_EQ(Layer().GetPixelColor(0, 0), RGB(0, 0, 0));
}

TEST_F(ImageViewClipboardTest, PastingAFloatingSelectionDownIsTwoSteps) {
    C_Image pixels, mask;
    ASSERT_TRUE(pixels.Create(3, 2, true, nullptr, 0));
    pixels.FillColor(RGB(0, 250, 0));
    MakeMask(mask, 3, 2, 255);
    clipHost.pastePixels = &pixels;
    clipHost.pasteMask = &mask;
    ASSERT_TRUE(view->PasteAsNewSelection());
    // At (4, 5) the 3 x 2 picture covers columns 4 to 6 and rows 5 and 6, so (7, 6) is just
    // outside it.
    Image().SetSelectionOffset({4, 5});
    // With the layer fully transparent, the test can see that pasting down raises the alpha, and
    // only under the picture.
    Alpha().FillBits(0);
    ASSERT_TRUE(view->PasteSelectionToImage());
    // The pixels are now in the layer, and their outline stays as an ordinary selection.
    EXPECT_EQ(Image().GetSelectionState(), 1);
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    EXPECT_EQ(At(Layer(), 4, 5), RGB(0, 250, 0));
    EXPECT_EQ(At(Layer(), 6, 6), RGB(0, 250, 0));
    EXPECT_EQ(At(Layer(), 7, 6), RGB(70, 60, 77));
    EXPECT_EQ(Byte(Alpha(), 6, 6), 255);  // the pasted area shows
    EXPECT_EQ(Byte(Alpha(), 7, 6), 0);
    const std::vector<std::string> labels = Labels();
    // This must be fatal: with fewer than two labels the unsigned `size() - 2` below would wrap
    // round.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[labels.size() - 2], "Selection state change");
    EXPECT_EQ(labels.back(), "Paste selection to image");
    Image().Undo();
    // Two undos are needed to get the floating selection back, as the state change and the pixels
    // are separate steps.
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 2);
    EXPECT_EQ(At(Layer(), 4, 5), RGB(40, 50, 77));
}

TEST_F(ImageViewClipboardTest, CopyMergedPutsTheCompositeAndItsAlpha) {
    view->OnEditCopyMerged();
    C_Image pixels, mask;
    ASSERT_TRUE(ReadPixels(pixels));
    EXPECT_EQ(pixels.GetSizeRecord(), CSize(kW, kH));
    // With a single opaque layer the composite equals that layer's gradient.
    EXPECT_EQ(At(pixels, 7, 3), RGB(70, 30, 77));
    ASSERT_TRUE(ReadDib(SelectionMime(), mask));
    EXPECT_EQ(Byte(mask, 7, 3), 255);
}

TEST_F(ImageViewClipboardTest, CutFromLayerAndSaveAsNeedASelectionAndNoSession) {
    struct Probe : CCmdUI {
        using CCmdUI::CCmdUI;
        void Enable(BOOL on) override { enabled = on; }
        // A handler that never calls Enable() leaves -1, which counts as true and fails the
        // EXPECT_FALSE checks.
        BOOL enabled = -1;
    };
    auto enabled = [this](UINT id) {
        Probe probe(id);
        // The command must be reported as handled, or the state in the probe would mean nothing.
        EXPECT_TRUE(view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe));
        return probe.enabled;
    };
    EXPECT_FALSE(enabled(891));
    EXPECT_FALSE(enabled(906));
    C_Image mask;
    MakeMask(mask, 2, 2, 255);
    Select(mask, {0, 0});
    EXPECT_TRUE(enabled(891));
    EXPECT_TRUE(enabled(906));
    BOOL error = FALSE;
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    // A floating selection counts as a selection too.
    EXPECT_TRUE(enabled(891));
    QWidget session;
    view->SetSessionDialog(&session);
    EXPECT_FALSE(enabled(891));
    EXPECT_FALSE(enabled(906));
    // The dialog is a local object and the view lives until TearDown(), so the view has to let go
    // of it here.
    view->SetSessionDialog(nullptr);
}

}  // namespace

}  // namespace image_view_clipboard_test
