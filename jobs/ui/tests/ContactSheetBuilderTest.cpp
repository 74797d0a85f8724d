// The contact-sheet job's form by real events: "Build" wanting files and a
// folder, the settings into the controls and back, "Defaults", the check
// boxes and radio buttons writing their fields at once, the job file's
// block, the page preview's pixels, the buttonize settings of the main frame
// and the settings written when the view goes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/ui/PaperSizeCombo.h"
#include "common/ui/tests/PickListenerServices.h"
#include "jobs/ContactSheetLayout.h"
#include "jobs/FileNameList.h"
#include "jobs/JobTypes.h"
#include "jobs/tests/JobBlockWords.h"
#include "jobs/ui/ContactSheetBuilder.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/ContactSheetFormIds.h"
#include "resources/ids/JobIds.h"

namespace contact_sheet_builder_test {

namespace fs = std::filesystem;
using job_block::Words;
using jobtest::Checked;
using jobtest::Click;
using jobtest::Enabled;

// The application's side, counting the buttonize settings asked for.
class HostDouble : public jobtest::JobHostStub {
public:
    // Counts the request and opens nothing, so a test has no window to close.
    void EditButtonizeDefaults() override { ++buttonizeEdits; }

    int buttonizeEdits = 0;
};

// The main frame's font list as the controls get it: three faces.
class FontServices : public PickListenerServices {
public:
    // Clearing first keeps the list at three faces however often it is filled. A name that is not
    // among them, for which findText gives -1, selects the first face.
    void FillFontCombo(QComboBox* combo, const std::string& name) override {
        combo->clear();
        for (const char* face : {"DejaVu Sans", "Liberation Serif", "Liberation Mono"})
            combo->addItem(face);
        const int found = combo->findText(QString::fromStdString(name), Qt::MatchExactly);
        combo->setCurrentIndex(found < 0 ? 0 : found);
    }
};

// A double's eight bytes as a job file holds them.
std::string DoubleBytes(double value) {
    // The bytes are copied in the machine's own order, so the comparison expects the file to hold
    // the double just as it lies in memory.
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

struct App {
    // A base of the fixture and not a call in SetUp, because main_ is a window and is constructed
    // before SetUp runs.
    App() { TestApp(); }
};

class ContactSheetBuilderTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(1500, 1150);
        main_.show();
        main_.activateWindow();
        // The tests depend on the keyboard focus moving from control to control, which needs an
        // active window. Without this wait the first keys could come too early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main_));
        host_.main = &main_;
        previousHost_ = SetJobHost(&host_);
    }
    void TearDown() override { jobtest::CloseJobs(templates_, previousHost_); }

    // The template opened for the view is kept in templates_, so a test can close the documents
    // through templates_.back() and TearDown can close whatever is still open.
    C_ContactSheetBuilder* OpenView(const std::string& path = {}) {
        return jobtest::OpenJobView<C_ContactSheetBuilder>(main_, templates_, IDR_CONTACTSHEET_TYPE, path,
                                                           jobtest::JobTemplateStrings(".kze"));
    }
    std::vector<fs::path> Pictures(const char* folder, int count) {
        return jobtest::WritePictures(env_.Dir(folder), count);
    }
    // Types the text into the emptied control (an edit, or a list's edit) and leaves it with Tab.
    static void TypeAndLeave(C_MultipleOpenView* view, int id, const std::string& text) {
        QWidget* control = view->GetFormItem(id);
        ASSERT_NE(control, nullptr) << id;
        // The id may name a plain edit or an editable list. For a list this cast gives null and
        // its inner edit is taken instead. A list without an edit fails the check below.
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr) << id;
        control->setFocus();
        // The old text is removed first, so that the result is exactly the typed text.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
        // Leaving the control is what makes the form take the text and hold it to its range. The
        // check after it makes sure that the focus really went.
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(control->hasFocus()) << id;
    }
    static std::string Text(C_MultipleOpenView* view, int id) { return GetWindowText(view->GetFormItem(id)); }
    // Null when the id names something other than a combo box.
    static QComboBox* Combo(C_MultipleOpenView* view, int id) {
        return qobject_cast<QComboBox*>(view->GetFormItem(id));
    }

    TestEnv env_;
    MessageBoxRecorder boxes_;
    // The tests never call this by name; its three faces show up as the contents of the form's
    // font list.
    FontServices fonts_;
    CMDIFrameWnd main_;
    HostDouble host_;
    C_JobHost* previousHost_ = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
};

