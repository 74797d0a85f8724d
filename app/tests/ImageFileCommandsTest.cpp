// The File menu's document commands on real image windows (Save, Ctrl+S,
// Save As, Close), files that open as no image, and the frame's answers for
// the active window: the blend list, the help topic, the zoom box, the
// Window menu and the View menu's palette items.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ToolOptions.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "common/Settings.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ToolBar.h"
#include "resources/HelpContexts.h"
#include "resources/Resource.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace image_file_commands_test {

namespace {

namespace fs = std::filesystem;

constexpr UINT kCmdFlipHorizontal = 715;
constexpr UINT kCmdCloneLayer = 643;
constexpr UINT kBlendCombo = 505;
constexpr UINT kZoomCombo = 1027;

class ImageFileCommands : public apptest::ImageFrameTest {
protected:
    void SetUp() override {
        ImageFrameTest::SetUp();
        folder = env.Dir("pictures");
        WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, folder.string());
        WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, folder.string());
    }

    // A picture with a different colour in every pixel of a small pattern.
    static QImage Pattern(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y * 7) % 256));
        return picture;
    }
    std::string WritePicture(const std::string& name, const QImage& picture) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        return path;
    }
    CKZRDoc* Open(const std::string& path) {
        auto* doc = dynamic_cast<CKZRDoc*>(images->OpenDocumentFile(path));
        fw::Settle();
        return doc;
    }
    // The menu item chosen as the user does (its action triggered).
    void Choose(UINT id) {
        QAction* item = frame->FindMenuItem(id);
        ASSERT_NE(item, nullptr) << id;
        frame->UpdateMenu(qobject_cast<QMenu*>(item->parent()));
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
        fw::Settle();
    }
    // Answers the next file dialog with the name typed into its name field.
    void AnswerFileDialog(const std::string& name, std::string* proposed = nullptr,
                          std::string* title = nullptr) {
        apptest::WhenModal([=](QWidget* modal) {
            if (title)
                *title = modal->windowTitle().toStdString();
            auto* edit = FindDlgItem<QLineEdit>(modal, IDC_FILE_NAME_EDIT);
            ASSERT_NE(edit, nullptr);
            if (proposed)
                *proposed = edit->text().toStdString();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(name));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    // Every pixel of the file as read back by our own reader.
    static bool SamePixels(const std::string& path, const C_Image& expected) {
        C_LayeredImage back;
        if (!back.InsertLayersFromFile(path))
            return false;
        const C_Image* image = back.GetActiveLayer()->GetImage();
        int width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
        image->GetSize(width, height);
        expected.GetSize(expectedWidth, expectedHeight);
        if (width != expectedWidth || height != expectedHeight)
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (image->GetPixelColor(x, y) != expected.GetPixelColor(x, y))
                    return false;
        return true;
    }
    // Whether the file reads back as the picture, pixel for pixel.
    static bool FileShows(const std::string& path, const QImage& picture) {
        C_LayeredImage back;
        if (!back.InsertLayersFromFile(path))
            return false;
        const C_Image* image = back.GetActiveLayer()->GetImage();
        int width = 0, height = 0;
        image->GetSize(width, height);
        if (width != picture.width() || height != picture.height())
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (image->GetPixelColor(x, y) != RGB(c.red(), c.green(), c.blue()))
                    return false;
            }
        return true;
    }
    // Opens a popup of the menu bar with a click on its title.
    QMenu* OpenMenu(const std::string& title) {
        QMenu* menu = frame->FindPopup(title);
        if (!menu)
            return nullptr;
        QMenuBar* bar = frame->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!fw::RunEventLoopUntil([menu] { return menu->isVisible(); }))
            return nullptr;
        return menu;
    }
    static void CloseMenu(QMenu* menu) {
        menu->hide();
        fw::Settle();
    }
    void ClickTool(int tool) {
        CToolBar* draw = frame->GetDrawToolBar();
        ASSERT_NE(draw, nullptr);
        const int index = draw->CommandToIndex(static_cast<UINT>(tool));
        ASSERT_GE(index, 0);
        QToolButton* button = draw->GetButton(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        fw::Settle();
        ASSERT_EQ(frame->GetCurrentTool(), tool);
    }

    fs::path folder;
};

