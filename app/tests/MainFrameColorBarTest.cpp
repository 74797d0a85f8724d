// The colour bar: picks from the palette field, the spectrum and the
// swatches through real mouse events, the listener's messages, the value
// texts, the swatches' pixels, the style pop-up commands and the dock
// kept in the bar state.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "app/ColorBar.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/ColorModels.h"
#include "common/Settings.h"
#include "image/Image.h"
#include "resources/Resource.h"

namespace main_frame_color_bar_test {

namespace {

// Id of the bar's field, the item that shows palette cells or the spectrum and takes the mouse
// picks.
constexpr int kField = 827;
// Not a multiple of the 8 columns: 20 = 2 * 8 + 4, so the third row is half filled and the tests
// can reach cells past the last entry.
constexpr int kPaletteCount = 20;

// Each channel changes with the index, so a wrong entry shows up as a wrong colour. Entry 0 is (5,
// 250, 1) and entry 19 is (195, 60, 58); from index 26 on, red and green would leave the byte
// range.
COLORREF EntryColor(int index) {
    return RGB(10 * index + 5, 250 - 10 * index, 3 * index + 1);
}

// A 20-colour image with distinct entries.
void MakePaletteImage(C_Image& image) {
    RGBQUAD table[kPaletteCount];
    for (int i = 0; i < kPaletteCount; ++i) {
        const COLORREF color = EntryColor(i);
        // RGBQUAD stores blue first, the reverse of the argument order of RGB.
        table[i] = RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on with an image
    // that was not created.
    ASSERT_TRUE(image.Create(16, 16, false, table, kPaletteCount));
}

// Renders the widget into an image, so windows lying over it do not matter. The point is in widget
// coordinates, which match the image's pixels at a device pixel ratio of 1.
COLORREF PixelAt(QWidget* widget, QPoint point) {
    const QImage picture = widget->grab().toImage();
    const QRgb pixel = picture.pixel(point);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QPoint Centre(QWidget* widget) {
    return widget->rect().center();
}

// Reads a label's or a button's text. A missing item or another kind of widget gives an empty
// string, since qobject_cast turns both into null.
std::string Text(ColorBar* bar, int id) {
    QWidget* item = bar->GetItem(id);
    if (auto* label = qobject_cast<QLabel*>(item))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(item))
        return button->text().toStdString();
    return {};
}

}  // namespace

// ShownBar has to run first in each test: it sets frame_, which the tests use directly afterwards.
class MainFrameColorBar : public MainFrameFixture {
protected:
    // A shown frame with its colour bar; null (and the test skipped) without the tool-bar resources.
    ColorBar* ShownBar() {
        frame_ = LoadedFrame();
        frame_->show();
        // EXPECT is used here because ASSERT needs a function returning void; callers therefore
        // assert on the returned bar themselves.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame_));
        ColorBar* bar = frame_->GetColorBar();
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // The centre of a palette cell in the field.
    QPoint Cell(ColorBar* bar, int column, int row) const {
        // With cells of 10 by 10 pixels, column 3 of row 2 gives (35, 25).
        return QPoint(column * bar->cellWidth + bar->cellWidth / 2,
                      row * bar->cellHeight + bar->cellHeight / 2);
    }
    CMainFrame* frame_ = nullptr;
};

TEST_F(MainFrameColorBar, DocksOnTheRightAndKeepsItsDockInTheBarState) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame_->dockWidgetArea(bar), Qt::RightDockWidgetArea);
    EXPECT_EQ(bar->windowTitle().toStdString(), "Colors");
    EXPECT_EQ(FindDlgItem(frame_, 536), bar);
    // The field is whole cells: 8 across, 32 down.
    QWidget* field = bar->GetItem(kField);
    EXPECT_EQ(field->width(), 8 * bar->cellWidth);
    EXPECT_EQ(field->height(), 32 * bar->cellHeight);

    // A new frame docks the bar on the right, as checked above, so finding it on the left in the
    // second frame proves that the saved state was read.
    frame_->addDockWidget(Qt::LeftDockWidgetArea, bar);
    frame_->SaveBarState();
    CMainFrame* next = LoadedFrame();
    ASSERT_NE(next->GetColorBar(), nullptr);
    EXPECT_EQ(next->dockWidgetArea(next->GetColorBar()), Qt::LeftDockWidgetArea);
}

TEST_F(MainFrameColorBar, PalettePicksFollowTheCellUnderTheMouse) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    C_Image image;
    MakePaletteImage(image);
    frame_->SetColorBarImage(&image);
    QWidget* field = bar->GetItem(kField);