// ---- Build ----

TEST_F(ContactSheetBuilderTest, BuildWantsAFileAndADestinationFolder) {
    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    const fs::path out = env_.Dir("sheets");
    // The form has to start without a folder, otherwise the next check would not cover the case
    // where both are missing.
    ASSERT_EQ(Text(view, IDC_JOB_FOLDER), "");
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));  // neither

    // A folder typed into an empty list, then files: Build.
    TypeAndLeave(view, IDC_JOB_FOLDER, out.string());
    // A folder alone is not enough, and the button comes on once the two pictures are listed.
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    ASSERT_TRUE(jobtest::ListPaths(view, Pictures("pics", 2)));
    EXPECT_TRUE(Enabled(view, IDC_JOB_START));

    // Blanks are no folder; an emptied list builds nothing.
    TypeAndLeave(view, IDC_JOB_FOLDER, "   ");
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    // The folder is set by the program this time and not typed, and the button has to follow that
    // too.
    view->SetFolderText(out.string());
    EXPECT_TRUE(Enabled(view, IDC_JOB_START));
    Click(view, IDC_JOB_CLEAR);
    // The button may follow the cleared list a little later, so its state is waited for and not
    // read at once.
    EXPECT_TRUE(WaitFor([&] { return !Enabled(view, IDC_JOB_START); }, 5000));
    // What is missing is shown by the disabled button, and no message box may appear on the way.
    EXPECT_TRUE(boxes_.Ids().empty());
}

// ---- Settings ----

