/*
 * Runs a whole main frame with test image windows and checks what a user would see: status panes,
 * window titles, pixels, saved scans and message boxes. A test opens pictures, drives the frame by
 * a command, a message or a direct call, lets fw::Settle finish the pending window work, and then
 * reads the results from the documents or the status bar. Commands that show a dialog return only
 * when it closes, so the code that operates the dialog is handed to WhenModal beforehand. The
 * application's image template holds the documents in the order they were opened, and many checks
 * rely on that order.
 */
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "colour/ui/CurvesDlg.h"
#include "common/ColorModels.h"
#include "formats/ImageFormat.h"
#include "image/Buttonize.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

namespace main_frame_status_test {

namespace {

namespace fs = std::filesystem;

// Gives each test an application, a loaded and visible main frame and a window counter. The base
// class supplies the test folder and the list of message boxes shown.
class MainFrameStatus : public apptest::AppTest {
protected:
    // The menus and the image template are set up before the frame loads, and the frame becomes
    // the main window before it is shown. An ASSERT that fails here keeps the test body from
    // running.
    void SetUp() override {
        AppTest::SetUp();
        RegisterFrameMenusIfMissing();
        KeepTestImageTemplate(app);
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(900, 600);
        frame->show();
    }
    // The order matters: documents close while their frame still exists, and the main window
    // pointer is cleared before the frame is destroyed, so it does not point at a dead object.
    void TearDown() override {
        app.CloseAllDocuments();
        fw::Settle();
        // Qt holds back deleteLater requests until control returns to an event loop. Asking for
        // this event type by name carries them out now, while the frame is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AfxSetMainWnd(nullptr);
        frame.reset();
        AppTest::TearDown();
    }

    // A 24-bit image of one colour.
    static std::unique_ptr<C_Image> Picture(int width, int height, COLORREF color) {
        auto image = std::make_unique<C_Image>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the image.
        EXPECT_TRUE(image->Create(width, height, true, nullptr, 0));
        image->FillColor(color);
        return image;
    }
    // Opens a picture in a new image window; its view (now the active one).
    TestImageView* OpenPicture(int& counter, COLORREF color = RGB(10, 20, 30)) {
        // The image is freed when this function returns, so the window must not depend on it
        // afterwards. The counter goes in by reference and moves on with each window: Clip1.kzr,
        // then Clip2.kzr.
        auto image = Picture(40, 30, color);
        EXPECT_TRUE(frame->NewImageDocument(image.get(), 2279, counter));
        fw::Settle();
        // Null if no window opened or the active view is of another type, so callers test the
        // result first.
        return dynamic_cast<TestImageView*>(frame->GetActiveView());
    }
    // In the order of opening, so a new window's title is the last one.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (CDocument* document : app.GetImageTemplate()->GetDocuments())
            titles.push_back(document->GetTitle());
        return titles;
    }
    CStatusBar* Bar() const { return frame->GetStatusBar(); }
    // The string ids of the message boxes in the order shown; an empty list means that the user
    // was told nothing.
    std::vector<UINT> BoxIds() const {
        std::vector<UINT> ids;
        for (const MessageBoxCall& box : boxes)
            ids.push_back(box.stringId);
        return ids;
    }