    // The expected index is row * 8 + column while that is below 20, and 0 otherwise: (7, 1) gives
    // 15, (3, 2) gives 19, and (4, 2) would be 20, so it gives 0.
    struct Row {
        int column, row, index;
    };
    // 20 colours fill two rows and half of the third; cells past them pick entry 0.
    const Row rows[] = {{1, 0, 1}, {7, 1, 15}, {3, 2, 19}, {4, 2, 0}, {0, 5, 0}, {6, 31, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.column << "," << row.row);
        const QPoint point = Cell(bar, row.column, row.row);
        // Hovering with no button down already updates the bar's current colour and index; the
        // drawing colours wait for a press.
        QTest::mouseMove(field, point);
        EXPECT_EQ(bar->currentColor, EntryColor(row.index));
        EXPECT_EQ(bar->hoveredIndex, row.index);

        QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, point);
        // A pick lands in two places, the frame's drawing colour and the image's palette index,
        // and both have to agree.
        EXPECT_EQ(frame_->GetForegroundColor(), EntryColor(row.index));
        EXPECT_EQ(image.GetForegroundIndex(), row.index);

        QTest::mousePress(field, Qt::RightButton, Qt::NoModifier, point);
        QTest::mouseRelease(field, Qt::RightButton, Qt::NoModifier, point);
        EXPECT_EQ(frame_->GetBackgroundColor(), EntryColor(row.index));
        EXPECT_EQ(image.GetBackgroundIndex(), row.index);
    }

    // A right drag keeps setting the background colour while the button is held.
    QTest::mousePress(field, Qt::RightButton, Qt::NoModifier, Cell(bar, 2, 0));
    // Cell (5, 1) is entry 1 * 8 + 5 = 13. The move to entry 14 after the release must leave 13 in
    // place.
    QTest::mouseMove(field, Cell(bar, 5, 1));
    EXPECT_EQ(frame_->GetBackgroundColor(), EntryColor(13));
    QTest::mouseRelease(field, Qt::RightButton, Qt::NoModifier, Cell(bar, 5, 1));
    QTest::mouseMove(field, Cell(bar, 6, 1));
    EXPECT_EQ(frame_->GetBackgroundColor(), EntryColor(13));

    // The cells as drawn: entry colours, and entry 0 past the count in the last row.
    EXPECT_EQ(PixelAt(field, Cell(bar, 2, 1) + QPoint(1, 1)), EntryColor(10));
    EXPECT_EQ(PixelAt(field, Cell(bar, 3, 2) + QPoint(1, 1)), EntryColor(19));
    // Cell (5, 2) would be entry 21, past the 20 colours, so it is drawn in the colour that a pick
    // there returns.
    EXPECT_EQ(PixelAt(field, Cell(bar, 5, 2) + QPoint(1, 1)), EntryColor(0));
}