TEST_F(ContactSheetBuilderTest, TheRegistrySettingsReachTheControlsAndTheControlsComeBack) {
    const fs::path out = env_.Dir("out");
    // The settings are written before the view is opened, because the form reads them as it is
    // created.
    WriteSettingStringNamed(IDS_SEC_CONTACTSHEET, "LastDestFolder", out.string());
    // The numbers differ from the defaults that a later test checks, such as 5 by 5 thumbnails,
    // quality 75 and spacing 10, so a control that ignored its setting would be noticed.
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, int>>{{"ThumbsAcross", 7},
                                                  {"ThumbsDown", 3},
                                                  {"Captions", 0},
                                                  {"Enlarge", 0},
                                                  {"Buttonize", 1},
                                                  {"SquareThumbs", 1},
                                                  {"Rotate", 0},
                                                  {"Crop", 1},
                                                  {"Order", 1},
                                                  {"Quality", 60},
                                                  {"Progressive", 1},
                                                  {"PaperDPI", 4},
                                                  {"TextFont", 9},  // past the list: its last face
                                                  {"ThumbSpacing", 7},
                                                  {"Landscape", 1},
                                                  {"TextHeight", 15}})
        WriteSettingIntNamed(IDS_SEC_CONTACTSHEET, key, value);
    WriteSettingDoubleNamed(IDS_SEC_CONTACTSHEET, "PaperW", 8.26);
    WriteSettingDoubleNamed(IDS_SEC_CONTACTSHEET, "PaperH", 11.69);

    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    // A reference to the view's own layout, so the checks further down see the values changed
    // after this line. It must not be used once the view is gone.
    const ContactSheetLayout& layout = view->GetLayout();
    EXPECT_EQ(Text(view, IDC_JOB_FOLDER), out.string());
    // The texts are compared as the controls show them. PaperDPI is a position in the resolution
    // list and not a resolution: 4 selects the line for 300 DPI. The stored width and height are
    // recognised as the A4 line of the paper list.
    const struct {
        int id;
        const char* text;
    } texts[] = {
        {IDC_CS_THUMBS_ACROSS, "7"},
        {IDC_CS_THUMBS_DOWN, "3"},
        {IDC_CS_TEXT_HEIGHT, "15"},
        {IDC_CS_SPACING, "7"},
        {IDC_CS_QUALITY, "60"},
        {IDC_CS_PAPER_SIZE, "8.26 x 11.69 ISO A4"},
        {IDC_CS_RESOLUTION, "Excelent : 300 DPI"},
        {IDC_CS_FONT, "Liberation Mono"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(Text(view, t.id), t.text) << t.id;
    // Order 1 turns on the "down" button and turns off "across", since the two are one choice.
    const struct {
        int id;
        bool on;
    } checks[] = {
        {IDC_CS_CAPTIONS, false},   {IDC_CS_ENLARGE, false},  {IDC_CS_BUTTONIZE, true},
        {IDC_CS_SQUARE, true},      {IDC_CS_ROTATE, false},   {IDC_CS_CROP, true},
        {IDC_CS_PROGRESSIVE, true}, {IDC_CS_LANDSCAPE, true}, {IDC_CS_ORDER_ACROSS, false},
        {IDC_CS_ORDER_DOWN, true},
    };
    for (const auto& c : checks)
        EXPECT_EQ(Checked(view, c.id), c.on) << c.id;
    // The main frame's faces replaced the form's five; the index stays inside them.
    ASSERT_EQ(Combo(view, IDC_CS_FONT)->count(), 3);
    // The stored 9 is beyond the three faces and is held to the last index, 3 - 1 = 2.
    EXPECT_EQ(layout.TextFont, 2);

    // Typed and chosen values go back into the layout; a number outside its
    // range is held to it as the edit is left.
    TypeAndLeave(view, IDC_CS_THUMBS_ACROSS, "12");
    // 400 is above the range and comes back as 100, while the text height 3 on the next line is
    // below its range and comes back as 5.
    TypeAndLeave(view, IDC_CS_THUMBS_DOWN, "400");
    TypeAndLeave(view, IDC_CS_TEXT_HEIGHT, "3");
    TypeAndLeave(view, IDC_CS_SPACING, "20");
    TypeAndLeave(view, IDC_CS_QUALITY, "90");
    // 5 x 7 matches no line of the paper list, so the edit shows it as a custom size with two
    // decimals. The blank at the end is part of that text.
    TypeAndLeave(view, IDC_CS_PAPER_SIZE, "5 x 7");
    EXPECT_EQ(Text(view, IDC_CS_PAPER_SIZE), "Custom  5.00x7.00 ");
    TypeAndLeave(view, IDC_JOB_FOLDER, "  /elsewhere/sheets ");
    Combo(view, IDC_CS_RESOLUTION)->setFocus();
    // One step up from the stored position 4 makes it 3, which is the PaperDPI expected below.
    QTest::keyClick(Combo(view, IDC_CS_RESOLUTION), Qt::Key_Up);
    Combo(view, IDC_CS_FONT)->setFocus();
    QTest::keyClick(Combo(view, IDC_CS_FONT), Qt::Key_Home);
    // Reads the controls into the layout. The list choices made by key just above are not checked
    // before this call.
    view->ControlsToSettings();
    // Whole numbers are widened to double so that one table can hold them next to the paper size.
    // Values this small are represented exactly.
    const struct {
        const char* field;
        double got, expected;
    } fields[] = {
        {"ThumbsAcross", static_cast<double>(layout.ThumbsAcross), 12},
        {"ThumbsDown", static_cast<double>(layout.ThumbsDown), 100},
        {"TextHeight", static_cast<double>(layout.TextHeight), 5},
        {"ThumbSpacing", static_cast<double>(layout.ThumbSpacing), 20},
        {"Quality", static_cast<double>(layout.Quality), 90},
        {"PaperW", layout.PaperW, 5},
        {"PaperH", layout.PaperH, 7},
        {"PaperDPI", static_cast<double>(layout.PaperDPI), 3},
        {"TextFont", static_cast<double>(layout.TextFont), 0},
    };
    for (const auto& f : fields)
        EXPECT_DOUBLE_EQ(f.got, f.expected) << f.field;
    EXPECT_EQ(layout.FaceName, "DejaVu Sans");
    // The blanks typed before and after the path have been cut off.
    EXPECT_EQ(layout.LastDestFolder, "/elsewhere/sheets");
}

TEST_F(ContactSheetBuilderTest, FilesAddedKeepWhatWasTypedAndChosenInTheForm) {
    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Typed without leaving the edit, and a face chosen: nothing read back yet.
    auto* quality = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_CS_QUALITY));
    ASSERT_NE(quality, nullptr);
    quality->setFocus();
    // The selected text is replaced by the typing. There is no Tab afterwards, so the edit keeps
    // the focus and has not been left when the files are added.
    quality->selectAll();
    QTest::keyClicks(quality, "90");
    QComboBox* fonts = Combo(view, IDC_CS_FONT);
    // With a single face the End key would change nothing and the check on the face would prove
    // nothing.
    ASSERT_GT(fonts->count(), 1);
    fonts->setFocus();
    QTest::keyClick(fonts, Qt::Key_End);
    const QString face = fonts->currentText();

    // Adding files must not put the older stored settings back over what stands in the controls.
    ASSERT_TRUE(jobtest::ListPaths(view, Pictures("pics", 2)));
    EXPECT_EQ(Text(view, IDC_CS_QUALITY), "90");
    EXPECT_EQ(fonts->currentText(), face);
    // The typed 90 has to be in the layout as well, although the edit was never left.
    EXPECT_EQ(view->GetLayout().Quality, 90);
}

