// The Buttonize, Shadow, Adjustments, Text, Curve and HTML pages in the
// object property sheet, driven by real clicks and keys on a shown sheet over
// one text object (hover enabled, so the hover pages and HTML are there):
// the hover Buttonize page, the unit switch, clicks on the shadow preview,
// the slider and edit of the adjustments, the last good text, underline
// dropped on a style change, the curve settings and the HTML targets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "common/ui/ColorSwatch.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/ThumbSlider.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "objects/ui/FontCharsWnd.h"
#include "objects/ui/ObjPages2.h"
#include "objects/ui/ObjProperties.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/ObjectsControls.h"

namespace obj_pages2_test {

// Used twice: to build the text and as the font name that the characters window must report.
constexpr char kFace[] = "DejaVu Sans";
constexpr char kText[] = "Hello";

// Returns null when the text cannot be laid out in the font, which SetUp turns into a failed test.
// Underline is the only style it can switch on.
std::unique_ptr<C_TextObject> MakeText(BOOL underline) {
    auto text = std::make_unique<C_TextObject>();
    FontSpec font;
    font.faceName = kFace;
    font.pointSize = 24;
    font.underline = underline;
    POINT origin{};
    if (!text->SetTextAndFont(&origin, kText, &font, FALSE, TRUE))
        return nullptr;
    return text;
}

// The sheet is modeless here: Open() returns with it showing, and the test body drives it step by
// step. Most edits are read from the sheet's copies, the text and curve ones from the object
// itself.
class ObjPages2Test : public testing::Test {
protected:
    // gtest runs this once for each suite name. The aliases further down give several suites over
    // this one class, so it can run more than once in a program.
    static void SetUpTestSuite() {
        InitImageTables();
        TestApp();
    }
    // Reads m_underline, so a derived fixture has to set the flag before it calls this.
    void SetUp() override {
        SetObjectAppearanceHost(&m_host);
        m_text = MakeText(m_underline);
        ASSERT_NE(m_text, nullptr);
        // The group and m_text now refer to the same object, and m_text remains the owner. The
        // group must be emptied without deleting before either of them goes away.
        ASSERT_TRUE(m_selection.InsertChild(m_text.get()));
    }
    void TearDown() override {
        // The sheet is missing when a test stops before Open(). Otherwise it is closed and
        // destroyed first, while the selection and the text it works on still exist.
        if (m_sheet)
            m_sheet->EndDialog(IDCANCEL);
        m_sheet.reset();
        m_selection.RemoveAll(FALSE);  // the test owns the text
        m_text.reset();
        SetObjectAppearanceHost(nullptr);
    }

    // The sheet shown, its records first set as a test wants them.
    void Open() {
        // The sheet takes its own copies of the records, so a test changes the object's records
        // before this call. TRUE brings in the hover pages.
        m_sheet = std::make_unique<C_ObjProperties>("", nullptr);
        ASSERT_TRUE(m_sheet->SetObject(nullptr, &m_selection, TRUE));
        ASSERT_TRUE(m_sheet->Create());
        m_sheet->activateWindow();
        // Qt gives keyboard focus only to widgets in an active window, and the typing helpers rely
        // on setFocus() taking effect.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }

    // Clicks the tab of the page with the template id (the second such page
    // for hover), and answers the page.
    CPropertyPage* Show(UINT templateId, bool hover = false) {
        int seen = 0;
        for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
            CPropertyPage* page = m_sheet->GetPage(i);
            // seen counts only pages with a matching template, because the second test is not
            // evaluated for the others. For hover, the first match compares 0 with 1 and is passed
            // over, and the second compares 1 with 1 and is taken.
            if (page->GetTemplateId() != templateId || seen++ != (hover ? 1 : 0))
                continue;
            QTabBar* tabs = m_sheet->GetTabControl();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            EXPECT_EQ(m_sheet->GetActivePage(), page);
            return page;
        }
        ADD_FAILURE() << "no page " << templateId;
        return nullptr;
    }