    // Declared before the frame so that it is destroyed after it, also when SetUp stopped halfway.
    CQuorvistApp app;
    std::unique_ptr<CMainFrame> frame;
    // googletest makes a new fixture for each test, so numbering starts at 1 every time.
    int counter = 1;
};

// Tells the ink of icons and text from the light button face. The limit leaves room for the paler
// edge pixels of smoothed text.
bool IsDark(QRgb pixel) {
    return qGray(pixel) < 100;
}

// Compares painted pixels as well as the stored pane text, since the frame draws these panes
// itself and the text could be right while the picture is old.
TEST_F(MainFrameStatus, ImagePanesShowTheViewsValuesBesideTheirIcons) {
    TestImageView* view = OpenPicture(counter);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(frame->GetStatusIndicatorSet(), 101);
    // The face colour and the icon width come from the frame, so the check does not depend on the
    // colours or bitmaps in use.
    const QRgb face = frame->GetButtonFaceBrush().color().rgb();
    const int iconWidth = frame->GetOptionBitmap(1074).width();
    ASSERT_GT(iconWidth, 0);
    struct Row {
        int level;
        const char* text;
    };
    // A level above zero enlarges, as 3 gives 3:1. Zero and below reduce, and the rows fit 1 to (2
    // - level): 0 gives 1:2 and -2 gives 1:4.
    const Row rows[] = {{1, "1:1"}, {3, "3:1"}, {0, "1:2"}, {-2, "1:4"}};
    QImage previous;
    for (const Row& row : rows) {
        // The view is given the same level as the frame, so a repaint that asks the view finds no
        // other value.
        view->zoom = row.level;
        frame->SetZoomFactor(row.level);
        EXPECT_EQ(frame->GetStatusPaneText(3), row.text) << row.level;
        const QImage pane = Bar()->GetPaneLabel(3)->grab().toImage();
        ASSERT_EQ(pane.width(), 60);
        // The magnifier at the left, the text right of it, button face after the text.
        int iconInk = 0;
        int textInk = 0;
        // The outermost pixels are left out on all sides. From x = 1 come the icon, then 20
        // columns that must hold text; after a gap of 10 that is not checked, the rest must be
        // plain face.
        for (int y = 1; y < pane.height() - 1; ++y) {
            for (int x = 1; x < 1 + iconWidth; ++x)
                iconInk += IsDark(pane.pixel(x, y)) ? 1 : 0;
            for (int x = 1 + iconWidth; x < 1 + iconWidth + 20; ++x)
                textInk += IsDark(pane.pixel(x, y)) ? 1 : 0;
            // ASSERT stops at the first wrong pixel instead of reporting every one in the pane.
            for (int x = 1 + iconWidth + 30; x < pane.width() - 1; ++x)
                ASSERT_EQ(pane.pixel(x, y), face) << row.text << " at " << x << "," << y;
        }
        // Only a minimum of dark pixels is asked for, as the exact number depends on the font.
        EXPECT_GT(iconInk, 5) << row.text;
        EXPECT_GT(textInk, 5) << row.text;
        EXPECT_NE(pane, previous) << row.text;  // the new text was painted
        previous = pane;
    }

    // The other panes: the view's position and size, the active layer and count.
    view->position = POINT{12, 34};
    view->size = SIZE{640, 480};
    // Without a view passed in, the panes show the values just set on the active view.
    frame->RefreshStatusPanes(nullptr);
    EXPECT_EQ(frame->GetStatusPaneText(1), "12,34");
    EXPECT_EQ(frame->GetStatusPaneText(2), "640,480");
    // One layer, and it is the active one. The last zoom was 1:4, so this cannot be the zoom text
    // in the wrong pane.
    EXPECT_EQ(frame->GetStatusPaneText(4), "1:1");

    // The ellipsis twin shortens a long text at its end; a short one shows as it is.
    const std::string shortText = "a.png";
    const std::string longText = "/home/someone/pictures/holidays/far/away/beach.png";
    // Paints the same pane either way and returns its picture, so any difference comes from how
    // the text was shortened.
    const auto grabWith = [this](bool ellipsis, const std::string& text) {
        if (ellipsis)
            frame->PaintStatusPaneEllipsis(1, nullptr, text);
        else
            frame->PaintStatusPane(1, nullptr, text);
        return Bar()->GetPaneLabel(1)->grab().toImage();
    };
    EXPECT_EQ(grabWith(true, shortText), grabWith(false, shortText));
    EXPECT_NE(grabWith(true, longText), grabWith(false, longText));

    // A pane of zero width is left alone.
    Bar()->SetPaneInfo(4, 750, SBPS_DISABLED, 0);
    // The width is now 0, so the new text must not even be stored: the pane keeps 1:1.
    frame->PaintStatusPane(4, nullptr, "7:9");
    EXPECT_EQ(frame->GetStatusPaneText(4), "1:1");
}

// The set of panes follows the windows: one pane without any, five with an image window, and a
// second window adds none.
TEST_F(MainFrameStatus, AnImageWindowGivesFivePanesAndClosingAllWindowsOne) {
    EXPECT_EQ(Bar()->GetCount(), 1);
    ASSERT_NE(OpenPicture(counter), nullptr);
    ASSERT_EQ(Bar()->GetCount(), 5);
    const UINT ids[] = {0, 754, 755, 756, 750};
    const int widths[] = {200, 100, 100, 60, 80};
    // Starts at 1, since pane 0 is there in both sets; the first entries of the two tables are not
    // compared.
    for (int i = 1; i < 5; ++i) {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        ASSERT_TRUE(Bar()->GetPaneInfo(i, id, style, width));
        EXPECT_EQ(id, ids[i]);
        EXPECT_EQ(width, widths[i]);
        EXPECT_TRUE(style & SBPS_DISABLED) << i;  // the frame paints them
    }
    ASSERT_NE(OpenPicture(counter), nullptr);
    EXPECT_EQ(Bar()->GetCount(), 5);

    app.CloseAllDocuments();
    fw::Settle();
    EXPECT_EQ(Bar()->GetCount(), 1);
    EXPECT_EQ(frame->GetStatusIndicatorSet(), 0);
    // Pane 3 is gone by now. Asking for its text gives an empty string.
    EXPECT_EQ(frame->GetStatusPaneText(3), "");
}

// Command 706 splits the active image into red, green and blue, 705 into Y, U and V. Each kind of
// window has a number of its own, so a second red is RChan2 while the first Y is YChan1.
TEST_F(MainFrameStatus, SeparatedChannelsOpenInNumberedWindows) {
    TestImageView* source = OpenPicture(counter, RGB(200, 100, 50));
    ASSERT_NE(source, nullptr);
    // Kept because the new channel windows take over as the active one.
    CMDIChildWnd* sourceWindow = frame->MDIGetActive();
    ASSERT_TRUE(frame->RouteCommand(706));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Clip1.kzr", "RChan1.kzr", "GChan1.kzr", "BChan1.kzr"}));
    // Each window holds its channel as grey.
    const BYTE expected[] = {200, 100, 50};
    const std::vector<CDocument*> documents = app.GetImageTemplate()->GetDocuments();
    for (int i = 0; i < 3; ++i) {
        // Document 0 is the source, so channel i is document i + 1.
        auto* document = dynamic_cast<TestImageDoc*>(documents[static_cast<size_t>(i) + 1]);
        ASSERT_NE(document, nullptr);
        C_Image* channel = document->image.GetLayer(0)->GetImage();
        // The source has one colour throughout, so any pixel will do. Red 200, green 100 and blue
        // 50 must come back as plain grey values.
        EXPECT_EQ(channel->GetPixelIndex(5, 5), expected[i]) << i;
    }

    // The command works on the active window, so the source is brought to the front first;
    // otherwise a channel window would be split.
    sourceWindow->MDIActivate();
    fw::Settle();
    ASSERT_TRUE(frame->RouteCommand(706));
    ASSERT_TRUE(frame->RouteCommand(705));
    const std::vector<std::string> titles = Titles();
    // The source, three channels from the first split, three from the second and three from 705
    // make ten.
    ASSERT_EQ(titles.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(titles.begin() + 4, titles.end()),
              (std::vector<std::string>{"RChan2.kzr", "GChan2.kzr", "BChan2.kzr", "YChan1.kzr", "UChan1.kzr",
                                        "VChan1.kzr"}));
    EXPECT_TRUE(boxes.empty());
}

// A refused image must leave no half-made window behind and use up no number: the next mask is
// still Mask1.
TEST_F(MainFrameStatus, ADocumentRefusingTheImageLeavesNoWindowAndKeepsTheCounter) {
    C_Image empty;  // the document refuses an image without pixels
    EXPECT_FALSE(frame->NewMaskDocument(&empty));
    fw::Settle();
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{42001}));
    // The new window would be known to the template, to the frame and to the MDI area, so all
    // three are checked.
    EXPECT_TRUE(app.GetImageTemplate()->GetDocuments().empty());
    EXPECT_TRUE(frame->GetChildren().empty());
    EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 0);

    // The document takes each image's pixels: one picture per window.
    auto mask = Picture(8, 8, RGB(1, 2, 3));
    auto selection = Picture(8, 8, RGB(1, 2, 3));
    auto pattern = Picture(8, 8, RGB(1, 2, 3));
    auto package = Picture(8, 8, RGB(1, 2, 3));
    EXPECT_TRUE(frame->NewMaskDocument(mask.get()));
    frame->NewSelectionDocument(selection.get());
    frame->NewPatternDocument(pattern.get());
    frame->NewPhotoPackageDocument(package.get(), 300);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Mask1.kzr", "Sel1.kzr", "Pattern1.kzr", "PhotoPackage1.kzr"}));
    auto* packageDoc = dynamic_cast<TestImageDoc*>(app.GetImageTemplate()->GetDocuments().back());
    ASSERT_NE(packageDoc, nullptr);
    // The 300 passed with the package reaches the document as its resolution, with unit 0.
    EXPECT_EQ(packageDoc->lastResolution, 300);
    EXPECT_EQ(packageDoc->lastUnit, 0);
    // Still the one box from the refusal at the start; the four good images added none.
    EXPECT_EQ(boxes.size(), 1u);
}