TEST_F(ContactSheetBuilderTest, ClicksWriteTheirFieldsAtOnceAndDefaultsPutEveryControlBack) {
    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    const ContactSheetLayout& layout = view->GetLayout();
    // A freshly constructed layout holds the defaults, so the comparison after "Defaults" needs no
    // second list of values.
    const ContactSheetLayout defaults;
    const struct {
        int id;
        // A pointer to the member pairs each check box with its own field, so one loop can test
        // them all.
        BOOL ContactSheetLayout::*field;
    } boxes[] = {
        {IDC_CS_CAPTIONS, &ContactSheetLayout::Captions},
        {IDC_CS_ENLARGE, &ContactSheetLayout::Enlarge},
        {IDC_CS_BUTTONIZE, &ContactSheetLayout::Buttonize},
        {IDC_CS_PROGRESSIVE, &ContactSheetLayout::Progressive},
        {IDC_CS_CROP, &ContactSheetLayout::Crop},
        {IDC_CS_ROTATE, &ContactSheetLayout::Rotate},
        {IDC_CS_SQUARE, &ContactSheetLayout::SquareThumbs},
        {IDC_CS_LANDSCAPE, &ContactSheetLayout::Landscape},
    };
    for (const auto& b : boxes) {
        const bool before = Checked(view, b.id);
        // Box and field have to agree before the click, otherwise the flip checked afterwards
        // would mean nothing.
        ASSERT_EQ(layout.*b.field != 0, before) << b.id;
        Click(view, b.id);
        // ControlsToSettings is not called in this loop, so the field can have changed only
        // through the click itself.
        EXPECT_EQ(layout.*b.field != 0, !before) << b.id;
        EXPECT_EQ(Checked(view, b.id), !before) << b.id;
    }
    Click(view, IDC_CS_ORDER_DOWN);
    EXPECT_EQ(layout.Order, 1);
    Click(view, IDC_CS_ORDER_ACROSS);
    EXPECT_EQ(layout.Order, 0);
    // The order is left on "down", so that "Defaults" has something to put back.
    Click(view, IDC_CS_ORDER_DOWN);

    TypeAndLeave(view, IDC_CS_THUMBS_ACROSS, "9");
    TypeAndLeave(view, IDC_CS_QUALITY, "33");
    TypeAndLeave(view, IDC_CS_PAPER_SIZE, "11 17");
    const fs::path out = env_.Dir("kept");
    view->SetFolderText(out.string());
    // The typed values are brought into the layout first, so "Defaults" has to replace them there
    // and not just in the controls.
    view->ControlsToSettings();

    Click(view, IDC_JOB_DEFAULTS);
    // Field and box are checked separately, because resetting the layout without refreshing the
    // form would leave the old ticks standing.
    for (const auto& b : boxes) {
        EXPECT_EQ(layout.*b.field, defaults.*b.field) << b.id;
        EXPECT_EQ(Checked(view, b.id), layout.*b.field != 0) << b.id;
    }
    EXPECT_EQ(layout.Order, 0);
    EXPECT_TRUE(Checked(view, IDC_CS_ORDER_ACROSS));
    EXPECT_FALSE(Checked(view, IDC_CS_ORDER_DOWN));
    EXPECT_EQ(Text(view, IDC_CS_THUMBS_ACROSS), "5");
    EXPECT_EQ(Text(view, IDC_CS_THUMBS_DOWN), "5");
    EXPECT_EQ(Text(view, IDC_CS_QUALITY), "75");
    EXPECT_EQ(Text(view, IDC_CS_SPACING), "10");
    EXPECT_EQ(Text(view, IDC_CS_TEXT_HEIGHT), "10");
    EXPECT_EQ(Text(view, IDC_CS_PAPER_SIZE), "Letter 8.50 x 11.00");
    EXPECT_EQ(Text(view, IDC_CS_RESOLUTION), "Good: 150 DPI");
    EXPECT_EQ(Combo(view, IDC_CS_FONT)->currentIndex(), 0);
    // The folder is no setting of the defaults.
    EXPECT_EQ(Text(view, IDC_JOB_FOLDER), out.string());
    // The paper list is refilled, not grown.
    EXPECT_EQ(Combo(view, IDC_CS_PAPER_SIZE)->count(), PaperSizeCombo::kPaperCount);

    // "..." is the main frame's buttonize settings.
    Click(view, IDC_CS_BUTTONIZE_SETTINGS);
    // One click must reach the host exactly once.
    EXPECT_EQ(host_.buttonizeEdits, 1);
}