    // Also used on dialogs other than the sheet's pages, as it needs no more than a parent widget
    // and an id. The ASSERT ends this helper and not the calling test.
    static void Click(QWidget* page, int id) {
        auto* button = FindDlgItem<QAbstractButton>(page, id);
        ASSERT_NE(button, nullptr) << id;
        // Near the left end: a check box or radio takes clicks only on its indicator and text.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(std::min(8, button->width() / 2), button->height() / 2));
    }
    // Types into a line edit and leaves it with Tab.
    static void Type(QWidget* page, int id, const char* text) {
        auto* edit = FindDlgItem<QLineEdit>(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        // Selecting everything and deleting it first means the typed text replaces the old value,
        // and an empty string leaves the edit empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static std::string Text(QWidget* page, int id) { return GetWindowText(FindDlgItem(page, id)); }
    static bool Enabled(QWidget* page, int id) { return FindDlgItem(page, id)->isEnabled(); }
    // Hands back the limits of the spin control beside an edit, through low and high.
    static void Range(QWidget* page, int spinId, int& low, int& high) {
        FindDlgItem<C_SpinSliderCtrl>(page, spinId)->GetRange(low, high);
    }

    PlainAppearanceHost m_host;
    bool m_underline = false;
    std::unique_ptr<C_TextObject> m_text;
    C_VectorObject m_selection;
    std::unique_ptr<C_ObjProperties> m_sheet;
};

// ---- Buttonize -------------------------------------------------------------------------

using ObjButtonizePage = ObjPages2Test;

TEST_F(ObjButtonizePage, HoverPageShowsHoverValuesAndNormalSizeDisabled) {
    // The record belongs to the live text. Each hover value set below differs from its normal
    // counterpart, so a page that read the wrong set would show a wrong number or colour.
    C_ObjButtonize& record = *m_text->GetButtonize();
    record.use = TRUE;
    record.gradient.edgeWidth = 12;
    record.gradient.edgeHeight = 13;
    record.extraWidth = 4;
    record.extraHeight = 5;
    record.gradient.repeats = 3;
    record.opacity = 255;
    record.colorA = RGB(255, 0, 0);
    record.hover.gradient.repeats = 7;
    record.hover.opacity = 128;
    record.hover.colorA = RGB(0, 0, 255);
    record.hover.colorB = RGB(0, 255, 0);
    // The split flag is toggled by a click, so its starting values are kept and compared instead
    // of assuming what they are.
    const std::int32_t split = record.gradient.split;
    const std::int32_t hoverSplit = record.hover.gradient.split;
    Open();
    CPropertyPage* page = Show(IDD_OBJ_BUTTONIZE, true);
    ASSERT_NE(page, nullptr);

    EXPECT_EQ(Text(page, IDC_OBJ_BUTTONIZE_REPEATS), "7");
    // The stored 128 is 50.2 % of 255 and shows as 50.
    EXPECT_EQ(Text(page, IDC_OBJ_BUTTONIZE_OPACITY), "50");
    EXPECT_EQ(FindDlgItem<C_ColorSwatchCtrl>(page, IDC_OBJ_BUTTONIZE_COLOR)->GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(FindDlgItem<C_ColorSwatchCtrl>(page, IDC_OBJ_BUTTONIZE_BK_COLOR)->GetColor(), RGB(0, 255, 0));
    // These four belong to the normal state alone. The hover page still shows them but does not
    // let them be edited.
    const struct {
        int id;
        const char* shown;
    } normal[] = {{IDC_OBJ_BUTTONIZE_HORIZONTAL, "12"},
                  {IDC_OBJ_BUTTONIZE_VERTICAL, "13"},
                  {IDC_OBJ_BUTTONIZE_EXTRA_WIDTH, "4"},
                  {IDC_OBJ_BUTTONIZE_EXTRA_HEIGHT, "5"}};
    for (const auto& row : normal) {
        EXPECT_EQ(Text(page, row.id), row.shown) << row.id;
        EXPECT_FALSE(Enabled(page, row.id)) << row.id;
    }
    for (int id : {IDC_OBJ_BUTTONIZE_USE, IDC_OBJ_BUTTONIZE_PIXELS, IDC_OBJ_BUTTONIZE_PERCENT})
        EXPECT_FALSE(Enabled(page, id)) << id;

    // Edits reach the hover values only, and mark the sheet changed.
    Type(page, IDC_OBJ_BUTTONIZE_REPEATS, "9");
    Click(page, IDC_OBJ_BUTTONIZE_SPLIT);
    // A reference to the sheet's working record and not a snapshot. The text's own record is not
    // looked at here.
    const C_ObjButtonize& copy = *m_sheet->GetButtonizeCopy();
    EXPECT_EQ(copy.hover.gradient.repeats, 9);
    EXPECT_EQ(copy.gradient.repeats, 3);
    EXPECT_NE(copy.hover.gradient.split, hoverSplit);
    EXPECT_EQ(copy.gradient.split, split);
    // Opacity was not edited. It would read 128 even after a write back, since 50 % rounds up from
    // 127.5 to 128.
    EXPECT_EQ(copy.hover.opacity, 128);
    EXPECT_EQ(copy.gradient.edgeWidth, 12);
    EXPECT_TRUE(m_sheet->HasPendingChanges());
    EXPECT_TRUE(page->IsModified());
}

TEST_F(ObjButtonizePage, UnitSwitchChangesEdgeRangesAndLabels) {
    C_ObjButtonize& record = *m_text->GetButtonize();
    // 120 is allowed in pixels but lies above the percent limit of 50, so the switch shows whether
    // an edit is cut to its new range.
    record.gradient.edgeWidth = 120;
    record.gradient.edgeHeight = 30;
    record.edgesInPercent = FALSE;
    Open();
    CPropertyPage* page = Show(IDD_OBJ_BUTTONIZE);
    ASSERT_NE(page, nullptr);

    // Percent comes first because the record starts in pixels, so each click is a real change. The
    // second step leads back to the starting unit.
    const struct {
        int radio;
        const char* unit;
        int low, high;
        BOOL inPercent;
    } steps[] = {{IDC_OBJ_BUTTONIZE_PERCENT, "%", 1, 50, TRUE},
                 {IDC_OBJ_BUTTONIZE_PIXELS, "px", 0, 600, FALSE}};
    EXPECT_EQ(Text(page, IDC_OBJ_BUTTONIZE_HORIZONTAL_UNIT), "px");
    for (const auto& step : steps) {
        Click(page, step.radio);
        for (int label : {IDC_OBJ_BUTTONIZE_HORIZONTAL_UNIT, IDC_OBJ_BUTTONIZE_VERTICAL_UNIT})
            EXPECT_EQ(Text(page, label), step.unit) << step.radio;
        for (int spin : {IDC_OBJ_BUTTONIZE_HORIZONTAL_SPIN, IDC_OBJ_BUTTONIZE_VERTICAL_SPIN}) {
            // -1 matches none of the expected limits, so a range that was never filled in fails
            // the checks.
            int low = -1, high = -1;
            Range(page, spin, low, high);
            EXPECT_EQ(low, step.low) << step.radio;
            EXPECT_EQ(high, step.high) << step.radio;
        }
        // The edits keep their values across the switch.
        EXPECT_EQ(Text(page, IDC_OBJ_BUTTONIZE_HORIZONTAL), "120");
        EXPECT_EQ(Text(page, IDC_OBJ_BUTTONIZE_VERTICAL), "30");
        // The unit reaches the copy at once, while the edge width of 120 stays even where the
        // range now ends at 50.
        EXPECT_EQ(m_sheet->GetButtonizeCopy()->edgesInPercent, step.inPercent);
    }
}

TEST_F(ObjButtonizePage, EditGradientOpensTheButtonizeGradientDialog) {
    Open();
    CPropertyPage* page = Show(IDD_OBJ_BUTTONIZE, true);
    ASSERT_NE(page, nullptr);
    // Cancel runs first, since the pending state that OK leaves behind would hide what Cancel
    // does.
    const struct {
        bool ok;
        bool changed;
    } runs[] = {{false, false}, {true, true}};
    for (const auto& run : runs) {
        std::string title;
        // Has to be queued ahead of the click: the gradient dialog is modal, and the click returns
        // only after this callback has closed it. Capturing by reference is sound because title
        // and run outlive that call.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle().toStdString();
            Click(dialog, run.ok ? IDOK : IDCANCEL);
        });
        Click(page, IDC_OBJ_BUTTONIZE_EDIT_GRADIENT);
        EXPECT_EQ(title, "Object Buttonize Color Gradient");
        // OK counts as a change even though nothing was altered in the dialog.
        EXPECT_EQ(m_sheet->HasPendingChanges(), run.changed) << run.ok;
    }
    EXPECT_EQ(FindDlgItem<C_SimpleGradientCombo>(page, IDC_OBJ_BUTTONIZE_GRADIENT)->GetCurSel(), 0);
}

// ---- Shadow ----------------------------------------------------------------------------

using ObjShadowPage = ObjPages2Test;

TEST_F(ObjShadowPage, PreviewClicksSetBothDistances) {
    Open();
    CPropertyPage* page = Show(IDD_OBJ_SHADOW);
    ASSERT_NE(page, nullptr);
    auto* preview = FindDlgItem<C_EffectPreviewWnd>(page, IDC_OBJ_SHADOW_PREVIEW);
    // The click points and expected distances below are worked out for a preview of exactly this
    // size, with its centre at 75, 75.
    ASSERT_EQ(preview->width(), 150);
    ASSERT_EQ(preview->height(), 150);
    EXPECT_TRUE(FindDlgItem(page, IDC_OBJ_SHADOW_HINT)->isVisible());

    // A distance is two thirds of the offset from the centre. 149 - 75 = 74 gives 49, 1 - 75 = -74
    // gives -49, and 30 - 75 = -45 gives -30. The centre itself gives 0.
    const struct {
        QPoint at;
        int horizontal, vertical;
    } clicks[] = {{{75, 75}, 0, 0}, {{149, 75}, 49, 0}, {{1, 1}, -49, -49}, {{30, 120}, -30, 30}};
    for (const auto& click : clicks) {
        QTest::mouseClick(preview, Qt::LeftButton, {}, click.at);
        EXPECT_EQ(Text(page, IDC_OBJ_SHADOW_HORIZONTAL), std::to_string(click.horizontal)) << click.at.x();
        EXPECT_EQ(Text(page, IDC_OBJ_SHADOW_VERTICAL), std::to_string(click.vertical)) << click.at.x();
        // The edits and the copy are checked separately, since a click has to update both.
        EXPECT_EQ(m_sheet->GetShadowCopy()->horizontalDistance, click.horizontal);
        EXPECT_EQ(m_sheet->GetShadowCopy()->verticalDistance, click.vertical);
    }
    EXPECT_TRUE(m_sheet->HasPendingChanges());

    // The last click's preview on grey: the object (75 x 75 at 52, 22) over
    // its shadow (at 22, 52), in two drawing colours.
    preview->repaint();
    const C_Image& image = static_cast<C_ObjShadowPage*>(page)->GetPreviewImage();
    // The probes follow from the two squares. x = 100 is inside the object (52 to 126) but past
    // the shadow (22 to 96), x = 30 is in the shadow but left of the object, and 60, 60 lies in
    // both.
    const BYTE object = image.GetPixelIndex(100, 30);
    const BYTE shadowOnly = image.GetPixelIndex(30, 110);
    const BYTE overlap = image.GetPixelIndex(60, 60);
    // Two opposite corners lie outside both squares and keep the grey background.
    EXPECT_EQ(image.GetPixelIndex(2, 2), 128);
    EXPECT_EQ(image.GetPixelIndex(140, 140), 128);
    EXPECT_NE(object, shadowOnly);
    // Where the two overlap the object's colour wins, so the shadow has to be drawn first.
    EXPECT_EQ(overlap, object);
}

TEST_F(ObjShadowPage, HoverPageIgnoresPreviewAndEditsHoverOpacityAndColour) {
    C_ObjShadow& shadow = *m_text->GetShadow();
    shadow.horizontalDistance = 7;
    shadow.verticalDistance = -4;
    shadow.opacity = 255;
    shadow.hoverOpacity = 128;
    // The hover page takes its colour from the field named reserved, as the swatch check below
    // shows.
    shadow.reserved = static_cast<std::int32_t>(RGB(1, 2, 3));
    Open();
    CPropertyPage* page = Show(IDD_OBJ_SHADOW, true);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(FindDlgItem(page, IDC_OBJ_SHADOW_HINT)->isVisible());
    EXPECT_EQ(Text(page, IDC_OBJ_SHADOW_OPACITY), "50");
    EXPECT_EQ(FindDlgItem<C_ColorSwatchCtrl>(page, IDC_OBJ_SHADOW_COLOR)->GetColor(), RGB(1, 2, 3));
    for (int id :
         {IDC_OBJ_SHADOW_USE, IDC_OBJ_SHADOW_HORIZONTAL, IDC_OBJ_SHADOW_VERTICAL, IDC_OBJ_SHADOW_BLUR})
        EXPECT_FALSE(Enabled(page, id)) << id;

    // The centre would set both distances to 0 on the normal page, so a distance still at 7 shows
    // that the hover page ignored the click.
    QTest::mouseClick(FindDlgItem(page, IDC_OBJ_SHADOW_PREVIEW), Qt::LeftButton, {}, QPoint(75, 75));
    EXPECT_EQ(Text(page, IDC_OBJ_SHADOW_HORIZONTAL), "7");
    EXPECT_EQ(m_sheet->GetShadowCopy()->horizontalDistance, 7);
    EXPECT_FALSE(m_sheet->HasPendingChanges());

    // 100 % stores 255, clearly different from the 128 it started with.
    Type(page, IDC_OBJ_SHADOW_OPACITY, "100");
    EXPECT_EQ(m_sheet->GetShadowCopy()->hoverOpacity, 255);
    EXPECT_EQ(m_sheet->GetShadowCopy()->opacity, 255);
    // Editing the opacity must leave the hover colour next to it alone.
    EXPECT_EQ(m_sheet->GetShadowCopy()->reserved, static_cast<std::int32_t>(RGB(1, 2, 3)));
    EXPECT_TRUE(m_sheet->HasPendingChanges());
}

// ---- Adjustments -----------------------------------------------------------------------

using ObjAdjustmentsPage = ObjPages2Test;

TEST_F(ObjAdjustmentsPage, SliderEditAndResetWriteTheirState) {
    Open();
    CPropertyPage* page = Show(IDD_OBJ_ADJUSTMENTS, true);
    ASSERT_NE(page, nullptr);
    // ValueToX supplies the pixel for a value, so the click does not depend on the slider's width
    // or margins.
    auto* slider = FindDlgItem<C_ThumbSlider>(page, IDC_OBJ_ADJUSTMENTS_BRIGHTNESS);
    // The slider's right end is 100, its left end -100.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->ValueToX(100), slider->height() / 2));
    EXPECT_EQ(Text(page, IDC_OBJ_ADJUSTMENTS_BRIGHTNESS_EDIT), "100");
    // Stays bound to the sheet's record, so the later checks read the current state without
    // fetching it again.
    const C_ObjAdjustments& copy = *m_sheet->GetAdjustmentsCopy();
    EXPECT_EQ(copy.hoverBrightness, 100);
    EXPECT_EQ(copy.brightness, 0);

    // Typing moves the slider; the edit keeps what is typed.
    auto* edit = FindDlgItem<QLineEdit>(page, IDC_OBJ_ADJUSTMENTS_CONTRAST_EDIT);
    // No Tab follows, because the slider has to follow while the edit still has focus. On the way
    // the edit holds "-" and "-4", which must not be rewritten under the user's hands.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-40"));
    EXPECT_EQ(edit->text().toStdString(), "-40");
    EXPECT_EQ(FindDlgItem<C_ThumbSlider>(page, IDC_OBJ_ADJUSTMENTS_CONTRAST)->GetPos(), -40);
    EXPECT_EQ(copy.hoverContrast, -40);

    // This page is the hover one, so the check box sets hoverUse and leaves use as it was.
    Click(page, IDC_OBJ_ADJUSTMENTS_USE);
    Click(page, IDC_OBJ_ADJUSTMENTS_RESET_BRIGHTNESS);
    // Reset takes the brightness from 100 back to 0 in the copy and in the edit alike.
    EXPECT_EQ(copy.hoverBrightness, 0);
    EXPECT_EQ(Text(page, IDC_OBJ_ADJUSTMENTS_BRIGHTNESS_EDIT), "0");
    EXPECT_TRUE(copy.hoverUse);
    EXPECT_FALSE(copy.use);
    EXPECT_TRUE(m_sheet->HasPendingChanges());
}

// ---- Text ------------------------------------------------------------------------------

using ObjTextPage = ObjPages2Test;

TEST_F(ObjTextPage, EmptyTextKeepsTheLastGoodText) {
    Open();
    CPropertyPage* page = Show(IDD_OBJ_TEXT);
    ASSERT_NE(page, nullptr);
    auto* edit = FindDlgItem<QPlainTextEdit>(page, IDC_OBJ_TEXT_TEXT);
    EXPECT_EQ(edit->toPlainText().toStdString(), kText);

    // The steps build on each other. Text is trimmed at both ends, and empty or blank input leaves
    // the previous result, so "Hi there" lasts through two more steps. A line break inside the
    // text is stored as \r\n.
    const struct {
        const char* typed;  // replaces the whole text; empty clears it
        const char* laidOut;
    } steps[] = {{"", kText},
                 {"  Hi there \n", "Hi there"},
                 {"", "Hi there"},
                 {"   ", "Hi there"},
                 {"A\nB ", "A\r\nB"}};
    for (const auto& step : steps) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Typed key by key, because a line break has to arrive as the Return key.
        for (const char* c = step.typed; *c != '\0'; ++c) {
            if (*c == '\n')
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::keyClick(edit, *c);
        }
        // By default a plain Tab in a QPlainTextEdit is inserted as text, which would spoil the
        // result, hence the Ctrl.
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        // Edits on the Text page reach the object without OK but are left pending there. Applying
        // them now makes GetText() answer the new layout.
        ASSERT_TRUE(m_text->ApplyPendingTextProperties());
        EXPECT_EQ(m_text->GetText(), step.laidOut) << '"' << step.typed << '"';
    }
    EXPECT_TRUE(m_sheet->HasPendingChanges());
}

TEST_F(ObjTextPage, FontCharactersFollowTheButtonAndThePage) {
    Open();
    auto* page = static_cast<C_ObjText*>(Show(IDD_OBJ_TEXT));
    ASSERT_NE(page, nullptr);
    auto* button = FindDlgItem<QAbstractButton>(page, IDC_OBJ_TEXT_CHARACTERS);
    EXPECT_FALSE(button->isChecked());
    // The window does not exist until the button is first pressed.
    EXPECT_EQ(page->GetCharactersWindow(), nullptr);
    Click(page, IDC_OBJ_TEXT_CHARACTERS);
    C_FontCharsDlg* window = page->GetCharactersWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetFontName(), kFace);