// Ctrl+S of a never-saved image asks for a name, then saves under it without
// asking again; both files reopen to the window's pixels.
TEST_F(ImageFileCommands, CtrlSSavesAndTheFileReopensToTheSamePixels) {
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_PNG);
    const QImage picture = Pattern(40, 30);
    QGuiApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(frame->RouteCommand(57637));
    fw::Settle();
    CKZRView* view = frame->GetActiveImageView();
    ASSERT_NE(view, nullptr);
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);

    std::string proposed, title;
    AnswerFileDialog("ctrl-s", &proposed, &title);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    fw::Settle();
    EXPECT_EQ(title, "Save As");
    EXPECT_EQ(proposed, "Clip1.png");
    const std::string saved = (folder / "ctrl-s.png").string();
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(doc->GetPathName(), saved);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(SamePixels(saved, *doc->GetActiveImage()));

    // A change, then Ctrl+S again: no dialog, the same file takes it.
    Choose(kCmdFlipHorizontal);
    ASSERT_TRUE(doc->IsModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    fw::Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), saved);
    EXPECT_TRUE(SamePixels(saved, *doc->GetActiveImage()));
    const QColor right = picture.pixelColor(39, 0);
    EXPECT_EQ(doc->GetActiveImage()->GetPixelColor(0, 0), RGB(right.red(), right.green(), right.blue()))
        << "the flip is in the file";
    EXPECT_TRUE(boxes.empty());
}

// File > Save of an opened file rewrites it; Save As writes a new one and the
// window takes its name.
TEST_F(ImageFileCommands, SaveRewritesTheFileAndSaveAsNamesTheWindow) {
    const std::string path = WritePicture("opened.png", Pattern(24, 16));
    CKZRDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Choose(kCmdFlipHorizontal);
    ASSERT_TRUE(doc->IsModified());
    Choose(ID_FILE_SAVE);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(SamePixels(path, *doc->GetActiveImage()));

    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_BMP);
    std::string proposed;
    AnswerFileDialog("other", &proposed);
    Choose(ID_FILE_SAVE_AS);
    EXPECT_EQ(proposed, "opened.bmp");
    const std::string other = (folder / "other.bmp").string();
    EXPECT_EQ(doc->GetPathName(), other);
    EXPECT_EQ(doc->GetTitle(), "other.bmp");
    EXPECT_TRUE(SamePixels(other, *doc->GetActiveImage()));
    EXPECT_TRUE(boxes.empty());
}

// A picture of several layers is offered the native format, whatever type
// was chosen last; the file keeps both layers.
TEST_F(ImageFileCommands, SaveAsOffersTheNativeFormatForALayeredPicture) {
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_JPG);
    const std::string path = WritePicture("single.png", Pattern(20, 20));
    CKZRDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);

    // One layer: the last chosen type.
    std::string proposed;
    apptest::WhenModal([&](QWidget* modal) {
        auto* edit = FindDlgItem<QLineEdit>(modal, IDC_FILE_NAME_EDIT);
        ASSERT_NE(edit, nullptr);
        proposed = edit->text().toStdString();
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    Choose(ID_FILE_SAVE_AS);
    EXPECT_EQ(proposed, "single.jpg");

    Choose(kCmdCloneLayer);
    ASSERT_EQ(doc->GetLayeredImage()->GetLayerCount(), 2);
    AnswerFileDialog("layers", &proposed);
    Choose(ID_FILE_SAVE_AS);
    EXPECT_EQ(proposed, "single.kzr");
    const std::string saved = (folder / "layers.kzr").string();
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(doc->GetPathName(), saved);
    ASSERT_NE(doc->GetLayeredImage()->GetFormat(), nullptr);
    EXPECT_EQ(doc->GetLayeredImage()->GetFormat()->GetType(), FORMAT_KZR);
    C_LayeredImage back;
    ASSERT_TRUE(back.InsertLayersFromFile(saved));
    EXPECT_EQ(back.GetLayerCount(), 2);
    EXPECT_TRUE(boxes.empty());
}

// File > Close: an unchanged window closes at once; a changed one asks,
// and the answer decides.
struct CloseRow {
    const char* name;
    bool changed;
    int answer;  // to "Save changes to %s?"
    bool closes;
    bool fileChanged;
};

const CloseRow kCloseRows[] = {
    {"unchanged closes without a word", false, IDOK, true, false},
    {"changed, No: closes, the file stays", true, IDNO, true, false},
    {"changed, Cancel: stays open", true, IDCANCEL, false, false},
    {"changed, Yes: saved, then closed", true, IDYES, true, true},
};

TEST_F(ImageFileCommands, CloseAsksToSaveAChangedWindow) {
    for (const CloseRow& row : kCloseRows) {
        SCOPED_TRACE(row.name);
        const QImage picture = Pattern(16, 12);
        const std::string path = WritePicture("close.png", picture);
        CKZRDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        if (row.changed)
            Choose(kCmdFlipHorizontal);
        boxes.clear();
        SetMessageBoxResponder([&](const MessageBoxCall& call) {
            boxes.push_back(call);
            return row.answer;
        });
        Choose(ID_FILE_CLOSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::Settle();
        if (row.changed) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Save changes to close.png?");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(images->GetDocuments().empty(), row.closes);
        EXPECT_EQ(frame->GetMdiArea()->subWindowList().empty(), row.closes);
        EXPECT_EQ(!FileShows(path, picture), row.fileChanged);
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDNO;
        });
        app.CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::Settle();
    }
}