TEST_F(ContactSheetBuilderTest, AJobFileKeepsTheBlockAndLoadingPutsItIntoTheForm) {
    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    const fs::path out = env_.Dir("pages");
    view->SetFolderText(out.string());
    TypeAndLeave(view, IDC_CS_THUMBS_ACROSS, "4");
    TypeAndLeave(view, IDC_CS_THUMBS_DOWN, "6");
    TypeAndLeave(view, IDC_CS_QUALITY, "50");
    TypeAndLeave(view, IDC_CS_SPACING, "3");
    TypeAndLeave(view, IDC_CS_TEXT_HEIGHT, "20");
    TypeAndLeave(view, IDC_CS_PAPER_SIZE, "4 x 6");
    Click(view, IDC_CS_CAPTIONS);     // off
    Click(view, IDC_CS_PROGRESSIVE);  // on
    Click(view, IDC_CS_LANDSCAPE);    // on
    Click(view, IDC_CS_ORDER_DOWN);
    Combo(view, IDC_CS_RESOLUTION)->setFocus();
    // The End key selects the last line of the resolution list, the 600 DPI line expected after
    // loading.
    QTest::keyClick(Combo(view, IDC_CS_RESOLUTION), Qt::Key_End);

    const fs::path saved = env_.Dir("jobs") / "sheet.kze";
    view->ControlsToSettings();
    ASSERT_TRUE(view->SaveJobFile(saved.string()));
    // Binary mode keeps the bytes exactly as they were written, without any translation of line
    // ends.
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string folder = out.string();
    // The second word is the length of the folder including its closing zero byte: a folder of 10
    // characters is stored as 11. The typed values 4, 6, 50, 3 and 20 stand among the words that
    // follow, and the paper size is stored as two doubles between them.
    const std::string block = Words({1, static_cast<int>(folder.size() + 1)}) + folder +
                              std::string(1, '\0') + Words({4, 6, 0, 1, 1, 1, 50, 1}) + DoubleBytes(4.0) +
                              DoubleBytes(6.0) + Words({6, 0, 1, 1, 0, 3, 1, 20});
    // Without this check a file shorter than the block would make the subtraction below wrap round
    // to a huge position.
    ASSERT_GE(bytes.size(), block.size());
    // The block is the last thing in the file. What comes before it is not compared here.
    EXPECT_EQ(bytes.substr(bytes.size() - block.size()), block);

    // Back to the defaults, then the file: the form shows the block again.
    Click(view, IDC_JOB_DEFAULTS);
    // The folder is emptied separately because "Defaults" leaves it alone. Otherwise the old text
    // could pass for a loaded one.
    view->SetFolderText("");
    ASSERT_TRUE(view->LoadJobFile(saved.string()));
    // Loading may start a job for the listed files, so the form is read when none is running any
    // more.
    ASSERT_TRUE(WaitFor([&] { return !view->IsJobRunning(); }, 10000));
    EXPECT_EQ(Text(view, IDC_JOB_FOLDER), folder);
    EXPECT_EQ(Text(view, IDC_CS_THUMBS_ACROSS), "4");
    EXPECT_EQ(Text(view, IDC_CS_THUMBS_DOWN), "6");
    EXPECT_EQ(Text(view, IDC_CS_QUALITY), "50");
    EXPECT_EQ(Text(view, IDC_CS_SPACING), "3");
    EXPECT_EQ(Text(view, IDC_CS_TEXT_HEIGHT), "20");
    // The file holds just the two numbers, and the form finds the paper's name again from 4.0 and
    // 6.0.
    EXPECT_EQ(Text(view, IDC_CS_PAPER_SIZE), "Postcard 4.00 x 6.00");
    EXPECT_EQ(Text(view, IDC_CS_RESOLUTION), "Overkill: 600 DPI");
    EXPECT_FALSE(Checked(view, IDC_CS_CAPTIONS));
    EXPECT_TRUE(Checked(view, IDC_CS_PROGRESSIVE));
    EXPECT_TRUE(Checked(view, IDC_CS_LANDSCAPE));
    EXPECT_TRUE(Checked(view, IDC_CS_ORDER_DOWN));
    EXPECT_TRUE(boxes_.Ids().empty());
}

