// The frame's grid, path, modal-edit and exit commands and the tips of the
// colour bar's style buttons, through real keys, clicks and help events on
// the frame's own bars, with a stand-in image window where a view is needed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ColorBar.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "app/tests/OpenTestImageWindow.h"
#include "colour/ui/TextToolHost.h"
#include "image/Image.h"
#include "paint/ImageLibrary.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/ids/ScreenSaverIds.h"
#include "view/ImageViewHost.h"

namespace {

using apptest::Choose;
using apptest::TypeAndLeave;

class FrameCommands : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes_.push_back(call);
            return IDOK;
        });
        frame_ = ShownMainFrame();
        ASSERT_TRUE(frame_->isActiveWindow());
    }
    void TearDown() override {
        app_.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        SetMessageBoxResponder(nullptr);
        MainFrameFixture::TearDown();
    }
    // An image window of the stand-ins, active in the frame.
    TestImageView* OpenImageWindow() { return OpenTestImageWindow(app_, frame_); }
    template <typename T>
    T* BarControl(int id) {
        CToolBar* bar = frame_->GetDrawOptionsBar();
        T* control = bar ? FindDlgItem<T>(bar, id) : nullptr;
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    CMainFrame::GridSettings Grid() const {
        CMainFrame::GridSettings record;
        frame_->GetGridSettings(record);
        return record;
    }
    QToolButton* DrawButton(int tool) const {
        CToolBar* draw = frame_->GetDrawToolBar();
        const int index = draw ? draw->CommandToIndex(static_cast<UINT>(tool)) : -1;
        return index >= 0 ? draw->GetButton(index) : nullptr;
    }
    // The tip Qt shows after a help event on the colour bar's button.
    std::string TipOf(int id) {
        QWidget* button = frame_->GetColorBar()->GetItem(id);
        EXPECT_NE(button, nullptr) << id;
        if (!button)
            return {};
        QToolTip::hideText();
        const QPoint at = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QCoreApplication::sendEvent(button, &help);
        return QToolTip::text().toStdString();
    }

    struct AppFirst {
        AppFirst() { TestApp(); }
    } appFirst_;
    CQuorvistApp app_;
    CMainFrame* frame_ = nullptr;
    std::vector<MessageBoxCall> boxes_;
};

}  // namespace

// A modal box of the frame stops the active image view's marquee while it is
// open and starts it again afterwards; new pointer choices reach its cursor.
TEST_F(FrameCommands, PreferenceBoxesPauseTheActiveViewsMarquee) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    struct Row {
        UINT command;
        int button;
        std::vector<std::string> after;
    };
    const Row rows[] = {
        {ID_PREF_MOUSE_POINTERS, IDC_OK, {"marquee off", "marquee on", "cursor"}},
        {ID_PREF_MOUSE_POINTERS, IDC_CANCEL, {"marquee off", "marquee on"}},
        {ID_PREF_RECENT_FILES, IDC_CANCEL, {"marquee off", "marquee on"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        view->calls.clear();
        std::vector<std::string> whileOpen;
        apptest::WhenModal([&](QWidget* dialog) {
            whileOpen = view->calls;
            apptest::Click(dialog, row.button);
        });
        SendMessage(frame_, WM_COMMAND, row.command);
        EXPECT_EQ(whileOpen, (std::vector<std::string>{"marquee off"}));
        EXPECT_EQ(view->calls, row.after);
    }
}

// File > Preferences > Screen Saver opens the settings dialog over the frame
// with the marquee stopped, and starts it again when the dialog ends.
TEST_F(FrameCommands, ScreenSaverSettingsPauseTheActiveViewsMarquee) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> whileOpen;
    UINT dialogId = 0;
    apptest::WhenModal([&](QWidget* dialog) {
        whileOpen = view->calls;
        if (auto* shown = dynamic_cast<CDialog*>(dialog))
            dialogId = shown->GetTemplateId();
        apptest::Click(dialog, IDC_CANCEL);
    });
    view->calls.clear();
    SendMessage(frame_, WM_COMMAND, ID_PREF_SCREEN_SAVER);
    EXPECT_EQ(dialogId, IDD_SCREEN_SAVER_CONFIG);
    EXPECT_EQ(whileOpen, (std::vector<std::string>{"marquee off"}));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"marquee off", "marquee on"}));
}

