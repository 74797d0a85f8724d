/*
 * Runs the drawing, menu, cursor, colour-dialog and path-text helpers and checks the pixels,
 * positions and values that come back. Drawing tests paint through a Surface and read it with
 * Image(), which ends the painting first; At then gives colours as 0xRRGGBB, so RGB(10, 20, 250)
 * is compared with 0x0A14FA. Dialogs and menus block their caller, so WhenModal queues the steps
 * that check and close them before they are opened. The application and the shared tables are set
 * up before the first test and stay for the whole suite.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "common/GlobalHelpers.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/DropperButton.h"
#include "common/ui/WindowHelpers.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "platform/gdi/Font.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"
#include "resources/Menus.h"

namespace drawing_helpers_test {

namespace {

QRgb At(const QImage& image, int x, int y) {
    // Drops the alpha byte, which is 0xFF in this format: white reads as 0xFFFFFFFF and has to
    // compare equal to 0xFFFFFF.
    return image.pixel(x, y) & 0xFFFFFF;
}

// A white colour surface with a context on it.
struct Surface {
    Surface(int width, int height, QRgb fill = 0xFFFFFF) {
        bitmap.GetImage() = QImage(width, height, QImage::Format_RGB32);
        bitmap.GetImage().fill(fill);
        // The image must exist with its size and fill before the context starts to paint on it.
        dc.SelectObject(&bitmap);
    }
    // The result refers to the live bitmap. Take a copy, as the outline test does, if the pixels
    // are to be compared after more drawing.
    const QImage& Image() {
        dc.SelectObject(nullptr);  // ends painting
        // Selected again so that the test can go on drawing on the same surface.
        dc.SelectObject(&bitmap);
        return bitmap.GetImage();
    }
    // Declared before the context so that it is destroyed after it, as the context still has it
    // selected at the end.
    CBitmap bitmap;
    CDC dc;
};

// Runs the step once the modal dialog or popup menu it waits for is up.
void WhenModal(std::function<void()> step) {
    // The step is copied into the timer, but what it captured by reference is not: those locals
    // must live until the modal call returns.
    QTimer::singleShot(0, [step] { step(); });
}

class DrawingHelpers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        // A static initialiser runs once per process, so a repeated suite does not initialise the
        // helpers again.
        static const bool done = (InitGlobalHelpers(), InitDibLayout(), true);
        (void)done;
    }
};

TEST_F(DrawingHelpers, SysColorBitmapMapsTheButtonColours) {
    // The picture is five pixels wide with one colour in each. The expected values are read from
    // the palette, so the test holds under any theme.
    const std::unique_ptr<CBitmap> bitmap = LoadSysColorBitmap(60100);
    ASSERT_NE(bitmap, nullptr);
    const QImage& image = bitmap->GetImage();
    ASSERT_EQ(image.width(), 5);
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(At(image, 0, 0), palette.color(QPalette::ButtonText).rgb() & 0xFFFFFF);
    EXPECT_EQ(At(image, 1, 0), palette.color(QPalette::Dark).rgb() & 0xFFFFFF);
    EXPECT_EQ(At(image, 2, 0), palette.color(QPalette::Button).rgb() & 0xFFFFFF);
    EXPECT_EQ(At(image, 3, 0), palette.color(QPalette::Light).rgb() & 0xFFFFFF);
    EXPECT_EQ(At(image, 4, 0), 0xFF0000u);  // other colours stay
    // An id without a picture gives null, not an empty bitmap.
    EXPECT_EQ(LoadSysColorBitmap(60199), nullptr);
}

TEST_F(DrawingHelpers, SysColorBitmapFallsBackToTheDrawnPictures) {
    // 943 is an option button drawn on the button face.
    const std::unique_ptr<CBitmap> bitmap = LoadSysColorBitmap(943);
    ASSERT_NE(bitmap, nullptr);
    const QImage& image = bitmap->GetImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(At(image, 0, 0), QGuiApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF);
}

TEST_F(DrawingHelpers, RectOutlineIncludesTheFarEdgesAndXorsEachPixelOnce) {
    Surface s(10, 10);
    // A RECT usually leaves out its right and bottom edge, but this outline runs through x = 6 and
    // y = 5. So (7, 2) is the first point outside and (4, 3) is still untouched inside.
    DrawRectOutline(&s.dc, RECT{2, 2, 6, 5}, false, RGB(255, 0, 0), RGB(1, 2, 3), PS_SOLID);
    // The background colour stays set on the context after the call.
    EXPECT_EQ(s.dc.GetBkColor(), RGB(1, 2, 3));
    QImage image = s.Image();
    for (const QPoint p :
         {QPoint(2, 2), QPoint(6, 2), QPoint(6, 5), QPoint(2, 5), QPoint(4, 2), QPoint(2, 4)})
        EXPECT_EQ(At(image, p.x(), p.y()), 0xFF0000u) << p.x() << "," << p.y();
    EXPECT_EQ(At(image, 4, 3), 0xFFFFFFu);
    EXPECT_EQ(At(image, 7, 2), 0xFFFFFFu);

    Surface black(10, 10, 0x000000);
    // On black, XOR with green gives plain green. A corner drawn once by each of its two edges
    // would be black again, which is why all four corners are checked.
    DrawRectOutline(&black.dc, RECT{1, 1, 8, 8}, true, RGB(0, 255, 0), 0, PS_SOLID);
    image = black.Image();
    for (const QPoint p : {QPoint(1, 1), QPoint(8, 1), QPoint(8, 8), QPoint(1, 8), QPoint(5, 8)})
        EXPECT_EQ(At(image, p.x(), p.y()), 0x00FF00u) << p.x() << "," << p.y();
    DrawRectOutline(&black.dc, RECT{1, 1, 8, 8}, true, RGB(0, 255, 0), 0, PS_SOLID);
    image = black.Image();
    for (const QPoint p : {QPoint(1, 1), QPoint(8, 8), QPoint(5, 8)})
        EXPECT_EQ(At(image, p.x(), p.y()), 0u) << p.x() << "," << p.y();  // XOR twice restores
    // Outside the outline nothing changed, and a later drawing is not XOR-ed.
    CBrush red;
    red.CreateSolidBrush(RGB(255, 0, 0));
    // Filled twice on purpose: if the XOR mode were still on, the second fill would turn the area
    // black again.
    black.dc.FillRect(RECT{3, 3, 5, 5}, &red);
    black.dc.FillRect(RECT{3, 3, 5, 5}, &red);
    EXPECT_EQ(At(black.Image(), 4, 4), 0xFF0000u);
}

TEST_F(DrawingHelpers, GradientStripCopiesTheTableIntoEveryRow) {
    C_GradientStops stops;
    stops.Reset();
    C_Image strip;
    // The strip has one column for each of the 256 table entries, so column 0 shows the first
    // colour and column 255 the last.
    ASSERT_TRUE(RenderGradientStrip(strip, 6, stops, RGB(255, 0, 0), RGB(0, 0, 255)));
    int width = 0, height = 0;
    strip.GetSize(width, height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 6);
    ASSERT_TRUE(strip.Is24Bit());
    for (int y : {0, 5}) {
        const BYTE* first = strip.GetPixelAddress(0, y);
        EXPECT_EQ(first[2], 255);  // red at entry 0 (B, G, R)
        EXPECT_EQ(first[0], 0);
        const BYTE* last = strip.GetPixelAddress(255, y);
        EXPECT_EQ(last[0], 255);  // blue at entry 255
        EXPECT_EQ(last[2], 0);
        // 768 bytes are 256 pixels of 3 bytes. Row 5 is the real check, since row 0 is compared
        // with itself.
        EXPECT_EQ(std::memcmp(strip.GetPixelAddress(0, 0), strip.GetPixelAddress(0, y), 768), 0);
    }
    const BYTE* block = strip.GetBits();
    ASSERT_TRUE(RenderGradientStrip(strip, 6, stops, RGB(0, 255, 0), RGB(0, 0, 0)));
    // An unchanged address shows that the memory was reused; the green read next shows that the
    // pixels were still painted anew. The height of 2 after that no longer matches, so the strip
    // must change size.
    EXPECT_EQ(strip.GetBits(), block);  // already the right image: not made again
    EXPECT_EQ(strip.GetPixelAddress(0, 3)[1], 255);
    ASSERT_TRUE(RenderGradientStrip(strip, 2, stops, RGB(0, 255, 0), RGB(0, 0, 0)));
    strip.GetSize(width, height);
    EXPECT_EQ(height, 2);
    EXPECT_FALSE(RenderGradientStrip(strip, 0, stops, 0, 0));
}

TEST_F(DrawingHelpers, ColorToolButtonCentresIconAndSwatch) {
    QWidget button;
    button.resize(40, 40);
    CBitmap icon;
    // Larger than the 16 by 16 that gets drawn, so the column at x + 16 would turn green if the
    // icon were not cut off.
    icon.GetImage() = QImage(20, 20, QImage::Format_RGB32);
    icon.GetImage().fill(qRgb(0, 200, 0));
    for (const bool pressed : {false, true}) {
        Surface s(40, 40);
        // The item state stays 0 in both passes, so the shift by one pixel can come only from the
        // pressed argument.
        DRAWITEMSTRUCT item{ODT_BUTTON, 7, 0, ODA_DRAWENTIRE, 0, &button, &s.dc, RECT{0, 0, 40, 40}, 0};
        DrawColorToolButton(&item, &icon, pressed, RGB(10, 20, 250));
        const QImage& image = s.Image();
        const int p = pressed ? 1 : 0;
        // The icon takes rows 0 to 15 and the swatch rows 19 to 26, together 27 high. That gives
        // 12 across and, with the half dropped, 6 down; a pressed button has 13 and 7.
        const int x = 12 + p, y = 6 + p;  // (40 - 16) / 2, (40 - 27) / 2
        EXPECT_EQ(At(image, x, y), 0x00C800u) << pressed;
        EXPECT_EQ(At(image, x + 15, y + 15), 0x00C800u) << pressed;
        EXPECT_NE(At(image, x + 16, y + 8), 0x00C800u) << pressed;  // 16 wide only
        // The swatch is outlined in black: the points are the middle of its top edge, its right
        // edge and its bottom edge. Row 27 lies just below it and must not be black.
        EXPECT_EQ(At(image, x + 8, y + 19), 0u) << pressed;         // swatch outline
        EXPECT_EQ(At(image, x + 15, y + 23), 0u) << pressed;
        EXPECT_EQ(At(image, x + 8, y + 26), 0u) << pressed;
        EXPECT_EQ(At(image, x + 8, y + 23), 0x0A14FAu) << pressed;  // swatch inside
        EXPECT_NE(At(image, x + 8, y + 27), 0u) << pressed;
    }
}

TEST_F(DrawingHelpers, DropperButtonDrawsOnlyItsOwnRecord) {
    QWidget button;
    button.resize(30, 40);
    const std::unique_ptr<CBitmap> dropper = LoadSysColorBitmap(1047);
    ASSERT_NE(dropper, nullptr);
    struct Row {
        int id;
        bool pressed;
        bool drawn;
    };
    for (const Row& row : {Row{1438, false, true}, Row{1438, true, true}, Row{1418, false, false}}) {
        // This fill is neither black, white nor the swatch colour, so a pixel that still has it
        // was not painted.
        Surface s(30, 40, 0x123456);
        // The item always carries control 1438. The row with 1418 asks for another control, so the
        // helper must leave the surface alone.
        DRAWITEMSTRUCT item{ODT_BUTTON, 1438, 0, ODA_DRAWENTIRE, 0, &button, &s.dc, RECT{0, 0, 30, 40}, 0};
        DrawDropperButton(row.id, &item, dropper.get(), row.pressed, RGB(128, 128, 128));
        const QImage& image = s.Image();
        const int p = row.pressed ? 1 : 0;
        // The same layout as the tool button in a narrower control: 7 across and 6 down, and one
        // more each way when pressed.
        const int x = 7 + p, y = 6 + p;  // (30 - 16) / 2, (40 - 27) / 2
        if (!row.drawn) {
            EXPECT_EQ(At(image, x + 8, y + 23), 0x123456u) << row.id;
            continue;
        }
        EXPECT_EQ(At(image, x + 8, y + 23), 0x808080u) << row.pressed;  // the swatch
        EXPECT_EQ(At(image, x + 8, y + 19), 0u) << row.pressed;         // its outline
        EXPECT_NE(At(image, 0, 0), 0x123456u) << row.pressed;           // the face
    }
}

TEST_F(DrawingHelpers, FontSmoothingOffDrawsOnlyTextAndBackground) {
    // Counts the pixels that are neither black nor white. Smoothed letter edges give such greys,
    // while plain text on a white surface has none.
    auto greys = [](bool smooth) {
        const bool before = SetFontSmoothing(smooth);
        Surface s(60, 30);
        RECT box{0, 0, 60, 30};
        s.dc.DrawText("Wax", box, DT_SINGLELINE);
        int mixed = 0;
        const QImage& image = s.Image();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = At(image, x, y);
                mixed += (c != 0 && c != 0xFFFFFF);
            }
        }
        // The setting is global, so the value found at the start is put back before returning.
        SetFontSmoothing(before);
        return mixed;
    };
    // The call returns the former setting, so this line reads the default. Of the last two calls,
    // the first returns true and turns smoothing off, and the second returns false and leaves it
    // on for later tests.
    EXPECT_TRUE(SetFontSmoothing(true));  // on by default
    EXPECT_GT(greys(true), 0);
    EXPECT_EQ(greys(false), 0);
    EXPECT_TRUE(SetFontSmoothing(false));
    EXPECT_FALSE(SetFontSmoothing(true));
}

TEST_F(DrawingHelpers, ColorDialogCarriesTheCustomColours) {
    struct Case {
        bool accept;
        COLORREF expected;
    };
    // Both cases pick the same new colour; only accepting may hand it back, while a cancel keeps
    // the starting colour.
    for (const Case c : {Case{true, RGB(12, 34, 56)}, Case{false, RGB(200, 100, 50)}}) {
        COLORREF color = RGB(200, 100, 50);
        COLORREF custom[16] = {};
        custom[3] = RGB(1, 2, 3);
        QColor seen;
        QColor custom3;
        WhenModal([&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
            seen = dialog->currentColor();
            // Qt keeps custom colours for the whole process, not per dialog, so they are read
            // through the class while the dialog is open.
            custom3 = QColorDialog::customColor(3);
            QColorDialog::setCustomColor(5, QColor(9, 8, 7));  // the user adds one
            dialog->setCurrentColor(QColor(12, 34, 56));
            if (c.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(PickColorDialog(nullptr, color, custom), c.accept);
        EXPECT_EQ(seen, QColor(200, 100, 50));
        EXPECT_EQ(custom3, QColor(1, 2, 3));
        EXPECT_EQ(color, c.expected);
        // The colour added to slot 5 must reach the caller's array in both cases, even after a
        // cancel, and slot 3 must not change.
        EXPECT_EQ(custom[5], RGB(9, 8, 7));
        EXPECT_EQ(custom[3], RGB(1, 2, 3));
    }
}

TEST_F(DrawingHelpers, TrackMenuResourceReturnsTheChosenCommand) {
    // The first number of each entry is its nesting level: "Deep" at level 2 belongs to "More" at
    // level 1. Only the first top-level popup is shown, so "Other" under "Second" cannot be
    // reached.
    RegisterMenuResource(MenuResource{9001,
                                      {{0, MF_POPUP, 0, "&Edit"},
                                       {1, MF_STRING, 101, "&Copy"},
                                       {1, MF_SEPARATOR, 0, ""},
                                       {1, MF_GRAYED, 102, "Paste"},
                                       {1, MF_POPUP, 0, "More"},
                                       {2, MF_STRING, 103, "Deep"},
                                       {1, MF_STRING, 104, "&Last"},
                                       {0, MF_POPUP, 0, "Second"},
                                       {1, MF_STRING, 201, "Other"}}});
    RegisterMenuResource(MenuResource{9002, {{0, MF_STRING, 5, "No popup"}}});
    struct Case {
        std::vector<Qt::Key> keys;
        UINT command;
    };
    // Up with nothing selected wraps round to the last entry, which gives 104. In the last case
    // the second Down passes from Copy to More, Right opens its submenu with the first entry
    // selected, and Return gives 103.
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Return}, 101},
        {{Qt::Key_Escape}, 0},
        {{Qt::Key_Up, Qt::Key_Return}, 104},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
         103},  // over the separator and greyed item
    };
    QWidget owner;
    for (const Case& c : cases) {
        QPoint shownAt;
        WhenModal([&] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            shownAt = popup->pos();
            // The active popup is looked up again for each key, because Right opens a submenu that
            // has to receive the next one.
            for (Qt::Key key : c.keys)
                QTest::keyClick(QApplication::activePopupWidget(), key);
        });
        EXPECT_EQ(TrackMenuResource(9001, 30, 40, &owner), c.command);
        EXPECT_EQ(shownAt, QPoint(30, 40));
    }
    // A menu without a popup and an unknown id both give 0. Neither may open anything, as no step
    // is queued to close it.
    EXPECT_EQ(TrackMenuResource(9002, 0, 0, &owner), 0u);
    EXPECT_EQ(TrackMenuResource(9999, 0, 0, &owner), 0u);
}

TEST_F(DrawingHelpers, CursorPositionCountsOnlyOverTheWindowItself) {
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    auto* child = new QLabel("child", &window);
    child->setGeometry(150, 50, 40, 40);
    window.show();
    // The lookup goes by what is on the screen, so the window has to be shown first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        QPoint screen;
        bool inside;
        POINT local;
    };
    // The window starts at (100, 100), so (110, 120) is (10, 20) inside it. The child covers x
    // from 250 to 289 and y from 150 to 189 on the screen, so (260, 160) falls on it and does not
    // count for the window.
    const Case cases[] = {
        {{110, 120}, true, {10, 20}},
        {{260, 160}, false, {}},  // over the child
        {{20, 20}, false, {}},    // outside
    };
    for (const Case& c : cases) {
        QCursor::setPos(c.screen);
        // The start value shows that the point is left unchanged when the call returns false.
        POINT p{-1, -1};
        EXPECT_EQ(GetCursorPosIn(&window, &p), c.inside) << c.screen.x();
        if (c.inside) {
            EXPECT_EQ(p.x, c.local.x);
            EXPECT_EQ(p.y, c.local.y);
            // The point is optional: a caller may ask only whether the cursor is there.
            EXPECT_TRUE(GetCursorPosIn(&window, nullptr));
        } else {
            EXPECT_EQ(p.x, -1);
        }
    }
}

TEST_F(DrawingHelpers, CollapseDialogEndsAtTheControl) {
    QWidget dialog;
    dialog.setGeometry(50, 60, 200, 300);
    auto* group = new QWidget(&dialog);
    group->setGeometry(0, 100, 200, 150);
    auto* control = new QLabel("more", group);
    // The control sits inside the group, not directly in the dialog, so the search must go below
    // the first level and the group's offset must be added.
    SetDlgCtrlID(control, 1500);
    control->setGeometry(10, 20, 50, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint at = dialog.pos();
    CollapseDialogAt(&dialog, 1499);  // no such control
    // An unknown id has to leave the height as it was.
    EXPECT_EQ(dialog.height(), 300);
    CollapseDialogAt(&dialog, 1500);
    // The window's outer edge (its frame included) ends where the control begins.
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(frame.top() + frame.height(), control->mapToGlobal(QPoint(0, 0)).y());
    // The control begins at 60 + 100 + 20 = 180 on the screen, so a frameless dialog that starts
    // at 60 is cut from 300 to 120 high. Its width and position must not change.
    EXPECT_EQ(control->mapToGlobal(QPoint(0, 0)).y(), 60 + 100 + 20);
    EXPECT_EQ(dialog.width(), 200);
    EXPECT_EQ(dialog.pos(), at);
}

TEST_F(DrawingHelpers, CompactPathTextKeepsTheEndOfThePath) {
    CFont* font = GetDefaultFont();
    ASSERT_NE(font, nullptr);
    const int fileWidth = font->GetTextWidth("/photo_2026.jpg");
    const int dotsWidth = font->GetTextWidth("...");
    struct Case {
        std::string path;
        int room;
        std::string expectedStart;  // empty: unchanged
        std::string expectedEnd;
    };
    const std::string longPath = "/home/someone/pictures/holidays/photo_2026.jpg";
    // The widths are measured with the font in use, so the cases hold for any font. The second has
    // room for the name, the dots and "/home"; the third is 4 pixels short of the name and the
    // dots, so the name itself must be cut.
    const Case cases[] = {
        {"/short/a.jpg", 400, "", ""},
        {longPath, fileWidth + dotsWidth + font->GetTextWidth("/home"), "/home", ".../photo_2026.jpg"},
        {longPath, fileWidth + dotsWidth - 4, "...", ".jpg"},  // the name itself loses its front
    };
    for (const Case& c : cases) {
        std::string text = c.path;
        RECT rect{5, 5, 5 + c.room, 30};
        CompactPathText(text, nullptr, font, nullptr, &rect);
        if (c.expectedStart.empty()) {
            EXPECT_EQ(text, c.path);
        } else {
            // A search from the back that may start only at 0 finds the text only at the very
            // front.
            EXPECT_EQ(text.rfind(c.expectedStart, 0), 0u) << text;
            EXPECT_EQ(text.substr(text.size() - c.expectedEnd.size()), c.expectedEnd) << text;
            EXPECT_NE(text.find("..."), std::string::npos);
        }
        EXPECT_EQ(rect.left, 5);
        // The rectangle keeps its left edge and shrinks to the width of the text, also for the
        // short path that was not changed.
        EXPECT_EQ(rect.right - rect.left, font->GetTextWidth(text)) << text;
        EXPECT_LE(rect.right - rect.left, c.room) << text;
    }
    // Without a rectangle the window's client area is the room.
    QWidget window;
    // Just the dots and the file name with two pixels to spare, so nothing of the folders can
    // stay.
    window.resize(fileWidth + dotsWidth + 2, 20);
    std::string text = longPath;
    CompactPathText(text, &window, font, nullptr, nullptr);
    EXPECT_EQ(text, ".../photo_2026.jpg");
}

TEST_F(DrawingHelpers, CtrlAndShiftFollowTheKeyboard) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No real key is pressed; the helpers must follow the events sent to the window.
    QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(IsCtrlKeyDown());
    EXPECT_FALSE(IsShiftKeyDown());
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(IsShiftKeyDown());
    // Ctrl goes up while Shift is still held, so the two keys have to be followed separately.
    QTest::keyRelease(&window, Qt::Key_Control, Qt::ShiftModifier);
    EXPECT_FALSE(IsCtrlKeyDown());
    QTest::keyRelease(&window, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(IsShiftKeyDown());
}

TEST_F(DrawingHelpers, CursorResourcesHaveTheirHotSpots) {
    for (const UINT id : {IDC_COLOR_DROPPER, IDC_PREVIEW_HAND, IDC_MOVE_ARROWS}) {
        QPoint hot;
        // The picture and its hot spot come from the resource itself, so the cursor is checked
        // against its source and not against fixed numbers.
        const QImage picture = CursorResourceImage(id, &hot);
        const std::unique_ptr<QCursor> cursor = LoadCursorResource(id);
        ASSERT_NE(cursor, nullptr) << id;
        EXPECT_EQ(cursor->hotSpot(), hot) << id;
        EXPECT_EQ(cursor->pixmap().size(), QSize(32, 32)) << id;
        EXPECT_EQ(qAlpha(picture.pixel(hot)), 255) << id;  // the hot spot is on the shape
    }
    // An id without a cursor gives null, so a caller has to test the result before using it.
    EXPECT_EQ(LoadCursorResource(1260), nullptr);
}

}  // namespace

}  // namespace drawing_helpers_test