TEST_F(ContactSheetBuilderTest, TheViewsEndWritesTheFormToTheRegistry) {
    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    const fs::path out = env_.Dir("final");
    view->SetFolderText(out.string());
    TypeAndLeave(view, IDC_CS_THUMBS_DOWN, "8");
    Click(view, IDC_CS_SQUARE);
    // Typed and not yet left: the form's state is what goes.
    auto* quality = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_CS_QUALITY));
    ASSERT_NE(quality, nullptr);
    // The focus stays in this edit until the view closes, so the typed 44 has to be picked up by
    // the closing itself.
    quality->setFocus();
    quality->selectAll();
    QTest::keyClicks(quality, "44");

    templates_.back()->CloseAllDocuments();
    // The view may be destroyed by a deferred delete, which is carried out here before the
    // settings are read. The view pointer must not be used from this line on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The fallbacks -1 and "none" differ from the expected values, so a setting that was never
    // written is noticed.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_CONTACTSHEET, "ThumbsDown", -1), 8);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_CONTACTSHEET, "SquareThumbs", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_CONTACTSHEET, "Quality", -1), 44);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_CONTACTSHEET, "LastDestFolder", "none"), out.string());
}

// ---- The page preview ----

// The preview's page: the box of its white pixels inside the button's face,
// and the grey thumbnail edges a scan line crosses.
struct PageShot {
    // Stays empty when no white pixel was found.
    QRect page;
    int edgesAcross = 0;
};