// Typed spacings are held to the unit's range and the box shows what is kept;
// a unit change rewrites the box and lets the image view lay out its rulers.
TEST_F(FrameCommands, GridSpacingIsClampedPerUnitAndTheUnitReachesTheRulers) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    frame_->SelectTool(kToolGrid);
    QLineEdit* spacing = BarControl<QLineEdit>(927);
    QComboBox* unit = BarControl<QComboBox>(696);
    ASSERT_TRUE(spacing && unit);
    ASSERT_EQ(frame_->GetGridUnit(), 0);

    struct Row {
        const char* typed;
        const char* shown;
        int size;
    };
    for (const Row& row : {Row{"3", "8", 8}, Row{"150", "100", 100}, Row{"42", "42", 42}}) {
        TypeAndLeave(spacing, row.typed);
        EXPECT_EQ(spacing->text().toStdString(), row.shown) << row.typed;
        EXPECT_EQ(Grid().size, row.size) << row.typed;
    }

    view->calls.clear();
    Choose(unit, 1);
    EXPECT_EQ(frame_->GetGridUnit(), 1);
    EXPECT_EQ(spacing->text().toStdString(), "1.000");
    EXPECT_EQ(view->calls, std::vector<std::string>{"rulers"});

    struct RealRow {
        const char* typed;
        const char* shown;
        double size;
    };
    for (const RealRow& row : {RealRow{"0.001", "0.010", 0.01}, RealRow{"250", "100.000", 100.0},
                               RealRow{"nan", "0.010", 0.01}, RealRow{"2.5", "2.5", 2.5}}) {
        TypeAndLeave(spacing, row.typed);
        EXPECT_EQ(spacing->text().toStdString(), row.shown) << row.typed;
        EXPECT_DOUBLE_EQ(Grid().sizeInch, row.size) << row.typed;
    }
    // Centimetres keep their own spacing; the pixels and inches stay.
    Choose(unit, 2);
    EXPECT_EQ(spacing->text().toStdString(), "1.000");
    TypeAndLeave(spacing, "0");
    EXPECT_EQ(spacing->text().toStdString(), "0.010");
    EXPECT_DOUBLE_EQ(Grid().sizeCent, 0.01);
    EXPECT_DOUBLE_EQ(Grid().sizeInch, 2.5);
    EXPECT_EQ(Grid().size, 42);
    Choose(unit, 0);
    EXPECT_EQ(spacing->text().toStdString(), "42");
}

TEST_F(FrameCommands, PathToleranceAndContrastStepWithinTheirLimits) {
    frame_->SelectTool(kToolPath);
    PathToolSettings& path = frame_->GetSharedToolValues().path;
    struct ToleranceRow {
        double start;
        bool up;
        double after;
    };
    for (const ToleranceRow& row :
         {ToleranceRow{9.8, true, 10.0}, ToleranceRow{0.7, false, 0.5}, ToleranceRow{10.0, true, 10.0},
          ToleranceRow{3.0, false, 2.5}, ToleranceRow{0.5, false, 0.5}, ToleranceRow{2.0, true, 2.5}}) {
        path.freeTolerance = row.start;
        if (row.up)
            frame_->IncreaseFreePathTolerance();
        else
            frame_->DecreaseFreePathTolerance();
        EXPECT_DOUBLE_EQ(frame_->GetFreePathTolerance(), row.after)
            << row.start << (row.up ? " up" : " down");
    }
    struct ContrastRow {
        int start;
        bool up;
        int after;
    };
    for (const ContrastRow& row :
         {ContrastRow{5, false, 1}, ContrastRow{95, true, 100}, ContrastRow{50, true, 60},
          ContrastRow{1, false, 1}, ContrastRow{40, false, 30}}) {
        path.magContrast = row.start;
        if (row.up)
            frame_->IncreaseMagneticContrast();
        else
            frame_->DecreaseMagneticContrast();
        EXPECT_EQ(frame_->GetMagneticContrast(), row.after) << row.start << (row.up ? " up" : " down");
    }
}