TEST_F(MainFrameColorBar, ListenerGetsPicksAndTheDrawingColoursStay) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    C_Image image;
    MakePaletteImage(image);
    frame_->SetColorBarImage(&image);
    // Kept for comparison: while a listener is set, picks go to it and these two must come out
    // unchanged.
    const COLORREF foreground = frame_->GetForegroundColor();
    const COLORREF background = frame_->GetBackgroundColor();

    QWidget listener;
    std::vector<std::pair<WPARAM, LPARAM>> picked;
    // Records the raw parameters: the colour in WPARAM, and in LPARAM a pair whose high word is
    // the palette index.
    SetMessageHandler(&listener, UM_COLOR_PICKED, [&picked](WPARAM w, LPARAM l) {
        picked.emplace_back(w, l);
        return LRESULT(0);
    });
    frame_->SetColorPickListener(&listener);
    QWidget* field = bar->GetItem(kField);

    QTest::mouseMove(field, Cell(bar, 3, 0));
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, Cell(bar, 3, 0));
    QTest::mouseMove(field, Cell(bar, 5, 1));
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, Cell(bar, 5, 1));
    QTest::mouseMove(field, Cell(bar, 6, 0));
    QTest::mousePress(field, Qt::RightButton, Qt::NoModifier, Cell(bar, 6, 0));
    QTest::mouseRelease(field, Qt::RightButton, Qt::NoModifier, Cell(bar, 6, 0));
    // Lets posted messages arrive before the list is read.
    fw::Settle();

    // Every message carries the index the pressed button took: 3 for the left, 6 for the right.
    ASSERT_FALSE(picked.empty());
    bool sawDrag = false;
    bool sawRight = false;
    // Looks for the expected messages without fixing their number or order, as a drag may send
    // several.
    for (const auto& [color, lParam] : picked) {
        if (color == EntryColor(13)) {
            // The drag began on entry 3 and moved over entry 13. The colour follows the mouse,
            // while the high word keeps the index taken at the press.
            EXPECT_EQ(lParam, MAKELONG(1, 3));
            sawDrag = true;
        }
        if (lParam == MAKELONG(1, 6))
            sawRight = true;
    }
    EXPECT_TRUE(sawDrag);
    EXPECT_TRUE(sawRight);
    EXPECT_EQ(frame_->GetForegroundColor(), foreground);
    EXPECT_EQ(frame_->GetBackgroundColor(), background);

    // A swatch click posts its colour with lParam 0.
    picked.clear();
    QTest::mouseClick(bar->GetItem(642), Qt::LeftButton);
    fw::Settle();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].first, foreground);
    // Field picks carry 1 in the low word, so even a pick of entry 0 gives 1 and zero is left to
    // mark a swatch.
    EXPECT_EQ(picked[0].second, 0);
}

TEST_F(MainFrameColorBar, SpectrumPicksAreTheDrawnPixelUnderTheMouse) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    C_Image image;
    // Created without a palette, so the field shows the spectrum instead of cells.
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    frame_->SetColorBarImage(&image);
    QWidget* field = bar->GetItem(kField);
    const QSize size = field->size();
    // The order matters: seen[i] is the colour at points[i], and the checks after the loop refer
    // to both by index.
    const QPoint points[] = {{1, 3},
                             {size.width() / 2, 40},
                             {size.width() / 4, size.height() / 3},
                             {size.width() - 4, size.height() - 4},
                             {size.width() * 3 / 4, size.height() * 2 / 3}};
    std::vector<COLORREF> seen;
    for (const QPoint& point : points) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        QTest::mouseMove(field, point);
        // Comparing with the drawn pixel ties picking to drawing without repeating the spectrum's
        // formula here.
        EXPECT_EQ(bar->currentColor, PixelAt(field, point));
        seen.push_back(bar->currentColor);
    }
    // Black at the left edge, white in the middle column, coloured between.
    EXPECT_EQ(seen[0], RGB(0, 0, 0));
    EXPECT_EQ(seen[1], RGB(255, 255, 255));
    // Unequal red and green are enough to rule out black, white and grey.
    EXPECT_NE(GetRValue(seen[2]), GetGValue(seen[2]));

    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, points[4]);
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, points[4]);
    EXPECT_EQ(frame_->GetForegroundColor(), seen[4]);
    EXPECT_EQ(image.GetForegroundColor(), seen[4]);
}

TEST_F(MainFrameColorBar, SpectrumImageRunsFromDarkThroughWhiteToFullSaturation) {
    C_Image spectrum;
    ASSERT_TRUE(CMainFrame::MakeSpectrumImage(spectrum));
    int width = 0;
    int height = 0;
    spectrum.GetSize(width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 256);
    // The black and white columns do not depend on hue, so they are checked at the top, inside and
    // at the bottom row.
    for (int y : {0, 100, 255}) {
        EXPECT_EQ(spectrum.GetPixelColor(0, y), RGB(0, 0, 0));
        EXPECT_EQ(spectrum.GetPixelColor(64, y), RGB(255, 255, 255));
    }
    // Hue follows the rows from the top: red, then green (hue 80), then blue (hue 160).
    const COLORREF red = spectrum.GetPixelColor(32, 0);
    EXPECT_GT(GetRValue(red), GetGValue(red));
    EXPECT_EQ(GetGValue(red), GetBValue(red));
    // Green and blue lie one and two thirds down the 256 rows: 256 / 3 is 85.3 and 512 / 3 is
    // 170.7, hence rows 86 and 171. Column 32 is midway between the black and the white column.
    const COLORREF green = spectrum.GetPixelColor(32, 86);
    EXPECT_GT(GetGValue(green), GetRValue(green));
    EXPECT_GT(GetGValue(green), GetBValue(green));
    const COLORREF blue = spectrum.GetPixelColor(32, 171);
    EXPECT_GT(GetBValue(blue), GetRValue(blue));
    EXPECT_GT(GetBValue(blue), GetGValue(blue));
}