    // 'A' (65) sits in column 5 of row 1.
    QWidget* grid = window->GetGrid();
    // Whole-number division may leave a few pixels over, so the click aims at the middle of the
    // cell and not at its edge.
    const int cell = grid->width() / C_FontCharsDlg::kColumns;
    const int row = grid->height() / C_FontCharsDlg::kRows;
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5 * cell + cell / 2, row + row / 2));
    // Lets anything the click has posted be handled before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(FindDlgItem<QPlainTextEdit>(page, IDC_OBJ_TEXT_TEXT)->toPlainText().toStdString(), "HelloA");
    ASSERT_TRUE(m_text->ApplyPendingTextProperties());
    EXPECT_EQ(m_text->GetText(), "HelloA");

    // Hidden while another page is open, back with the Text page.
    Show(IDD_OBJ_SHADOW);
    // Leaving the page hides the window without destroying it, so the same pointer serves for the
    // rest of the test.
    EXPECT_FALSE(window->isVisible());
    Show(IDD_OBJ_TEXT);
    EXPECT_TRUE(window->isVisible());

    // Escape hides it and the button follows.
    window->activateWindow();
    // The key goes to the window itself, so the page has to be told about the closing for its
    // button to come up.
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(button->isChecked());
    Show(IDD_OBJ_SHADOW);
    Show(IDD_OBJ_TEXT);
    // Coming back to the page shows the window only while the button is down. After Escape it has
    // to stay hidden.
    EXPECT_FALSE(window->isVisible());
}