// A refused close says why, with the warning icon; a tool dialog is brought
// to the front first.
TEST_F(FrameCommands, RefusedExitsExplainThemselves) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    struct Row {
        const char* why;
        std::function<void()> arrange;
        std::function<void()> restore;
        UINT text;
    };
    CDocument* document = view->GetDocument();
    const Row rows[] = {
        {"modal edit", [&] { MainFrameTestAccess::SetModalEdit(*frame_, document, true); },
         [&] { MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false); }, 2194},
        {"tool dialog", [&] { frame_->SetDialogOwnerView(view); },
         [&] { frame_->SetDialogOwnerView(nullptr); }, 2195},
        {"job", [&] { frame_->CountRunningJob(1); }, [&] { frame_->CountRunningJob(0); }, 2196},
    };
    for (const Row& row : rows) {
        boxes_.clear();
        view->calls.clear();
        row.arrange();
        Close(frame_);
        row.restore();
        EXPECT_TRUE(frame_->isVisible()) << row.why;
        ASSERT_EQ(boxes_.size(), 1u) << row.why;
        EXPECT_EQ(boxes_[0].stringId, row.text) << row.why;
        EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONWARNING) << row.why;
        EXPECT_FALSE(boxes_[0].text.empty()) << row.why;
        const bool raised =
            std::find(view->calls.begin(), view->calls.end(), "raise dialog") != view->calls.end();
        EXPECT_EQ(raised, row.text == 2195) << row.why;
    }
    // Any reason beyond the three known ones is running tasks.
    boxes_.clear();
    EXPECT_EQ(SendMessage(frame_, UM_EXIT_BLOCKED, 7, 0), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].stringId, 2196u);
}

TEST_F(FrameCommands, EndingAModalEditRestoresTheToolButtonsAndPalettes) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    C_MiniFloatWnd brushes;
    brushes.setAttribute(Qt::WA_ShowWithoutActivating);
    MainFrameTestAccess::SetPalettes(*frame_, {nullptr, &brushes, nullptr, nullptr, nullptr});
    MainFrameTestAccess::SetPalettePrefs(*frame_, {0, 1, 0, 0, 0});
    // A tool dialog's view hides the palettes; none shows them again.
    frame_->SetDialogOwnerView(view);
    EXPECT_FALSE(brushes.isVisible());
    frame_->SetDialogOwnerView(nullptr);
    EXPECT_TRUE(brushes.isVisible());
    brushes.hide();

    frame_->SelectTool(kToolFreeTransform);
    QToolButton* edit = DrawButton(kToolFreeTransform);
    QToolButton* pencil = DrawButton(kToolPencil);
    ASSERT_TRUE(edit && pencil);
    edit->setDown(true);
    MainFrameTestAccess::SetModalEditTools(*frame_, kToolPencil, kToolFreeTransform);
    MainFrameTestAccess::SetModalEdit(*frame_, view->GetDocument(), true);
    ASSERT_FALSE(frame_->IsIdle());

    frame_->EndModalSession();
    EXPECT_TRUE(frame_->IsIdle());
    EXPECT_EQ(frame_->GetModalEditView(), nullptr);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolPencil);
    EXPECT_FALSE(edit->isDown());
    EXPECT_TRUE(pencil->isDown());
    EXPECT_TRUE(brushes.isVisible());
    MainFrameTestAccess::SetPalettes(*frame_, {nullptr, nullptr, nullptr, nullptr, nullptr});
}

