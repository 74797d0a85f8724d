// Colours and painting as a fresh start gives them, through real events on
// the program's own windows: the Colors bar follows the active image, its
// field and the Color Dropper set the drawing colours, a double click edits
// an entry of a palette image, and the painting tools paint with the brush of
// their slot in the chosen colour.
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "app/ColorBar.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "paint/BrushSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBar.h"

namespace colour_and_paint_app_test {

namespace {

namespace fs = std::filesystem;
using apptest::ImageFrameTest;

constexpr int kField = 827;
constexpr int kToolDropper = 353;

COLORREF PixelAt(QWidget* widget, QPoint point) {
    const QImage picture = widget->grab().toImage();
    const QRgb pixel = picture.pixel(point);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

int Distance(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

class ColourAndPaintApp : public ImageFrameTest {
protected:
    void SetUp() override {
        // The stores live in the test's own data folder.
        fs::create_directories(env.Root() / "data" / "quorvista");
        ImageFrameTest::SetUp();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // The view's client point that shows an image point (zoom 1:1).
    static QPoint ClientOf(CKZRView* view, POINT image) {
        POINT origin{0, 0};
        view->ClientToImage(origin, FALSE);
        return QPoint(image.x - origin.x, image.y - origin.y);
    }
    // A left-button press at a client point with the pointer there.
    static void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::mousePress(widget, button, Qt::NoModifier, at);
    }
    static void Release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::mouseRelease(widget, button, Qt::NoModifier, at);
    }
    QWidget* Field() const { return frame->GetColorBar()->GetItem(kField); }
    // A left click in the colour field; the foreground colour it chose.
    COLORREF PickInField(QPoint at) {
        QWidget* field = Field();
        QTest::mouseMove(field, at);
        QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, at);
        return frame->GetForegroundColor();
    }
    static C_Image* LayerImage(CKZRView* view) { return view->GetLayeredImage()->GetActiveLayerImage(); }
};

// A new window hands the bar its image: the field shows the spectrum and a
// click there sets the foreground colour, which the bar's swatch shows.
TEST_F(ColourAndPaintApp, TheColorsBarShowsTheActiveImageAndAClickSetsTheForeground) {
    ColorBar* bar = frame->GetColorBar();
    ASSERT_NE(bar, nullptr);
    const COLORREF face = PixelAt(Field(), QPoint(30, 30));
    EXPECT_EQ(frame->GetForegroundColor(), RGB(255, 255, 255));  // the stored default

    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(bar->image, frame->GetActivePaintImage());
    EXPECT_EQ(bar->paletteCount, 0);
    EXPECT_NE(PixelAt(Field(), QPoint(30, 30)), face);

    const QPoint at(Field()->width() / 4, Field()->height() / 3);
    const COLORREF chosen = PickInField(at);
    EXPECT_NE(chosen, RGB(255, 255, 255));
    EXPECT_EQ(chosen, PixelAt(Field(), at));
    EXPECT_EQ(LayerImage(view)->GetForegroundColor(), chosen);
    QWidget* swatch = bar->GetItem(642);
    EXPECT_EQ(PixelAt(swatch, swatch->rect().center()), chosen);

    // A second window takes the drawing colours along; closing both empties the bar.
    CKZRView* second = PasteAsNewWindow(20, 20, Qt::yellow);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bar->image, LayerImage(second));
    EXPECT_EQ(LayerImage(second)->GetForegroundColor(), chosen);
    app.CloseAllDocuments();
    fw::Settle();
    EXPECT_EQ(bar->image, nullptr);
    EXPECT_EQ(frame->GetForegroundColor(), chosen);
    EXPECT_EQ(PixelAt(Field(), QPoint(30, 30)), face);
}

// The Color Dropper on the image: the left button takes the foreground, the
// right button the background.
TEST_F(ColourAndPaintApp, TheColorDropperSetsTheDrawingColoursFromTheImage) {
    CKZRView* view = PasteAsNewWindow(40, 30, QColor(200, 40, 10));
    ASSERT_NE(view, nullptr);
    ClickTool(kToolDropper);
    const QPoint at = ClientOf(view, POINT{10, 10});
    Press(view, at);
    Release(view, at);
    EXPECT_EQ(frame->GetForegroundColor(), RGB(200, 40, 10));
    EXPECT_NE(frame->GetBackgroundColor(), RGB(200, 40, 10));
    Press(view, at, Qt::RightButton);
    Release(view, at, Qt::RightButton);
    EXPECT_EQ(frame->GetBackgroundColor(), RGB(200, 40, 10));
    // After the release moving over the image picks nothing more.
    ASSERT_TRUE(frame->GetColorBar()->pickTarget == -1);
}

// A double click on a cell of a palette image offers its colour in the colour
// dialog; OK changes that entry of the image.
TEST_F(ColourAndPaintApp, ADoubleClickInTheFieldEditsAPaletteEntry) {
    QImage picture(16, 16, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table.push_back(qRgb(10 * i, 200 - 10 * i, 7 * i));
    picture.setColorTable(table);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, static_cast<uint>(x));
    const fs::path path = env.Root() / "tmp" / "sixteen.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
    ASSERT_NE(images->OpenDocumentFile(path.string()), nullptr);
    fw::Settle();
    CKZRView* view = frame->GetActiveImageView();
    ASSERT_NE(view, nullptr);
    C_Image* image = LayerImage(view);
    ASSERT_FALSE(image->Is24Bit());
    ColorBar* bar = frame->GetColorBar();
    ASSERT_EQ(bar->image, image);
    ASSERT_EQ(bar->paletteCount, image->GetColorCount());

    // Entry 11: column 3 of the second row.
    const QPoint cell(3 * bar->cellWidth + bar->cellWidth / 2, bar->cellHeight + bar->cellHeight / 2);
    QCursor::setPos(Field()->mapToGlobal(cell));
    QTest::mouseMove(Field(), cell);
    COLORREF offered = 0;
    fw::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const QColor current = dialog->currentColor();
        offered = RGB(current.red(), current.green(), current.blue());
        dialog->setCurrentColor(QColor(1, 2, 250));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // A double click as the window system gives it: a click, then the double click.
    QTest::mouseClick(Field(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(Field(), Qt::LeftButton, Qt::NoModifier, cell);
    fw::Settle();
    EXPECT_EQ(offered, RGB(110, 90, 77));
    EXPECT_EQ(image->GetPaletteColor(11), RGB(1, 2, 250));
    EXPECT_EQ(image->GetPaletteColor(10), RGB(100, 100, 70));
    EXPECT_EQ(PixelAt(Field(), cell), RGB(1, 2, 250));
    // The first press had made entry 11 the foreground: it follows the edit.
    EXPECT_EQ(frame->GetForegroundColor(), RGB(1, 2, 250));
}

// At start the frame has its brush set: the 22 built-in brushes, each
// painting tool taking its slot's brush.
TEST_F(ColourAndPaintApp, EachPaintingToolTakesTheBrushOfItsSlot) {
    C_BrushSet* set = frame->GetBrushSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetCount(), 22);
    struct Row {
        int tool, brush;
    };
    for (const Row& row :
         {Row{kToolPencil, 0}, Row{kToolPaintBrush, 8}, Row{kToolAirbrush, 12}, Row{kToolCloneBrush, 10}}) {
        SCOPED_TRACE(row.tool);
        ClickTool(row.tool);
        EXPECT_EQ(frame->GetCurrentBrush(), set->GetBrushAt(row.brush));
    }
}

// The frame reads its brush set from "Quorvist.kzb" in the store folder; a
// file it cannot read gives the built-in set and is kept aside as ".bak"
// before the set is saved back when the frame goes.
TEST_F(MainFrameFixture, TheBrushSetComesFromTheStoreFileOrTheBuiltInBrushes) {
    const fs::path folder = env_.Root() / "data" / "quorvista";
    fs::create_directories(folder);
    const fs::path file = folder / kBrushStoreFileName;
    struct Row {
        bool damaged;
        int count, paintBrush;
    };
    for (const Row& row : {Row{false, 3, 2}, Row{true, 22, 8}}) {
        SCOPED_TRACE(row.damaged);
        C_BrushSet written;
        for (int diameter : {5, 9, 21}) {
            auto brush = std::make_unique<C_BrushDefinition>();
            brush->SetShape(diameter, 100, 1, 25, 0, 100, 100);
            written.Append(std::move(brush));
        }
        written.m_toolSlots = {0, 0, 2, 0, 1, 0};
        ASSERT_TRUE(written.SaveBrushFile(file));
        if (row.damaged)
            fs::resize_file(file, 30);
        fs::remove(folder / (std::string(kBrushStoreFileName) + ".bak"));
        {
            CMainFrame* frame = LoadedFrame();
            C_BrushSet* set = frame->GetBrushSet();
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetCount(), row.count);
            frame->SelectTool(kToolPaintBrush);
            ASSERT_NE(frame->GetCurrentBrush(), nullptr);
            EXPECT_EQ(frame->GetCurrentBrush(), set->GetBrushAt(row.paintBrush));
            Close(frame);
            frames_.clear();
        }
        C_BrushSet saved;
        ASSERT_TRUE(saved.LoadBrushFile(file, false));
        EXPECT_EQ(saved.GetCount(), row.count);
        const fs::path kept = folder / (std::string(kBrushStoreFileName) + ".bak");
        EXPECT_EQ(fs::exists(kept), row.damaged);
        if (row.damaged)
            EXPECT_EQ(fs::file_size(kept), 30u);
    }
}

// Paint Brush, Pencil and Airbrush strokes by real mouse events paint the
// chosen colour in a band as wide as the brush.
TEST_F(ColourAndPaintApp, PaintingToolsPaintTheChosenColourAsWideAsTheBrush) {
    for (int tool : {kToolPaintBrush, kToolPencil, kToolAirbrush}) {
        SCOPED_TRACE(tool);
        CKZRView* view = PasteAsNewWindow(80, 60, Qt::white);
        ASSERT_NE(view, nullptr);
        const COLORREF chosen = PickInField(QPoint(Field()->width() / 4, Field()->height() / 2));
        ASSERT_GT(Distance(chosen, RGB(255, 255, 255)), 60);
        ClickTool(tool);
        const int size = frame->GetBrushSize();
        ASSERT_NE(frame->GetCurrentBrush(), nullptr);

        const int row = 30;
        Press(view, ClientOf(view, POINT{10, row}));
        for (int x = 14; x <= 70; x += 4) {
            const QPoint at = ClientOf(view, POINT{x, row});
            QCursor::setPos(view->mapToGlobal(at));
            QTest::mouseMove(view, at);
        }
        Release(view, ClientOf(view, POINT{70, row}));
        fw::Settle();

        // The strongest pixel is the chosen colour laid over white at the
        // tool's opacity (the Airbrush starts at 50 %); every painted pixel
        // lies between white and it.
        const int opacity = frame->GetToolOptions().opacity;
        auto over = [opacity](BYTE value) { return 255 - (255 - value) * opacity / 100; };
        const COLORREF full = RGB(over(GetRValue(chosen)), over(GetGValue(chosen)), over(GetBValue(chosen)));
        C_Image* image = LayerImage(view);
        int top = 60, bottom = -1, strongest = 0;
        COLORREF strongestPixel = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                const COLORREF pixel = image->GetPixelColor(x, y);
                if (pixel == RGB(255, 255, 255))
                    continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                EXPECT_LE(Distance(pixel, RGB(255, 255, 255)), Distance(full, RGB(255, 255, 255)) + 2)
                    << x << "," << y;
                if (Distance(pixel, RGB(255, 255, 255)) > strongest) {
                    strongest = Distance(pixel, RGB(255, 255, 255));
                    strongestPixel = pixel;
                }
            }
        }
        ASSERT_GE(bottom, top) << "nothing painted";
        EXPECT_LE(bottom - top + 1, size);
        EXPECT_GE(bottom - top + 1, std::min(size, 3) / 2 + 1);
        EXPECT_LE(top, row);
        EXPECT_GE(bottom, row);
        EXPECT_LE(Distance(strongestPixel, full), 3);
    }
}

// The Line and Shape tools start with "Object" off, so they draw pixels.
TEST_F(ColourAndPaintApp, LineAndShapeStartWithObjectOff) {
    for (int tool : {kToolLine, kToolShape}) {
        SCOPED_TRACE(tool);
        ClickTool(tool);
        auto* object = FindDlgItem<QAbstractButton>(frame->GetDrawOptionsBar(), 2567);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->isChecked());
        EXPECT_EQ(frame->GetCreateAsObject(), 0);
    }
}

}  // namespace

}  // namespace colour_and_paint_app_test