class ObjTextPageUnderlined : public ObjPages2Test {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, which builds the text from this flag.
        m_underline = true;
        ObjPages2Test::SetUp();
    }
};

TEST_F(ObjTextPageUnderlined, BoldDropsUnderline) {
    ASSERT_TRUE(m_text->IsUnderline());
    Open();
    CPropertyPage* page = Show(IDD_OBJ_TEXT);
    ASSERT_NE(page, nullptr);
    // The starting state matters: bold has to be off so that the click switches it on, and left
    // alignment has to be the current one.
    EXPECT_FALSE(FindDlgItem<QAbstractButton>(page, IDC_OBJ_TEXT_BOLD)->isChecked());
    EXPECT_TRUE(FindDlgItem<QAbstractButton>(page, IDC_OBJ_TEXT_LEFT)->isChecked());
    Click(page, IDC_OBJ_TEXT_BOLD);
    Click(page, IDC_OBJ_TEXT_RIGHT);
    // One call applies both clicks, the style and the alignment.
    ASSERT_TRUE(m_text->ApplyPendingTextProperties());
    EXPECT_TRUE(m_text->IsBold());
    // Underline came with the text and was not clicked, so switching bold on is what removed it.
    EXPECT_FALSE(m_text->IsUnderline());
    EXPECT_FALSE(m_text->IsStrikeOut());
    // Alignment 2 is what the Right button stands for.
    EXPECT_EQ(m_text->GetAlignment(), 2);
    EXPECT_EQ(m_text->GetText(), kText);
    // The sample label has to follow the new style too, and not only the object.
    EXPECT_FALSE(FindDlgItem<QLabel>(page, IDC_OBJ_TEXT_SAMPLE)->font().underline());
    EXPECT_TRUE(FindDlgItem<QLabel>(page, IDC_OBJ_TEXT_SAMPLE)->font().bold());
}