// Scanned images in Multiple Acquire mode.
class MultipleAcquire : public MainFrameStatus {
protected:
    // The base class goes first, as the test folder and the application come from it. The scan is
    // then prepared as a DIB in memory, the form in which the frame receives it.
    void SetUp() override {
        MainFrameStatus::SetUp();
        folder = env.Root() / "scans";
        fs::create_directories(folder);
        auto image = Picture(16, 12, RGB(0, 128, 255));
        dib = image->CopyToGlobalDib(nullptr);
        ASSERT_FALSE(dib.empty());
    }
    // Sends the same scan several times. SendMessage returns only after the frame has handled it,
    // so the files can be looked at straight away.
    void Acquire(int images) {
        for (int i = 0; i < images; ++i)
            EXPECT_EQ(SendMessage(frame.get(), UM_TWAIN_IMAGE, 0, reinterpret_cast<LPARAM>(&dib)), 0);
    }
    // Sorted, because a directory is listed in no fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Read in binary so that bytes compare exactly. A file that cannot be opened gives an empty
    // string.
    static std::string Content(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
    std::vector<BYTE> dib;
};

// A file name is the prefix, the number padded to the given digits and the format's extension:
// start 7 with 4 digits gives 0007. The %d in the prefix must come through as it is and not be
// taken as a number format.
TEST_F(MultipleAcquire, NamesTakeThePrefixLiterallyAndCountFromTheStart) {
    frame->SetAcquireSettings("scan%d_", folder.string(), 7, 4, FORMAT_JPG);
    frame->SetMultipleAcquireMode(TRUE);
    Acquire(3);
    EXPECT_EQ(Files(), (std::vector<std::string>{"scan%d_0007.jpg", "scan%d_0008.jpg", "scan%d_0009.jpg"}));
    // Kept for the second run, to show that this file is not written again.
    const std::string third = Content(folder / "scan%d_0009.jpg");
    ASSERT_GE(third.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(third[0]), 0xFF);  // a JPEG file
    EXPECT_EQ(static_cast<unsigned char>(third[1]), 0xD8);
    EXPECT_TRUE(frame->GetChildren().empty());  // saved, not opened
    EXPECT_TRUE(boxes.empty());

    // A new run numbers from the start again; names already there are skipped.
    frame->SetMultipleAcquireMode(TRUE);
    // The run starts at 7 again, but 0007, 0008 and 0009 exist, so the scan becomes 0010.
    Acquire(1);
    EXPECT_EQ(Content(folder / "scan%d_0009.jpg"), third);
    EXPECT_EQ(Files().back(), "scan%d_0010.jpg");
}

// Number 2 is taken beforehand by a foreign file. The first scan gets 1, and the second passes
// over 2 and gets 3.
TEST_F(MultipleAcquire, AnExistingFileIsNeverReplaced) {
    { std::ofstream(folder / "img0002.bmp") << "keep"; }
    frame->SetAcquireSettings("img", folder.string(), 1, 4, FORMAT_BMP);
    frame->SetMultipleAcquireMode(TRUE);
    Acquire(2);
    EXPECT_EQ(Files(), (std::vector<std::string>{"img0001.bmp", "img0002.bmp", "img0003.bmp"}));
    EXPECT_EQ(Content(folder / "img0002.bmp"), "keep");
}

// Twelve digits are asked for and nine are used: 7 becomes 000000007.
TEST_F(MultipleAcquire, TheDigitCountIsHeldToNine) {
    frame->SetAcquireSettings("x", folder.string(), 7, 12, FORMAT_BMP);
    frame->SetMultipleAcquireMode(TRUE);
    Acquire(1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"x000000007.bmp"}));
}