// A transform tool's button on the Draw bar is enabled over an image window
// and its click starts the edit there: the tool becomes current, the frame
// runs the modal edit of the view's document and hides the palettes. A view
// that refuses leaves the tool before current and its button pressed.
TEST_F(FrameCommands, TransformToolButtonsStartTheEditOnTheImageWindow) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    frame_->OnUpdateFrameUI();
    for (int tool : {kToolFreeTransform, kToolAdvancedCrop, kToolFreeDeform, kToolSimpleCrop}) {
        QToolButton* button = DrawButton(tool);
        ASSERT_NE(button, nullptr) << tool;
        EXPECT_TRUE(button->isEnabled()) << tool;
    }
    C_MiniFloatWnd brushes;
    brushes.setAttribute(Qt::WA_ShowWithoutActivating);
    MainFrameTestAccess::SetPalettes(*frame_, {nullptr, &brushes, nullptr, nullptr, nullptr});
    struct Row {
        int tool;
        BOOL begins;
    };
    for (Row row : {Row{kToolFreeDeform, FALSE}, Row{kToolFreeTransform, TRUE}}) {
        frame_->SelectTool(kToolPencil);
        brushes.show();
        view->beginModal = row.begins;
        view->calls.clear();
        QTest::mouseClick(DrawButton(row.tool), Qt::LeftButton);
        fw::Settle();
        EXPECT_EQ(view->calls.front(), "begin modal " + std::to_string(row.tool)) << row.tool;
        EXPECT_EQ(frame_->GetCurrentTool(), row.begins ? row.tool : kToolPencil) << row.tool;
        EXPECT_EQ(frame_->GetModalEditView(), row.begins ? view : nullptr) << row.tool;
        EXPECT_EQ(brushes.isVisible(), !row.begins) << row.tool;
        EXPECT_TRUE(DrawButton(row.begins ? row.tool : kToolPencil)->isDown()) << row.tool;
    }

    // While the edit runs, another start first has the edit's view finish it;
    // a cancelled finish keeps the edit and its document.
    for (BOOL finishes : {FALSE, TRUE}) {
        MainFrameTestAccess::SetModalEdit(*frame_, view->GetDocument(), false);
        view->finishModal = finishes;
        view->calls.clear();
        EXPECT_EQ(frame_->CanStartModalEdit(), finishes);
        EXPECT_EQ(view->calls, std::vector<std::string>{"finish modal"});
        EXPECT_EQ(frame_->GetModalEditView(), finishes ? nullptr : view);
    }
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
    MainFrameTestAccess::SetPalettes(*frame_, {nullptr, nullptr, nullptr, nullptr, nullptr});
}

// The modal edit's Apply, Undo all and Redo all buttons on the Draw Options
// bar reach the edit's view, as Enter does.
TEST_F(FrameCommands, ModalEditBarButtonsReachTheEditsView) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    frame_->SelectTool(kToolFreeTransform);
    MainFrameTestAccess::SetModalEdit(*frame_, view->GetDocument(), true);
    struct Row {
        int id;
        const char* call;
    };
    for (Row row : {Row{960, "undo all"}, Row{874, "redo all"}, Row{503, "apply modal"}}) {
        QAbstractButton* button = BarControl<QAbstractButton>(row.id);
        ASSERT_NE(button, nullptr) << row.id;
        view->calls.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(view->calls, std::vector<std::string>{row.call}) << row.id;
    }
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
}