// ---- Curve -----------------------------------------------------------------------------

// The selection is a text fitted to a curve.
class ObjCurvePage : public ObjPages2Test {
protected:
    void SetUp() override {
        ObjPages2Test::SetUp();
        // The base SetUp has put the plain text into the selection. It is taken out again before
        // its ownership moves to another group.
        m_selection.RemoveAll(FALSE);
        C_CompoundPath path;
        path.AddSubPath(NewSubPath({{10, 100, 0, 0, 60, -60}, {200, 120, -60, -60, 0, 0}}));
        auto curve = std::make_unique<C_ShapeObject>();
        ASSERT_TRUE(curve->SetOutline(&path, TRUE));
        C_VectorObject pair;
        // release() hands the text over, and the group owns it from here on. m_text is empty until
        // the fitted result is put into it.
        ASSERT_TRUE(pair.InsertChild(m_text.release()));
        ASSERT_TRUE(pair.InsertChild(curve.release()));
        std::unique_ptr<C_VectorObject> fitted = pair.FitTextToCurve();
        ASSERT_NE(fitted, nullptr);
        // The fitted result is itself a text object, so the cast holds. With m_text as its owner
        // again, the inherited TearDown works unchanged.
        m_text.reset(static_cast<C_TextObject*>(fitted.release()));
        ASSERT_TRUE(m_selection.InsertChild(m_text.get()));
        // Guards the premise of the test: the selection must count as fitted text before the Curve
        // page is opened.
        ASSERT_TRUE(m_selection.IsFittedText());
    }
};