TEST_F(MainFrameColorBar, ValueTextsFollowTheFormatToggles) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    C_Image image;
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    frame_->SetColorBarImage(&image);
    int greyHue = 0;
    int greySaturation = 0;
    int greyLightness = 0;
    // The expected lightness comes from the shared converter, so the test does not fix its scale
    // or rounding. Hue and saturation of a grey are expected as 0.
    RgbToHls(128, 128, 128, greyHue, greySaturation, greyLightness);

    // The button texts name the mode a click would switch to, not the current one: in hex mode the
    // second button reads DEC. Hex values are not padded, so 10 shows as A.
    struct Row {
        COLORREF color;
        bool hsl, hex;
        const char* labels[3];
        const char* hslButton;
        const char* hexButton;
        std::string values[3];
    };
    const Row rows[] = {
        {RGB(255, 10, 0), false, false, {"R", "G", "B"}, "HSL", "HEX", {"255", "10", "0"}},
        {RGB(255, 10, 0), false, true, {"R", "G", "B"}, "HSL", "DEC", {"FF", "A", "0"}},
        {RGB(128, 128, 128),
         true,
         false,
         {"H", "S", "L"},
         "RGB",
         "HEX",
         {"0", "0", std::to_string(greyLightness)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.values[0]);
        // The modes carry over from row to row, so a button is clicked only when its mode differs.
        // The last row needs both clicks: HSL on and hex off.
        if (bar->hslMode != row.hsl)
            QTest::mouseClick(static_cast<QAbstractButton*>(bar->GetItem(702)), Qt::LeftButton);
        if (bar->hexMode != row.hex)
            QTest::mouseClick(static_cast<QAbstractButton*>(bar->GetItem(700)), Qt::LeftButton);
        ASSERT_EQ(bar->hslMode, row.hsl);
        ASSERT_EQ(bar->hexMode, row.hex);
        // The setting must be written by the click itself, since the frame is still open here.
        EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, 45124, 0), row.hsl ? 1 : 0);
        EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, 45125, 0), row.hex ? 1 : 0);
        // Shown after the toggles, so the value texts are built in the row's mode.
        frame_->ShowPickedColor(row.color);
        EXPECT_EQ(Text(bar, 834), row.labels[0]);
        EXPECT_EQ(Text(bar, 830), row.labels[1]);
        EXPECT_EQ(Text(bar, 828), row.labels[2]);
        EXPECT_EQ(Text(bar, 702), row.hslButton);
        EXPECT_EQ(Text(bar, 700), row.hexButton);
        EXPECT_EQ(Text(bar, 835), row.values[0]);
        EXPECT_EQ(Text(bar, 831), row.values[1]);
        EXPECT_EQ(Text(bar, 829), row.values[2]);
        EXPECT_EQ(PixelAt(bar->GetItem(547), Centre(bar->GetItem(547))), row.color);
    }
    // The modes come back with the next frame.
    CMainFrame* next = LoadedFrame();
    // The last row left HSL on and hex off; one of each shows that the two settings are not mixed
    // up.
    EXPECT_TRUE(next->GetColorBar()->hslMode);
    EXPECT_FALSE(next->GetColorBar()->hexMode);
}

TEST_F(MainFrameColorBar, SwatchesShowTheDrawingColoursAndFollowThem) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    QWidget* fore = bar->GetItem(642);
    QWidget* back = bar->GetItem(504);
    QWidget* field = bar->GetItem(kField);
    // Taken before any image is set, this is the plain background, used below to show that the
    // field is undrawn too.
    const COLORREF face = PixelAt(fore, Centre(fore));

    // Without an image nothing is drawn and the field picks nothing.
    const COLORREF foreground = frame_->GetForegroundColor();
    QTest::mouseMove(field, QPoint(40, 40));
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_EQ(frame_->GetForegroundColor(), foreground);
    EXPECT_EQ(PixelAt(field, QPoint(40, 40)), face);

    C_Image image;
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    frame_->SetColorBarImage(&image);
    // A quarter of the way across the spectrum lies a coloured pixel, which gives a foreground
    // that can be told from the background.
    const QPoint point(field->width() / 4, field->height() / 3);
    QTest::mouseMove(field, point);
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, point);
    const COLORREF a = frame_->GetForegroundColor();
    const COLORREF b = frame_->GetBackgroundColor();
    // With equal colours the exchange below could not be seen.
    ASSERT_NE(a, b);
    EXPECT_EQ(PixelAt(fore, Centre(fore)), a);
    EXPECT_EQ(PixelAt(back, Centre(back)), b);

    // The foreground comes first, so passing (b, a) swaps the pair. The change has to reach the
    // frame, the image and both swatches.
    frame_->SetColorBarDrawingColors(b, a);
    EXPECT_EQ(frame_->GetForegroundColor(), b);
    EXPECT_EQ(frame_->GetBackgroundColor(), a);
    EXPECT_EQ(image.GetForegroundColor(), b);
    EXPECT_EQ(PixelAt(fore, Centre(fore)), b);
    EXPECT_EQ(PixelAt(back, Centre(back)), a);
}