// The Settings button of a modal edit goes to the edit's view; the eraser
// check sets the flag and the active image view hears of it.
TEST_F(FrameCommands, ModalEditSettingsAndEraserReachTheImageView) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    int notified = 0;
    SetMessageHandler(view, WM_USER, [&](WPARAM window, LPARAM message) {
        if (message == 0 && window == reinterpret_cast<WPARAM>(static_cast<QWidget*>(view)))
            ++notified;
        return LRESULT(0);
    });

    frame_->SelectTool(kToolFreeTransform);
    // The edit starts on the active image view, which then hears of the new tool.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"begin modal 302", "tool 302"}));
    view->calls.clear();
    QAbstractButton* settings = BarControl<QAbstractButton>(806);
    ASSERT_NE(settings, nullptr);
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_TRUE(view->calls.empty());  // no modal edit: nobody to ask
    MainFrameTestAccess::SetModalEdit(*frame_, view->GetDocument(), true);
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_EQ(view->calls, std::vector<std::string>{"tool settings"});
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);

    frame_->SelectTool(kToolPaintBrush);
    QAbstractButton* eraser = BarControl<QAbstractButton>(591);
    ASSERT_NE(eraser, nullptr);
    ASSERT_EQ(frame_->GetEraserMode(), 0);
    QTest::mouseClick(eraser, Qt::LeftButton);
    EXPECT_EQ(frame_->GetEraserMode(), 1);
    EXPECT_EQ(notified, 1);
    QTest::mouseClick(eraser, Qt::LeftButton);
    EXPECT_EQ(frame_->GetEraserMode(), 0);
    EXPECT_EQ(notified, 2);
}

TEST_F(FrameCommands, SwitchingTheDrawBarLinksTheToolVariableOnlyWhenFree) {
    int editorTool = kToolPencil;
    frame_->SelectTool(kToolZoom);
    frame_->SwitchDrawToolBar(558, &editorTool);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolPencil);
    EXPECT_NE(frame_->GetDrawToolBar()->CommandToIndex(kToolPencil), -1);
    frame_->SelectTool(kToolText);
    EXPECT_EQ(editorTool, kToolText);  // linked: it follows the current tool

    // Linked already: nothing is selected again.
    editorTool = kToolFill;
    frame_->SwitchDrawToolBar(558, &editorTool);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolText);

    int otherTool = kToolPaintBrush;
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    frame_->SetDialogOwnerView(view);
    frame_->SwitchDrawToolBar(558, &otherTool);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolText);
    frame_->SetDialogOwnerView(nullptr);
    MainFrameTestAccess::SetModalEdit(*frame_, view->GetDocument(), false);
    frame_->SwitchDrawToolBar(558, &otherTool);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolText);
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
    frame_->SwitchDrawToolBar(558, &otherTool);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolPaintBrush);
    frame_->SelectTool(kToolLine);
    EXPECT_EQ(otherTool, kToolLine);
    EXPECT_EQ(editorTool, kToolFill);  // no longer linked
}

// The View and File items that follow the frame's state: enabled while it is
// idle (the marquee also while a transform edit runs), checked by their
// settings, and Hide Tools named after what it will do.
TEST_F(FrameCommands, MenuItemsFollowTheFramesModes) {
    const auto update = [this](UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(ui.DoUpdate(frame_, true)) << id;
        return ui;
    };
    const UINT items[] = {980, 33846, 600, 1980, 971};
    EXPECT_FALSE(update(980).m_bEnabled);  // no image view
    // Without an Exif palette its item is neither offered nor ticked.
    MainFrameTestAccess::SetExifPalette(*frame_, nullptr);
    EXPECT_FALSE(update(33846).m_bEnabled);
    EXPECT_EQ(update(33846).m_nCheck, 0);
    C_MiniFloatWnd exif;
    MainFrameTestAccess::SetExifPalette(*frame_, &exif);
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    for (UINT id : items)
        EXPECT_TRUE(update(id).m_bEnabled) << id;

    frame_->SelectTool(kToolFreeTransform);
    MainFrameTestAccess::SetModalEdit(*frame_, view->GetDocument(), true);
    for (UINT id : items)
        EXPECT_EQ(update(id).m_bEnabled, id == 1980) << id << " during a modal edit";
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
    frame_->SelectTool(kToolPencil);
    frame_->SetDialogOwnerView(view);
    for (UINT id : items)
        EXPECT_FALSE(update(id).m_bEnabled) << id << " with a tool dialog";
    frame_->SetDialogOwnerView(nullptr);

    EXPECT_EQ(update(980).m_nCheck, frame_->GetShowUndoHistory() ? 1 : 0);
    EXPECT_EQ(update(33846).m_nCheck, frame_->GetViewExifPalette() ? 1 : 0);
    frame_->HideUndoPalettePref();
    frame_->HideExifPalettePref();
    EXPECT_EQ(update(980).m_nCheck, 0);
    EXPECT_EQ(update(33846).m_nCheck, 0);
    EXPECT_EQ(update(1980).m_nCheck, 1);
    SendMessage(frame_, WM_COMMAND, 1980);
    EXPECT_EQ(update(1980).m_nCheck, 0);
    SendMessage(frame_, WM_COMMAND, 1980);

    EXPECT_EQ(update(971).m_strText, "&Hide Tools\tCtrl+Shift+H");
    SendMessage(frame_, WM_COMMAND, 971);
    ASSERT_TRUE(frame_->AreToolsHidden());
    EXPECT_EQ(update(971).m_strText, "Undo &Hide\tCtrl+Shift+H");
    SendMessage(frame_, WM_COMMAND, 971);
    EXPECT_EQ(update(971).m_strText, "&Hide Tools\tCtrl+Shift+H");
    MainFrameTestAccess::SetExifPalette(*frame_, nullptr);
}