TEST_F(ObjCurvePage, ChangesWriteAllSixSettingsIntoTheObject) {
    // These are the settings in the object and not a copy in the sheet. The checks further down
    // read them with the sheet still open and no OK pressed.
    C_ObjCurveSettings& live = *m_text->GetCurveSettings();
    live.curveVisible = TRUE;
    live.rotateCharacters = TRUE;
    live.extraCharacterAngle = 10;
    live.distanceFromCurve = -5;
    Open();
    CPropertyPage* page = Show(IDD_OBJ_CURVE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page, IDC_OBJ_CURVE_ANGLE), "10");
    EXPECT_EQ(Text(page, IDC_OBJ_CURVE_DISTANCE), "-5");

    // Rotation was switched on above, so one click turns it off.
    Click(page, IDC_OBJ_CURVE_ROTATE);
    Click(page, IDC_OBJ_CURVE_INVERTED_DIRECTION);
    Type(page, IDC_OBJ_CURVE_ANGLE, "-45");
    // 900 is more than the page allows and is held to 600.
    Type(page, IDC_OBJ_CURVE_DISTANCE, "900");
    // Not touched on the page. A change writes the whole group of settings, so this one must come
    // back with the value it was loaded with.
    EXPECT_TRUE(live.curveVisible);
    EXPECT_FALSE(live.curveInvertedContour);
    EXPECT_TRUE(live.curveInvertedDirection);
    EXPECT_FALSE(live.rotateCharacters);
    EXPECT_EQ(live.extraCharacterAngle, -45);
    EXPECT_EQ(live.distanceFromCurve, 600);
    EXPECT_TRUE(m_sheet->HasPendingChanges());
}

