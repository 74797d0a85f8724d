// The image view's commands in the program's own image windows: the window's
// keys reach the view and the main frame, Crop Now! and Restart act on the
// active view's Simple Crop rectangle, the frame's layer operations reach the
// view, the paste entries follow what the clipboard holds, and Image > Print
// Areas reaches the frame's dialog.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "app/tests/ImageWindowTestSupport.h"
#include "app/ui/PrintAreasDlg.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "jobs/CalendarRenderer.h"
#include "jobs/ui/CalendarDlg.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

namespace {

using apptest::ImageFrameTest;

class ImageViewCommandsApp : public ImageFrameTest {
protected:
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(frame.get(), true);
        return ui.m_bEnabled;
    }
    void Press(CKZRView* view, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        view->setFocus();
        QTest::keyClick(view, key, modifiers);
        fw::Settle();
    }
};

TEST_F(ImageViewCommandsApp, TheWindowsKeysReachTheViewAndTheFrame) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->GetAccelerators().IsEmpty());

    // A view command: the rulers, which become the frame's default.
    const BOOL rulers = view->GetRulersShown();
    Press(view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(view->GetRulersShown(), rulers);
    EXPECT_EQ(frame->GetViewRulers(), view->GetRulersShown());
    // A frame command named in the image window's menu: View > Center.
    const int centre = frame->GetCenterDisplay();
    Press(view, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(frame->GetCenterDisplay(), centre);
}

TEST_F(ImageViewCommandsApp, TypingInAnEditOfTheFrameKeepsTheKeysItTypes) {
    CKZRView* view = PasteAsNewWindow(20, 10, Qt::gray);
    ASSERT_NE(view, nullptr);
    C_LayeredImage& image = *view->GetLayeredImage();
    ASSERT_TRUE(frame->RouteCommand(907));  // Select All
    ASSERT_EQ(image.GetSelectionState(), 1);
    image.ClearUndo();
    // An edit of a bar, as the Draw Options bar holds them.
    auto* edit = new QLineEdit(frame.get());
    edit->show();
    edit->setFocus();
    fw::Settle();
    // Shift+N is Select None, Space Animate, Delete Edit > Clear: typed
    // here they are text and editing keys.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_N, QStringLiteral("N"), Qt::ShiftModifier);
    QTest::keyClicks(edit, "O 12");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    fw::Settle();
    EXPECT_EQ(edit->text().toStdString(), "O 12");
    EXPECT_EQ(image.GetSelectionState(), 1);
    EXPECT_FALSE(image.CanUndo());
    // Keys an edit does not use still reach the image window's commands.
    const BOOL rulers = view->GetRulersShown();
    QTest::keyClick(edit, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    fw::Settle();
    EXPECT_NE(view->GetRulersShown(), rulers);
    delete edit;
}

TEST_F(ImageViewCommandsApp, CropNowAndRestartActOnTheActiveViewsRectangle) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    C_LayeredImage& image = *view->GetLayeredImage();
    EXPECT_FALSE(Enabled(2611));
    EXPECT_FALSE(Enabled(2614));

    image.GetCropRect() = RECT{5, 5, 25, 15};
    image.SetHasCropRect(TRUE);
    EXPECT_TRUE(Enabled(2611));
    EXPECT_TRUE(Enabled(2614));
    ASSERT_TRUE(frame->RouteCommand(2614));
    EXPECT_FALSE(image.HasCropRect());
    EXPECT_EQ(image.GetCanvasSize().x, 40);
    EXPECT_FALSE(Enabled(2611));

    image.SetHasCropRect(TRUE);
    ASSERT_TRUE(frame->RouteCommand(2611));
    EXPECT_FALSE(image.HasCropRect());
    EXPECT_EQ(image.GetCanvasSize().x, 20);
    EXPECT_EQ(image.GetCanvasSize().y, 10);
}

TEST_F(ImageViewCommandsApp, TheFramesLayerOperationsReachTheImageView) {
    CKZRView* view = PasteAsNewWindow(20, 10, Qt::gray);
    ASSERT_NE(view, nullptr);
    C_LayeredImage& image = *view->GetLayeredImage();
    EXPECT_FALSE(frame->HasSeveralLayers());
    EXPECT_FALSE(frame->DeleteLayer());
    EXPECT_FALSE(frame->CanLayerFromSelection());
    EXPECT_FALSE(frame->LayerFromSelection());
    EXPECT_TRUE(frame->CloneLayer());
    EXPECT_EQ(image.GetLayerCount(), 2);
    EXPECT_TRUE(frame->HasSeveralLayers());
    EXPECT_TRUE(frame->DeleteLayer());
    EXPECT_EQ(image.GetLayerCount(), 1);
}

TEST_F(ImageViewCommandsApp, PasteEntriesFollowTheClipboardAndCtrlLPastesALayer) {
    CKZRView* view = PasteAsNewWindow(20, 10, Qt::gray);
    ASSERT_NE(view, nullptr);
    QGuiApplication::clipboard()->clear();
    fw::Settle();
    for (UINT id : {581u, 582u, 583u})
        EXPECT_FALSE(Enabled(id)) << id;

    QImage picture(4, 3, QImage::Format_RGB888);
    picture.fill(QColor(250, 5, 5));
    QGuiApplication::clipboard()->setImage(picture);
    fw::Settle();
    for (UINT id : {581u, 582u, 583u})
        EXPECT_TRUE(Enabled(id)) << id;
    Press(view, Qt::Key_L, Qt::ControlModifier);
    C_LayeredImage& image = *view->GetLayeredImage();
    ASSERT_EQ(image.GetLayerCount(), 2);
    EXPECT_EQ(image.GetActiveLayerIndex(), 1);
    // The picture lies centred on the canvas in the new layer.
    C_ImageLayer* layer = image.GetActiveLayer();
    const POINT position = layer->GetPosition();
    const BYTE* pixel = layer->GetImage()->GetPixelAddress(9 - position.x, 4 - position.y);
    EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), RGB(250, 5, 5));
}