TEST_F(FrameCommands, TextToolTextIsKeptForTheView) {
    std::string text = "left over";
    frame_->GetTextToolText(text);
    EXPECT_EQ(text, "");
    frame_->SetTextToolText("Hello\r\nworld");
    frame_->GetTextToolText(text);
    EXPECT_EQ(text, "Hello\r\nworld");
}

// The "Add Text" dialog writes the text tool's text, settings and
// anti-aliasing into the frame, where the image views read them.
TEST_F(FrameCommands, TheAddTextDialogAndTheViewsShareTheFramesTextTool) {
    C_TextToolHost* dialogSide = GetTextToolHost();
    ASSERT_NE(dialogSide, nullptr);
    dialogSide->SetTextToolText("Hi there");
    TextToolSettings settings;
    settings.fontName = "Courier New";
    settings.size = 33;
    settings.bold = 1;
    settings.align = 2;
    dialogSide->SetTextSettings(settings);
    dialogSide->SetAntiAlias(1);

    std::string text;
    GetImageViewHost().GetTextToolText(text);
    EXPECT_EQ(text, "Hi there");
    TextToolSettings read;
    GetImageViewHost().GetTextSettings(read);
    EXPECT_EQ(read.fontName, "Courier New");
    EXPECT_EQ(read.size, 33);
    EXPECT_EQ(read.bold, 1);
    EXPECT_EQ(read.align, 2);
    EXPECT_EQ(GetImageViewHost().GetAntiAlias(), 1);
    EXPECT_EQ(dialogSide->GetAntiAlias(), 1);
    dialogSide->SetAntiAlias(0);
    EXPECT_EQ(frame_->GetAntiAlias(), 0);
}

// The tips name the style as it is when the tip shows.
TEST_F(FrameCommands, StyleButtonTipsNameTheCurrentStyles) {
    ASSERT_NE(frame_->GetColorBar(), nullptr);
    frame_->SetColorBarDrawingColors(RGB(12, 34, 56), RGB(200, 100, 0));
    C_FillStyle* styles = frame_->GetWorkingFillStyles();
    styles[0].kind = kFillColor;
    styles[1].kind = kFillColor;
    EXPECT_EQ(TipOf(2558), "RGB (12,34,56) [ foreground ]");
    EXPECT_EQ(TipOf(2559), "RGB (200,100,0) [ background ]");

    C_ImageLibrary* patterns = frame_->GetPatternLibrary();
    ASSERT_TRUE(patterns && patterns->GetCount() > 1);
    styles[1].kind = kFillPattern;
    styles[1].patternIndex = 1;
    EXPECT_EQ(TipOf(2559), patterns->GetName(1) + " [ pattern, background ]");

    int count = 0;
    int index = 0;
    const C_GradientModel* gradients = frame_->GetGradients(true, count, index);
    ASSERT_TRUE(gradients && count > 0);
    styles[0].kind = kFillLinearGradient;
    styles[0].gradientIndex = count - 1;
    EXPECT_EQ(TipOf(2558), std::string(gradients[count - 1].name) + " [ gradient, foreground ]");

    C_ImageLibrary* textures = frame_->GetTextureLibrary();
    ASSERT_TRUE(textures && textures->GetCount() > 1);
    styles[0].textureIndex = 1;
    styles[1].textureIndex = -1;  // switched off
    EXPECT_EQ(TipOf(2561), textures->GetName(1) + " [ foreground ]");
    EXPECT_EQ(TipOf(2562), textures->GetName(0) + " [ background ]");
}