// File > Open of a file that holds no image says why, through the open
// message with the reader's reason, and opens no window (an empty file
// included: no New Image dialog).
TEST_F(ImageFileCommands, AFileThatHoldsNoImageSaysWhy) {
    struct Row {
        const char* name;
        const char* content;
        const char* reason;  // the reader's code's text
    };
    for (const Row& row : {Row{"text.png", "This is no picture, only text.\n",
                               "File format is not recognized by this software"},
                           Row{"empty.png", "", "Error reading file (file damaged?)"}}) {
        SCOPED_TRACE(row.name);
        const std::string path = (folder / row.name).string();
        std::ofstream(path, std::ios::binary) << row.content;
        boxes.clear();
        // The file dialog is answered; any dialog after it is recorded and
        // closed. The watches end with this row.
        QObject rowScope;
        std::vector<std::string> otherDialogs;
        QWidget* fileDialog = nullptr;
        std::function<void(QWidget*)> other = [&](QWidget* modal) {
            if (modal == fileDialog) {
                apptest::WhenModal(other, 100, &rowScope);
                return;
            }
            otherDialogs.push_back(modal->windowTitle().toStdString());
            modal->close();
        };
        apptest::WhenModal(
            [&](QWidget* modal) {
                fileDialog = modal;
                auto* edit = FindDlgItem<QLineEdit>(modal, IDC_FILE_NAME_EDIT);
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(row.name));
                apptest::WhenModal(other, 100, &rowScope);
                QTest::keyClick(edit, Qt::Key_Return);
            },
            400, &rowScope);
        Choose(ID_FILE_OPEN);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::Settle();
        EXPECT_TRUE(otherDialogs.empty());
        EXPECT_TRUE(images->GetDocuments().empty());
        EXPECT_TRUE(frame->GetMdiArea()->subWindowList().empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Open file:\n\n" + path + "\n\n" + row.reason);
    }
}

// F1 asks for the topic of the active window: an image window's own, else
// the main window's.
TEST_F(ImageFileCommands, F1AsksForTheActiveWindowsTopic) {
    std::vector<WPARAM> contexts;
    SetMessageHandler(frame.get(), UM_HELP_CONTEXT, [&](WPARAM context, LPARAM) {
        contexts.push_back(context);
        return LRESULT(0);
    });
    frame->setFocus();
    QTest::keyClick(frame.get(), Qt::Key_F1);
    fw::Settle();
    CKZRDoc* doc = Open(WritePicture("help.png", Pattern(10, 10)));
    ASSERT_NE(doc, nullptr);
    CKZRView* view = frame->GetActiveImageView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F1);
    fw::Settle();
    EXPECT_EQ(contexts, (std::vector<WPARAM>{HID_MAIN_WINDOW, HID_IMAGE_WINDOW}));
}

// The blend list of a painting tool follows the kind of the active image:
// 26 modes for true colour, 20 for grey, Normal and Dissolve for a palette.
TEST_F(ImageFileCommands, TheBlendListFollowsTheActiveImagesKind) {
    QImage grey(12, 12, QImage::Format_Grayscale8);
    grey.fill(90);
    QImage indexed(12, 12, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 200, 0), qRgb(250, 250, 250)});
    indexed.fill(2);
    struct Row {
        const char* name;
        QImage picture;
        int modes;
    };
    const std::vector<Row> rows{
        {"true.png", Pattern(12, 12), 26}, {"grey.png", grey, 20}, {"palette.bmp", indexed, 2}};
    ClickTool(kToolPaintBrush);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(Open(WritePicture(row.name, row.picture)), nullptr);
        auto* combo = FindDlgItem<QComboBox>(frame->GetDrawOptionsBar(), kBlendCombo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), row.modes);
    }
    // Back on the true-colour window, through the Window menu.
    QMenu* menu = OpenMenu("&Window");
    ASSERT_NE(menu, nullptr);
    QAction* first = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&1 "))
            first = action;
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
    fw::Settle();
    auto* combo = FindDlgItem<QComboBox>(frame->GetDrawOptionsBar(), kBlendCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 26);
}