TEST_F(MainFrameColorBar, StyleAndTexturePopupCommandsChangeTheTargetStyle) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    // A reference into the frame's own array, where index 1 is the background, so it shows each
    // command's effect. The foreground style is copied instead, to compare with at the end.
    C_FillStyle& style = frame_->GetWorkingFillStyles()[1];
    const C_FillStyle foreground = frame_->GetWorkingFillStyles()[0];
    // False aims the pop-up's commands at the background style.
    frame_->SetStylePopupTarget(false);
    style.kind = kFillDiamondGradient;
    style.textureIndex = 3;
    struct Row {
        UINT command;
        int kind, gradientKind, textureIndex;
    };
    // The rows run in sequence on one style, each starting from the state the last one left. A
    // texture is switched off by negating its index, 3 to -3, and the repeated 33428 must leave -3
    // rather than flip it back.
    const Row rows[] = {
        {33422, 0, 5, 3},                     // solid keeps the gradient kind
        {33424, 1, 5, 3},                     // pattern
        {33423, 5, 5, 3},                     // back to the gradient
        {33428, 5, 5, -3},                    // no texture remembers it
        {33428, 5, 5, -3}, {33427, 5, 5, 3},  // use texture brings it back
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        SendMessage(frame_, WM_COMMAND, row.command, 0);
        EXPECT_EQ(style.kind, row.kind);
        EXPECT_EQ(style.gradientKind, row.gradientKind);
        EXPECT_EQ(style.textureIndex, row.textureIndex);
    }
    // Zero has no sign to remember a texture by, so switching textures on falls back to index 1.
    style.textureIndex = 0;
    SendMessage(frame_, WM_COMMAND, 33427, 0);
    EXPECT_EQ(style.textureIndex, 1);
    // The foreground style was never the target.
    EXPECT_EQ(frame_->GetWorkingFillStyles()[0].kind, foreground.kind);
    EXPECT_EQ(frame_->GetWorkingFillStyles()[0].textureIndex, foreground.textureIndex);

    // The lock: checked it holds; cleared, the current tool's own pair comes back.
    auto* lock = static_cast<QAbstractButton*>(bar->GetItem(2566));
    frame_->SetLockFillStyles(0);
    frame_->SelectTool(kToolFill);
    frame_->GetWorkingFillStyles()[0].kind = kFillPattern;
    // Stores the pattern as the fill tool's own pair. This is what has to come back when the lock
    // is cleared.
    frame_->StoreToolFillStyles(frame_->GetCurrentTool());
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(frame_->GetLockFillStyles(), 1);
    // Changed while locked and not stored for the tool, so clearing the lock must replace it with
    // the stored pattern, kind 1.
    frame_->GetWorkingFillStyles()[0].kind = kFillRectangleGradient;
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(frame_->GetLockFillStyles(), 0);
    EXPECT_EQ(frame_->GetWorkingFillStyles()[0].kind, 1);
}