// The same file settings as in the other tests, but with the mode left off: scans open as windows
// and the folder stays empty.
TEST_F(MultipleAcquire, OutsideTheModeAScanOpensInANumberedWindow) {
    frame->SetAcquireSettings("img", folder.string(), 1, 4, FORMAT_BMP);
    Acquire(2);
    EXPECT_EQ(SendMessage(frame.get(), UM_TWAIN_IMAGE, 0, 0), 0);  // no image: nothing
    // Ten bytes are fewer than any DIB header has, so no image can be made of them. The user gets
    // one message and no window opens.
    std::vector<BYTE> damaged(dib.begin(), dib.begin() + 10);
    SendMessage(frame.get(), UM_TWAIN_IMAGE, 0, reinterpret_cast<LPARAM>(&damaged));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Twain1.kzr", "Twain2.kzr"}));
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{42001}));
    EXPECT_TRUE(Files().empty());
}

// A pick belongs to the widget that began it, and only that widget can end it.
TEST_F(MainFrameStatus, AColorPickStartsOnThePickCursorAndEndsOnlyForItsSource) {
    TestImageView* view = OpenPicture(counter);
    ASSERT_NE(view, nullptr);
    QWidget source;
    QWidget other;
    view->pickCursor = 0;
    // Neither a view nor the pick cursor is given here, so no pick begins on a view.
    frame->BeginColorPick(&source, nullptr);
    EXPECT_FALSE(frame->IsViewColorPickActive());

    view->pickCursor = 15;
    view->position = POINT{3, 4};
    // With the cursor value 15 the pick starts, and the view's position appears in pane 1 at once.
    frame->BeginColorPick(&source, view);
    EXPECT_TRUE(frame->IsViewColorPickActive());
    EXPECT_EQ(frame->GetStatusPaneText(1), "3,4");
    // Another widget asks for the end, and the pick must go on.
    frame->EndColorPick(&other, view);
    EXPECT_TRUE(frame->IsViewColorPickActive());
    frame->EndColorPick(&source, view);
    EXPECT_FALSE(frame->IsViewColorPickActive());

    // A pick whose source went away counts as ended: the next one starts.
    auto gone = std::make_unique<QWidget>();
    frame->BeginColorPick(gone.get(), view);
    ASSERT_TRUE(frame->IsViewColorPickActive());
    // The source is destroyed in the middle of its pick, so the frame must notice that and not go
    // on using the old pointer.
    gone.reset();
    frame->BeginColorPick(&other, view);
    EXPECT_TRUE(frame->IsViewColorPickActive());
    // The end is accepted from the new source, which shows that the second pick really replaced
    // the first.
    frame->EndColorPick(&other, view);
    EXPECT_FALSE(frame->IsViewColorPickActive());
}