// The Window menu lists the open windows, the active one checked; choosing
// one activates it.
TEST_F(ImageFileCommands, TheWindowMenuListsTheOpenWindows) {
    QMenu* menu = OpenMenu("&Window");
    ASSERT_NE(menu, nullptr);
    const int fixed = static_cast<int>(menu->actions().size());
    CloseMenu(menu);

    CKZRDoc* first = Open(WritePicture("first.png", Pattern(10, 10)));
    CKZRDoc* second = Open(WritePicture("second&more.png", Pattern(12, 10)));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(frame->GetActiveDocument(), second);
    menu = OpenMenu("&Window");
    ASSERT_NE(menu, nullptr);
    std::vector<QString> texts;
    std::vector<bool> checked;
    for (QAction* action : menu->actions().mid(fixed)) {
        if (action->isSeparator())
            continue;
        texts.push_back(action->text());
        checked.push_back(action->isChecked());
    }
    const QList<QMdiSubWindow*> windows = frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts, (std::vector<QString>{"&1 " + windows[0]->windowTitle(),
                                           "&2 " + QString(windows[1]->windowTitle()).replace("&", "&&")}));
    EXPECT_EQ(checked, (std::vector<bool>{false, true}));
    QAction* entry = menu->actions()[fixed + 1];
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    fw::Settle();
    EXPECT_EQ(frame->GetActiveDocument(), first);

    // Opened again, the list is made anew: one entry per window.
    menu = OpenMenu("&Window");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), fixed + 3);
    CloseMenu(menu);
}

// The zoom box of the pointer tools shows the active window's zoom, even
// when another window's zoom changed last.
TEST_F(ImageFileCommands, TheZoomBoxShowsTheActiveWindowsZoom) {
    ClickTool(kToolZoom);
    CKZRDoc* first = Open(WritePicture("near.png", Pattern(20, 20)));
    ASSERT_NE(first, nullptr);
    CKZRView* firstView = frame->GetActiveImageView();
    CKZRDoc* second = Open(WritePicture("far.png", Pattern(20, 20)));
    ASSERT_NE(second, nullptr);
    CKZRView* secondView = frame->GetActiveImageView();
    ASSERT_TRUE(firstView && secondView && firstView != secondView);
    secondView->SetZoomLevel(3, FALSE);
    frame->MDIActivate(dynamic_cast<CMDIChildWnd*>(firstView->GetParentFrame()));
    fw::Settle();
    ASSERT_EQ(frame->GetActiveImageView(), firstView);
    const int level = firstView->GetZoomLevel();
    // The background window's zoom changes (it fits itself anew).
    secondView->SetZoomLevel(-2, FALSE);
    ClickTool(kToolHandScroller);
    auto* combo = FindDlgItem<QComboBox>(frame->GetDrawOptionsBar(), kZoomCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), level + 14);
    EXPECT_EQ(combo->currentText(), "1:1");
}

// The View menu offers and ticks the palettes that exist: the brush, Exif,
// undo and layer palettes.
TEST_F(ImageFileCommands, TheViewMenuTicksOnlyPalettesThatExist) {
    ASSERT_NE(Open(WritePicture("view.png", Pattern(10, 10))), nullptr);
    QMenu* menu = OpenMenu("&View");
    ASSERT_NE(menu, nullptr);
    QAction* brush = frame->FindMenuItem(922);
    QAction* exif = frame->FindMenuItem(33846);
    ASSERT_TRUE(brush && exif);
    EXPECT_EQ(frame->GetShowBrushPalette(), 1);
    EXPECT_EQ(frame->GetViewExifPalette(), 1);
    EXPECT_TRUE(brush->isEnabled());
    EXPECT_TRUE(brush->isChecked());
    EXPECT_TRUE(exif->isEnabled());
    EXPECT_TRUE(exif->isChecked());
    CloseMenu(menu);
    for (UINT id : {980u, 972u}) {
        QAction* item = frame->FindMenuItem(id);
        ASSERT_NE(item, nullptr);
        frame->UpdateMenu(qobject_cast<QMenu*>(item->parent()));
        EXPECT_TRUE(item->isEnabled()) << id;
        const int pref = id == 980u ? frame->GetShowUndoHistory() : frame->GetViewLayerPalette();
        EXPECT_EQ(item->isChecked(), pref != 0) << id;
    }
}

}  // namespace

}  // namespace image_file_commands_test