TEST_F(MainFrameColorBar, EditedPaletteEntryFollowsIntoTheDrawingColoursItIs) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    C_Image image;
    MakePaletteImage(image);
    frame_->SetColorBarImage(&image);
    // The two drawing colours sit on different entries, so each edit below can move at most one of
    // them.
    image.SetForegroundIndex(4);
    image.SetBackgroundIndex(9);
    const COLORREF edited = RGB(1, 2, 250);

    struct Row {
        int index;
        bool foregroundFollows, backgroundFollows;
    };
    for (const Row& row : {Row{12, false, false}, Row{4, true, false}, Row{9, false, true}}) {
        SCOPED_TRACE(row.index);
        // Read again on each pass, because an earlier row may have changed them: after row 4 the
        // foreground already is the edited colour.
        const COLORREF foreground = frame_->GetForegroundColor();
        const COLORREF background = frame_->GetBackgroundColor();
        frame_->ChangePaletteEntry(row.index, edited);
        EXPECT_EQ(image.GetPaletteColor(row.index), edited);
        EXPECT_EQ(frame_->GetForegroundColor(), row.foregroundFollows ? edited : foreground);
        EXPECT_EQ(frame_->GetBackgroundColor(), row.backgroundFollows ? edited : background);
        EXPECT_EQ(bar->currentColor, edited);
        // Turns the index back into a cell: entry 12 is column 12 % 8 = 4 in row 12 / 8 = 1.
        const QPoint cell = Cell(bar, row.index % 8, row.index / 8) + QPoint(1, 1);
        EXPECT_EQ(PixelAt(bar->GetItem(kField), cell), edited);
    }

    // An image without palette has both indexes 0: entry 0 sets both colours.
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(8, 8, true, nullptr, 0));
    frame_->SetColorBarImage(&rgb);
    frame_->ChangePaletteEntry(0, RGB(9, 99, 199));
    EXPECT_EQ(frame_->GetForegroundColor(), RGB(9, 99, 199));
    EXPECT_EQ(frame_->GetBackgroundColor(), RGB(9, 99, 199));
}

TEST_F(MainFrameColorBar, SwapTexturesExchangesTheTextureIndexes) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    C_FillStyle* styles = frame_->GetWorkingFillStyles();
    // Both styles start from their defaults, so whatever the frame loaded cannot affect the kinds
    // checked at the end.
    styles[0] = C_FillStyle{};
    styles[1] = C_FillStyle{};
    styles[0].kind = kFillRectangleGradient;
    styles[0].textureIndex = 5;
    // A negative index is a switched-off texture, and the sign has to travel with it. The kinds
    // stay where they were: 4 for the gradient and 0 for the default.
    styles[1].textureIndex = -2;
    QTest::mouseClick(static_cast<QAbstractButton*>(bar->GetItem(2563)), Qt::LeftButton);
    EXPECT_EQ(styles[0].textureIndex, -2);
    EXPECT_EQ(styles[1].textureIndex, 5);
    EXPECT_EQ(styles[0].kind, 4);
    EXPECT_EQ(styles[1].kind, 0);
}

TEST_F(MainFrameColorBar, FieldCursorFollowsTheImageWhileTheMouseStaysOver) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    QWidget* field = bar->GetItem(kField);
    QTest::mouseMove(field, QPoint(20, 20));
    EXPECT_EQ(field->cursor().shape(), Qt::ArrowCursor);

    C_Image image;
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    frame_->SetColorBarImage(&image);
    const Qt::CursorShape picker = frame_->GetColorBarFieldCursor().shape();
    // If the picker were the arrow too, the checks that follow could not tell the two states
    // apart.
    ASSERT_NE(picker, Qt::ArrowCursor);
    // Each check first moves the mouse to a new point, so the field gets a move event after the
    // image has changed.
    QTest::mouseMove(field, QPoint(22, 22));
    EXPECT_EQ(field->cursor().shape(), picker);

    frame_->SetColorBarImage(nullptr);
    QTest::mouseMove(field, QPoint(24, 24));
    EXPECT_EQ(field->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainFrameColorBar, LockCheckFollowsTheSharedLockAtIdle) {
    ColorBar* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    auto* lock = static_cast<QAbstractButton*>(bar->GetItem(2566));
    // Going 1, 0, 1 covers both directions of the change.
    for (int locked : {1, 0, 1}) {
        SCOPED_TRACE(locked);
        // Changed elsewhere (the Styles dialog), with the box out of step.
        frame_->SetLockFillStyles(locked);
        // Puts the box in the opposite state and disables it, so the update has to correct both.
        lock->setChecked(locked == 0);
        lock->setEnabled(false);
        // Called directly in place of the idle pass, so the test need not wait for one.
        frame_->OnUpdateFrameUI();
        EXPECT_EQ(lock->isChecked(), locked != 0);
        EXPECT_TRUE(lock->isEnabled());
    }
}

}  // namespace main_frame_color_bar_test