// ---- HTML ------------------------------------------------------------------------------

using ObjHtmlPage = ObjPages2Test;

TEST_F(ObjHtmlPage, TargetsAndTextsReachTheCopyHoverDoesNothing) {
    Open();
    CPropertyPage* page = Show(IDD_OBJ_HTML);
    ASSERT_NE(page, nullptr);
    // The HTML record is fetched as a pointer and can be missing, so it is checked once before the
    // tests read through it.
    ASSERT_NE(m_sheet->GetHtmlCopy(), nullptr);
    // The default target comes last, after the others have moved the value away from 0, so that
    // its click has something to change.
    const struct {
        int radio;
        int target;
    } targets[] = {{IDC_OBJ_HTML_TARGET_PARENT, 2},
                   {IDC_OBJ_HTML_TARGET_SAME, 1},
                   {IDC_OBJ_HTML_TARGET_NEW, 3},
                   {IDC_OBJ_HTML_TARGET_DEFAULT, 0}};
    for (const auto& row : targets) {
        Click(page, row.radio);
        EXPECT_EQ(m_sheet->GetHtmlCopy()->target, row.target) << row.radio;
    }
    Type(page, IDC_OBJ_HTML_HYPERLINK, "https://example.org/");
    // The folder is cut to 128 characters, so 72 of the 200 typed are dropped.
    Type(page, IDC_OBJ_HTML_FOLDER, std::string(200, 'f').c_str());
    EXPECT_EQ(m_sheet->GetHtmlCopy()->hyperlink, "https://example.org/");
    EXPECT_EQ(m_sheet->GetHtmlCopy()->folder, std::string(128, 'f'));

    // A copy by value: through the pointer, both sides of the later comparison would be the same
    // record.
    const C_ObjHtml before = *m_sheet->GetHtmlCopy();
    // The edits above have marked the page. The mark is cleared so that one set by the next click
    // would show.
    page->SetModified(FALSE);
    Click(page, IDC_OBJ_HTML_HOVER);
    EXPECT_EQ(m_sheet->GetHtmlCopy()->target, before.target);
    EXPECT_FALSE(page->IsModified());
}

}  // namespace obj_pages2_test