// Image > Print Areas (33484) goes from the view to the document, which asks
// the frame for the Manage Print Areas dialog; the deletion made there is
// one undo step of the document.
TEST_F(ImageViewCommandsApp, PrintAreasOpensTheManagePrintAreasDialogOverTheDocument) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    C_LayeredImage& image = *view->GetLayeredImage();
    image.GetPrintAreas().Add(new C_PrintArea{"Card", {{1, 1}, {10, 1}, {10, 10}, {1, 10}}, 40, 30});
    image.GetPrintAreas().Add(new C_PrintArea{"Poster", {{5, 5}, {30, 5}, {30, 20}, {5, 20}}, 40, 30});
    image.SelectPrintArea(0);
    image.ClearUndo();
    EXPECT_TRUE(Enabled(ID_IMAGE_PRINT_AREAS));
    std::vector<std::string> entries;
    fw::WhenModal([&entries](QWidget* modal) {
        auto* dialog = dynamic_cast<PrintAreasDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* list = FindDlgItem<QListWidget>(dialog, IDC_PRINT_AREA_LIST);
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(list->item(i)->text().toStdString());
        fw::Click(dialog, IDC_PRINT_AREA_DELETE);
        fw::Click(dialog, IDOK);
    });
    ASSERT_TRUE(frame->RouteCommand(ID_IMAGE_PRINT_AREAS));
    EXPECT_EQ(entries, (std::vector<std::string>{"All Image", "Card", "Poster"}));
    ASSERT_EQ(image.GetPrintAreas().GetCount(), 1);
    EXPECT_EQ(image.GetPrintAreas().GetAt(0)->name, "Poster");
    EXPECT_EQ(image.GetSelectedPrintArea(), 0);
    ASSERT_TRUE(image.CanUndo());
    EXPECT_EQ(image.GetUndoManager().GetCurrentRecord()->m_label, "List of print areas changed");
}

// Image > Effects > Calendar through the frame's dialog: May 2010 chosen in
// the dialog floats over the picture as RenderCalendar draws it with the
// record OK saved, one undo step that Edit > Undo takes away.
TEST_F(ImageViewCommandsApp, TheCalendarFloatsOverThePictureAndUndoTakesItAway) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    C_LayeredImage& image = *view->GetLayeredImage();
    image.ClearUndo();
    C_Image before;
    ASSERT_TRUE(before.Copy(image.GetActiveLayer()->GetImage()));
    EXPECT_TRUE(Enabled(ID_CALENDAR));
    bool shown = false;
    fw::WhenModal([&shown](QWidget* modal) {
        auto* dialog = dynamic_cast<C_CalendarDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        auto* year = dialog->GetDlgItem(IDC_CAL_YEAR);
        year->setFocus();
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(year, "2010");
        QTest::keyClick(year, Qt::Key_Tab);
        auto* month = dialog->GetDlgItem<QComboBox>(IDC_CAL_MONTH);
        month->setFocus();
        QTest::keyClick(month, Qt::Key_Home);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(month, Qt::Key_Down);
        fw::Click(dialog, IDOK);
    });
    ASSERT_TRUE(frame->RouteCommand(ID_CALENDAR));
    ASSERT_TRUE(shown);
    ASSERT_EQ(image.GetSelectionState(), 2);

    CalendarSettings saved;
    saved.Load();
    EXPECT_EQ(saved.year, 2010);
    EXPECT_EQ(saved.month, 5);
    CalendarRenderer renderer;
    CalendarSettings::Apply(renderer.GetSettings(), saved);
    C_Image pixels, mask;
    ASSERT_TRUE(RenderCalendar(renderer, pixels, mask));
    const C_Image& floating = image.GetSavedSelection();
    const C_Image& floatingMask = image.GetSelectionMask();
    int w = 0, h = 0, gw = 0, gh = 0;
    pixels.GetSize(w, h);
    floating.GetSize(gw, gh);
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    floatingMask.GetSize(gw, gh);
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    int differences = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differences += floating.GetPixelColor(x, y) != pixels.GetPixelColor(x, y) ||
                           floatingMask.GetPixelIndex(x, y) != mask.GetPixelIndex(x, y);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(image.GetSelectionOffset().x, 0);
    EXPECT_EQ(image.GetSelectionOffset().y, 0);

    ASSERT_TRUE(image.CanUndo());
    ASSERT_TRUE(frame->RouteCommand(ID_UNDO_STEP));  // Edit > Undo
    EXPECT_EQ(image.GetSelectionState(), 0);
    const C_Image* layer = image.GetActiveLayer()->GetImage();
    before.GetSize(w, h);
    differences = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differences += layer->GetPixelColor(x, y) != before.GetPixelColor(x, y);
    EXPECT_EQ(differences, 0);
}

}  // namespace