// Only the active view is sent WM_USER when it closes, with its own pointer as the first
// parameter.
TEST_F(MainFrameStatus, TheClosingActiveViewGetsItsMessage) {
    TestImageView* first = OpenPicture(counter);
    TestImageView* second = OpenPicture(counter);
    ASSERT_TRUE(first && second);
    std::vector<WPARAM> received;
    // Both views listen, so a message sent to the wrong one would be recorded as well.
    for (TestImageView* view : {first, second}) {
        SetMessageHandler(view, WM_USER, [&received](WPARAM w, LPARAM) {
            received.push_back(w);
            return LRESULT(0);
        });
    }
    frame->OnImageViewClosing(first);  // not the active view
    EXPECT_TRUE(received.empty());
    // The second picture was opened last and so is the active one.
    frame->OnImageViewClosing(second);
    EXPECT_EQ(received, (std::vector<WPARAM>{reinterpret_cast<WPARAM>(second)}));
}

}  // namespace

namespace {

// The frame numbers pasted images itself; the fixture's counter is not used here.
TEST_F(MainFrameStatus, PasteAsANewImageOpensTheClipboardsPictureAsClip1) {
    QImage picture(30, 20, QImage::Format_RGB888);
    picture.fill(QColor(200, 40, 10));
    QGuiApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(frame->RouteCommand(57637));
    fw::Settle();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Clip1.kzr"}));
    auto* document = dynamic_cast<TestImageDoc*>(app.GetImageTemplate()->GetFirstDocument());
    ASSERT_NE(document, nullptr);
    C_Image* image = document->image.GetLayer(0)->GetImage();
    ASSERT_NE(image, nullptr);
    int width = 0, height = 0;
    image->GetSize(width, height);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    // Three different components, so red and blue changing places on the way from the clipboard
    // would show.
    EXPECT_EQ(image->GetPixelColor(3, 3), RGB(200, 40, 10));
    // Pasting leaves the clipboard as it was, so the same picture can be pasted again as Clip2.
    ASSERT_TRUE(frame->RouteCommand(57637));
    fw::Settle();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Clip1.kzr", "Clip2.kzr"}));
    // An empty clipboard opens nothing and says nothing.
    QGuiApplication::clipboard()->clear();
    frame->RouteCommand(57637);
    fw::Settle();
    EXPECT_EQ(Titles().size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

// A click near the left end, where a radio button or check box takes it.
void ClickRadio(QWidget* dialog, int id) {
    // ASSERT leaves only this helper; the calling code goes on and shows the missing button by its
    // later checks.
    QWidget* button = FindDlgItem(dialog, id);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

}  // namespace

TEST_F(MainFrameStatus, OperateImagesOpensTheCombinationOfTheCommonAreaAsANewImage) {
    // Each image is smaller in one direction, so the common area, 25 by 30, matches neither. With
    // a as source 2, red is 10 - 200 = -190, and adding 256 gives 66; green gives 176 and blue 236
    // in the same way.
    auto a = Picture(40, 30, RGB(200, 100, 50));
    auto b = Picture(25, 35, RGB(10, 20, 30));
    ASSERT_TRUE(frame->NewImageDocument(a.get(), 2279, counter));
    ASSERT_TRUE(frame->NewImageDocument(b.get(), 2279, counter));
    fw::Settle();
    apptest::WhenModal([](QWidget* modal) {
        // Source 1 is the active window's image, source 2 the first window's.
        EXPECT_EQ(FindDlgItem<QComboBox>(modal, 1196)->currentText(), "Clip2.kzr");
        EXPECT_EQ(FindDlgItem<QComboBox>(modal, 1197)->currentText(), "Clip1.kzr");
        ClickRadio(modal, 1495);  // Subtract: source 1 less source 2
        ClickRadio(modal, 1497);  // wrapping around
        apptest::Click(modal, IDOK);
    });
    ASSERT_TRUE(frame->RouteCommand(727));
    fw::Settle();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Clip1.kzr", "Clip2.kzr", "Oper1.kzr"}));
    auto* result = dynamic_cast<TestImageDoc*>(app.GetImageTemplate()->GetDocuments().back());
    ASSERT_NE(result, nullptr);
    C_Image* pixels = result->image.GetLayer(0)->GetImage();
    int width = 0;
    int height = 0;
    pixels->GetSize(width, height);
    EXPECT_EQ(width, 25);
    EXPECT_EQ(height, 30);
    EXPECT_TRUE(pixels->Is24Bit());
    // 10 - 200, 20 - 100, 30 - 50 wrapped into 0..255.
    EXPECT_EQ(pixels->GetPixelColor(3, 3), RGB(66, 176, 236));
    EXPECT_TRUE(boxes.empty());

    // Cancelling still counts as a handled command, but no fourth window may appear.
    apptest::WhenModal([](QWidget* modal) { apptest::Click(modal, IDCANCEL); });
    ASSERT_TRUE(frame->RouteCommand(727));
    fw::Settle();
    EXPECT_EQ(Titles().size(), 3u);
}

// The dialog object belongs to the frame and exists before it is shown. It is the listener for
// colour picks from Create until it is closed.
TEST_F(MainFrameStatus, CurvesDialogIsMadeHiddenAndListensForPicksWhileItRuns) {
    C_CurvesDlg* curves = frame->GetCurvesDialog();
    ASSERT_NE(curves, nullptr);
    EXPECT_FALSE(curves->isVisible());
    ASSERT_TRUE(curves->Create());
    EXPECT_EQ(frame->GetColorPickListener(), curves);
    // Cancel hides the dialog and ends its listening but does not destroy it, so the pointer can
    // still be used below.
    apptest::Click(curves, IDCANCEL);
    EXPECT_FALSE(curves->isVisible());
    EXPECT_EQ(frame->GetColorPickListener(), nullptr);
}

// Rows: the entries chosen in the three lists (steps down from the first)
// and the model: the new image's size and colour. Each source gives the
// third of its red + green + blue.
TEST_F(MainFrameStatus, CombineChannelsMakesANewImageOfTheCommonArea) {
    // The thirds are cut off, not rounded: 350 / 3 gives 116. The three sizes differ so that the
    // common area of all three, 25 by 20, takes its width from b and its height from c.
    auto a = Picture(40, 30, RGB(200, 100, 50));  // 116
    auto b = Picture(25, 35, RGB(10, 20, 30));    // 20
    auto c = Picture(30, 20, RGB(90, 90, 90));    // 90
    for (C_Image* image : {a.get(), b.get(), c.get()})
        ASSERT_TRUE(frame->NewImageDocument(image, 2279, counter));
    fw::Settle();
    BYTE yr = 0, yg = 0, yb = 0;
    // The expected colour comes from the shared conversion, with 116, 20 and 90 as the Y, U and V
    // values.
    YccToRgb(116, 20, 90, yr, yg, yb);
    struct Row {
        int steps[3];
        bool yuv;
        int width, height;
        COLORREF color;
    } rows[] = {
        {{0, 0, 0}, false, 40, 30, RGB(116, 116, 116)},  // one grey source three times: grey
        {{0, 1, 2}, false, 25, 20, RGB(116, 20, 90)},
        {{0, 1, 2}, true, 25, 20, RGB(yr, yg, yb)},
    };
    int made = 0;
    for (const Row& row : rows) {
        // The row is captured by reference. That holds because the dialog opens and closes within
        // this pass of the loop.
        apptest::WhenModal([&row](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), "Combine Color Channels Into New Image");
            // RGB is the model chosen at the start, so only the YUV row has to click another
            // button.
            EXPECT_TRUE(FindDlgItem<QAbstractButton>(modal, 1199)->isChecked());
            const int ids[3] = {1196, 1197, 1198};
            for (int i = 0; i < 3; ++i) {
                auto* combo = FindDlgItem<QComboBox>(modal, ids[i]);
                ASSERT_EQ(combo->count(), 3);
                EXPECT_EQ(combo->currentText(), "Clip1.kzr");
                // Key presses go to the widget with the focus. Each Down moves one entry, so two
                // steps from Clip1 reach Clip3.
                combo->setFocus();
                for (int s = 0; s < row.steps[i]; ++s)
                    QTest::keyClick(combo, Qt::Key_Down);
            }
            if (row.yuv)
                ClickRadio(modal, 1200);
            apptest::Click(modal, IDOK);
        });
        ASSERT_TRUE(frame->RouteCommand(703));
        fw::Settle();
        // The numbers run on although each result is closed again: Combined1, Combined2,
        // Combined3.
        ++made;
        const std::vector<std::string> titles = Titles();
        ASSERT_EQ(titles.size(), 4u);
        EXPECT_EQ(titles.back(), "Combined" + std::to_string(made) + ".kzr");
        auto* result = dynamic_cast<TestImageDoc*>(app.GetImageTemplate()->GetDocuments().back());
        ASSERT_NE(result, nullptr);
        C_Image* pixels = result->image.GetLayer(0)->GetImage();
        int width = 0;
        int height = 0;
        pixels->GetSize(width, height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        // The last pixel of the common area, so a result that stops short of its edges would show.
        EXPECT_EQ(pixels->GetPixelColor(width - 1, height - 1), row.color) << row.yuv;
        // Closed again, so that the next row lists the three sources only.
        app.GetImageTemplate()->GetDocuments().back()->OnCloseDocument();
        // Lets the closing finish, or the next dialog could still find four images in its lists.
        fw::Settle();
    }
    EXPECT_TRUE(boxes.empty());

    apptest::WhenModal([](QWidget* modal) { apptest::Click(modal, IDCANCEL); });
    ASSERT_TRUE(frame->RouteCommand(703));
    fw::Settle();
    EXPECT_EQ(Titles().size(), 3u);
}

// Cancel is tried first and must leave the defaults alone, so the values read at the start still
// serve for the round with OK.
TEST_F(MainFrameStatus, ButtonizeDefaultsAreEditedWithoutAViewAndKeptOnlyByOk) {
    ButtonizeSettings before;
    frame->GetButtonizeOptions(before);
    for (const bool ok : {false, true}) {
        apptest::WhenModal([ok](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), "Global Buttonize Settings");
            EXPECT_FALSE(FindDlgItem(modal, 1249)->isVisible());  // no Preview without an image
            ClickRadio(modal, 1179);                              // Invert
            apptest::Click(modal, ok ? IDOK : IDCANCEL);
        });
        // Called directly, with no image window open; it returns once the code above has closed
        // the dialog.
        frame->EditButtonizeDefaults();
        ButtonizeSettings after;
        frame->GetButtonizeOptions(after);
        // Invert is 0 or 1, so 1 less the old value is the flipped one: expected after OK, while
        // after Cancel the old value must remain.
        EXPECT_EQ(after.invert, ok ? 1 - before.invert : before.invert) << ok;
        // A setting that was not touched in the dialog must come back unchanged, also after OK.
        EXPECT_EQ(after.repeats, before.repeats);
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace main_frame_status_test