PageShot Shoot(QWidget* preview) {
    // Converted to one known format, so that pixels can be compared with exact colour values.
    const QImage image = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    PageShot shot;
    const int margin = 4;  // the button's face
    // The outer 4 pixels are left out, so a white line in the button's border does not count as
    // paper. The page grows pixel by pixel into the smallest rectangle around the white ones.
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                shot.page |= QRect(x, y, 1, 1);
    // Without a page there is no line to scan, and the caller sees the empty rectangle.
    if (shot.page.isEmpty())
        return shot;
    // Through the middle of the first row of cells (one row: the page's middle).
    const int y = shot.page.top() + shot.page.height() / 2;
    bool onEdge = false;
    // Neighbouring grey pixels count as one edge, however thick it is drawn. A thumbnail's box is
    // crossed at its left and right side, so three boxes give 6.
    for (int x = shot.page.left(); x <= shot.page.right(); ++x) {
        const bool grey = image.pixel(x, y) == qRgb(128, 128, 128);
        if (grey && !onEdge)
            ++shot.edgesAcross;
        onEdge = grey;
    }
    return shot;
}

TEST_F(ContactSheetBuilderTest, ThePreviewButtonPaintsThePageOfTheForm) {
    C_ContactSheetBuilder* view = OpenView();
    ASSERT_NE(view, nullptr);
    QWidget* preview = view->GetFormItem(IDC_CS_PAGE_PREVIEW);
    ASSERT_NE(preview, nullptr);
    Click(view, IDC_CS_CAPTIONS);  // thumbnails only
    // With a single row, the line through the middle of the page crosses the boxes of that row.
    TypeAndLeave(view, IDC_CS_THUMBS_DOWN, "1");

    const struct {
        const char* across;
        bool landscape;
        int edges;  // a box's two sides each
    } cases[] = {{"3", false, 6}, {"5", false, 10}, {"5", true, 10}, {"2", true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.across);
        TypeAndLeave(view, IDC_CS_THUMBS_ACROSS, c.across);
        // A click toggles the box, so it is made only when the state differs from the one wanted.
        // The settings carry over from case to case, and the fourth case is already lying after
        // the third.
        if (Checked(view, IDC_CS_LANDSCAPE) != c.landscape)
            Click(view, IDC_CS_LANDSCAPE);
        const PageShot shot = Shoot(preview);
        ASSERT_FALSE(shot.page.isEmpty());
        // Letter paper: 8.5 x 11 standing, 11 x 8.5 lying.
        if (c.landscape)
            EXPECT_GT(shot.page.width(), shot.page.height());
        else
            EXPECT_LT(shot.page.width(), shot.page.height());
        // Turning the page changes its shape but not the number of boxes: 5 across gives 10 edges
        // both standing and lying.
        EXPECT_EQ(shot.edgesAcross, c.edges);
    }

    // A number still being typed is held to its range: 0 across draws one column, not no page.
    auto* across = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_CS_THUMBS_ACROSS));
    ASSERT_NE(across, nullptr);
    across->setFocus();
    across->selectAll();
    // No Tab follows, so the edit still has the focus and shows "0" when the preview is painted.
    QTest::keyClicks(across, "0");
    const PageShot typing = Shoot(preview);
    ASSERT_FALSE(typing.page.isEmpty());
    // One column has a left and a right side, hence two edges.
    EXPECT_EQ(typing.edgesAcross, 2);
    // The layout already holds the corrected 1 while the edit has not been left yet.
    EXPECT_EQ(view->GetLayout().ThumbsAcross, 1);
}

}  // namespace contact_sheet_builder_test