// A click on a style button's arrow zone opens its pop-up for that side.
TEST_F(FrameCommands, TheArrowZoneOfAStyleButtonOpensItsPopup) {
    ColorBar* bar = frame_->GetColorBar();
    ASSERT_NE(bar, nullptr);
    QWidget* background = bar->GetItem(2559);
    ASSERT_NE(background, nullptr);
    // The buttons are drawn, with their arrow zones, while the bar shows an image.
    C_Image image;
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    frame_->SetColorBarImage(&image);
    background->repaint();
    C_FillStyle* styles = frame_->GetWorkingFillStyles();
    styles[0].kind = kFillColor;
    styles[1].kind = kFillColor;

    // A click at the point; the pop-up that shows (if any) answers the command.
    auto click = [background](QPoint at, UINT command) {
        bool shown = false;
        QTimer::singleShot(50, [&shown, command] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = true;
            for (QAction* action : menu->actions()) {
                if (MenuCommandOf(action) == command)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QCursor::setPos(background->mapToGlobal(at));
        QTest::mouseClick(background, Qt::LeftButton, {}, at);
        fw::Settle();
        return shown;
    };
    // Away from the arrow the Styles dialog runs instead; Cancel answers it.
    bool stylesShown = false;
    fw::WhenModal([&stylesShown](QWidget* modal) {
        stylesShown = true;
        QTest::mouseClick(FindDlgItem(modal, IDC_CANCEL), Qt::LeftButton);
    });
    EXPECT_FALSE(click(QPoint(3, 3), 33424));
    EXPECT_TRUE(stylesShown);
    EXPECT_EQ(frame_->GetFillKind(false), 0);
    EXPECT_TRUE(click(QPoint(background->width() - 5, background->height() - 5), 33424));
    EXPECT_EQ(frame_->GetFillKind(false), 1);
    EXPECT_EQ(frame_->GetFillKind(true), 0);
    frame_->SetColorBarImage(nullptr);
}

TEST_F(MainFrameFixture, TheItemNamePromptRefusesFileCharactersAndReturnsTheTrimmedName) {
    CMainFrame* frame = LoadedFrame();
    std::vector<MessageBoxCall> boxes;
    SetMessageBoxResponder([&](const MessageBoxCall& call) {
        boxes.push_back(call);
        return IDOK;
    });
    std::string name = "New print area";
    QString title;
    bool okOnOpening = false;
    apptest::WhenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        okOnOpening = FindDlgItem(dialog, IDC_OK)->isEnabled();
        auto* edit = qobject_cast<QLineEdit*>(FindDlgItem(dialog, 1264));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "  a/b ");
        apptest::Click(dialog, IDC_OK);  // refused: stays open
        edit->selectAll();
        QTest::keyClicks(edit, " Cover ");
        apptest::Click(dialog, IDC_OK);
    });
    EXPECT_TRUE(frame->PromptItemName(57639, name, 40));
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(title, "New Print Area Name");
    EXPECT_TRUE(okOnOpening) << "the proposed name can be taken as it is";
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(name, "Cover");

    apptest::WhenModal([&](QWidget* dialog) { apptest::Click(dialog, IDC_CANCEL); });
    std::string kept = "unchanged";
    EXPECT_FALSE(frame->PromptItemName(57639, kept, 40));
    EXPECT_EQ(kept, "unchanged");
}
