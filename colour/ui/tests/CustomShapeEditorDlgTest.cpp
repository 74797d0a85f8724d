// The Custom Shape Editor through its controls: shape files opened and
// refused, a taken name asked again, Delete kept for the last shape, the
// built-in defaults, and the reference nodes set by clicking the preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/ui/CustomShapeEditorDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NamePromptDlg.h"
#include "objects/BezierPath.h"
#include "objects/SelectionShapeFile.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/EffectsIds.h"

namespace custom_shape_editor_dlg_test {

using Shapes = std::vector<std::unique_ptr<C_SelectionShape>>;

// A square of the side, nodes clockwise from the top-left; the references
// on its top side (and the right side for the vertical edge).
std::unique_ptr<C_SelectionShape> Square(const char* name, int side = 100, int fitMode = 0) {
    auto s = std::make_unique<C_SelectionShape>();
    // strncpy fills the rest of the given length with zeros when the name is shorter, as the names
    // used here are.
    std::strncpy(s->m_name, name, C_SelectionShape::kNameSize - 1);
    auto* sub = new C_BezierPath;
    // EXPECT is used since ASSERT cannot stand in a function that returns a value. The nodes must
    // be allocated before GetNodes() is written to.
    EXPECT_TRUE(sub->AllocNodes(4, TRUE));
    // With y growing downwards, node 0 is top-left, 1 top-right, 2 bottom-right and 3 bottom-left.
    // The tests name nodes by these numbers.
    const POINT corners[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int k = 0; k < 4; ++k) {
        sub->GetNodes()[k].x = corners[k].x;
        sub->GetNodes()[k].y = corners[k].y;
    }
    sub->SetClosed(TRUE);
    s->m_outline->AddSubPath(sub);
    // 0 fits the shape by its start and end points, 1 by its horizontal and vertical edges.
    s->m_fitMode = fitMode;
    // A reference is a node number followed by a subpath number. The square has one subpath, so
    // the second number stays 0.
    s->m_refA = {0, 0};
    s->m_refB = {1, 0};
    s->m_horzStart = {0, 0};
    s->m_horzEnd = {1, 0};
    s->m_vertStart = {1, 0};
    s->m_vertEnd = {2, 0};
    return s;
}

// Drives the editor with every prompt answered in advance: message boxes by the responder, names
// by nameAnswers and file dialogs by dialogtest::AnswerFile. Answers must be set before the click
// that needs them, as the click does not return while a prompt is open.
class CustomShapeEditorDlgTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        TestApp();
        InstallDialogPlacement();
        // Each message box is answered with OK at once and its string id is kept, so no test waits
        // on a box and the order of warnings can be checked.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    void TearDown() override {
        // The responder captures this fixture, so it is removed before the fixture goes away.
        SetMessageBoxResponder({});
        TempFolderTest::TearDown();
    }

    // One answer for each name prompt, in order. An empty optional cancels the prompt.
    void AnswerNames(std::vector<std::optional<std::string>> answers) {
        nameAnswers.Answer(std::move(answers));
    }

    // Reads the rows in the order shown, so a comparison checks the sorting as well as the
    // contents.
    static std::vector<std::string> Names(const CDialog& dlg) {
        std::vector<std::string> names;
        auto* list = dlg.GetDlgItem<QListWidget>(IDC_SHAPE_LIST);
        for (int row = 0; row < list->count(); ++row)
            names.push_back(list->item(row)->text().toStdString());
        return names;
    }
    // In a Qt list the current item need not be selected, so both are checked. Without a selected
    // current item the result is an empty string.
    static std::string SelectedName(const CDialog& dlg) {
        auto* list = dlg.GetDlgItem<QListWidget>(IDC_SHAPE_LIST);
        return list->currentItem() && list->currentItem()->isSelected()
                   ? list->currentItem()->text().toStdString()
                   : "";
    }
    static bool Enabled(const CDialog& dlg, int id) { return dlg.GetDlgItem(id)->isEnabled(); }
    static void ClickRow(const CDialog& dlg, int row) {
        auto* list = dlg.GetDlgItem<QListWidget>(IDC_SHAPE_LIST);
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Runs the editor over the table; f drives it and ends it.
    int Run(C_CustomShapeEditorDlg& dlg, Shapes table, int current, std::function<void(CDialog&)> f) {
        // The shapes are set before the dialog runs. The function that drives it must finish with
        // OK or Cancel, and the code returned is the dialog's result.
        dlg.SetShapes(table, current);
        return dialogtest::Run(dlg, std::move(f));
    }

    // Returns the path as a string, ready for AnswerFile. The writer returns 0 on success.
    std::string WriteShapeFile(const char* name, const C_SelectionShape& shape) {
        const auto p = Path(name);
        EXPECT_EQ(WriteSelectionShapeFile(p, shape), 0u);
        return p.string();
    }

    std::vector<UINT> boxes;
    dialogtest::NameAnswers nameAnswers;
    // A reference into nameAnswers. Members are initialised in order of declaration, so it has to
    // stay below that member.
    std::vector<std::string>& prompts = nameAnswers.prompts;
    std::vector<std::string>& typed = nameAnswers.typed;
};

TEST_F(CustomShapeEditorDlgTest, OpensOnTheCurrentShapeAndKeepsDeleteForTheLastOne) {
    // The order differs from the sorted one on purpose. Index 7 falls back to the last shape of
    // the table, Mid, and not to the last row of the list, which is Zeta.
    Shapes table;
    table.push_back(Square("Zeta"));
    table.push_back(Square("alpha"));
    table.push_back(Square("Mid"));
    C_CustomShapeEditorDlg dlg;
    const int result = Run(dlg, std::move(table), 7, [&](CDialog& d) {
        // Sorted whatever the case; an index past the end selects the last of the table.
        EXPECT_EQ(Names(d), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
        EXPECT_EQ(SelectedName(d), "Mid");
        EXPECT_TRUE(d.GetDlgItem<QAbstractButton>(IDC_SHAPE_HORZ_START)->isChecked());
        EXPECT_TRUE(Enabled(d, IDC_SHAPE_DELETE));
        // Removes Mid from row 1, and Zeta moves up into that row.
        dialogtest::Click(d, IDC_SHAPE_DELETE);
        EXPECT_EQ(Names(d), (std::vector<std::string>{"alpha", "Zeta"}));
        EXPECT_EQ(SelectedName(d), "Zeta");  // the item now at the same place
        // Zeta is now the last row, so nothing moves up and the selection goes back to row 0.
        dialogtest::Click(d, IDC_SHAPE_DELETE);
        EXPECT_EQ(SelectedName(d), "alpha");  // the last was deleted: the one before it
        EXPECT_FALSE(Enabled(d, IDC_SHAPE_DELETE));
        // The button is disabled, so the click has no effect and the last shape stays.
        dialogtest::Click(d, IDC_SHAPE_DELETE);
        EXPECT_EQ(Names(d), (std::vector<std::string>{"alpha"}));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    Shapes out;
    int current = -1;
    // After OK the shapes are taken from the dialog object, together with the index of the
    // selected one.
    ASSERT_TRUE(dlg.TakeShapes(out, current));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0]->m_name, "alpha");
    EXPECT_EQ(current, 0);
}

TEST_F(CustomShapeEditorDlgTest, OpenRefusesBadFilesAndAsksForATakenName) {
    // The side of 60 differs from the default of 100, so the width checked at the end tells the
    // file's shape from the one already in the table.
    const std::string good = WriteShapeFile("kite.ksh", *Square("Kite", 60));
    const std::string bytes = ReadText(good);
    std::string version2 = bytes;
    // Byte 26 holds the file's version, and a version of 2 is refused.
    version2[26] = 2;
    WriteText(Path("v2.ksh"), version2);
    // Byte 30 holds the length of the name and the characters follow it. Kite takes bytes 31 to
    // 34, so the rest of the file begins at 30 + 1 + 4 = 35. A length of 0 with no characters
    // makes an empty name.
    WriteText(Path("empty-name.ksh"), bytes.substr(0, 30) + '\0' + bytes.substr(35));
    // A length of 50 with 50 characters, one more than the 49 a name can have. The bytes after the
    // name are kept, so the name is the only thing wrong.
    WriteText(Path("long-name.ksh"),
              bytes.substr(0, 30) + char(50) + std::string(50, 'n') + bytes.substr(35));
    struct Case {
        const char* file;
        UINT box;
    };
    // The last file is never written, so it fails on opening, while the others open and fail on
    // reading.
    const Case refused[] = {{"v2.ksh", IDS_ERROR_READING},
                            {"empty-name.ksh", IDS_ERROR_READING},
                            {"long-name.ksh", IDS_ERROR_READING},
                            {"missing.ksh", IDS_ERROR_OPENING}};

    Shapes table;
    // Differs from the file's name, Kite, only in case, which is enough to make that name taken.
    table.push_back(Square("kite"));
    C_CustomShapeEditorDlg dlg;
    Run(dlg, std::move(table), 0, [&](CDialog& d) {
        for (const Case& c : refused) {
            // Cleared for each file so that the check sees exactly one box, the one for this file.
            boxes.clear();
            dialogtest::AnswerFile(Path(c.file).string());
            dialogtest::Click(d, IDC_SHAPE_OPEN);
            EXPECT_EQ(boxes, std::vector<UINT>{c.box}) << c.file;
            EXPECT_EQ(Names(d), std::vector<std::string>{"kite"}) << c.file;
        }
        // The name is taken (whatever the case): warned, asked, and Cancel adds nothing.
        boxes.clear();
        AnswerNames({std::nullopt});
        dialogtest::AnswerFile(good);
        dialogtest::Click(d, IDC_SHAPE_OPEN);
        EXPECT_EQ(boxes, std::vector<UINT>{IDS_SHAPE_NAME_TAKEN});
        // The prompt starts with the name found in the file.
        EXPECT_EQ(prompts, std::vector<std::string>{"Kite"});
        EXPECT_EQ(Names(d), std::vector<std::string>{"kite"});
        // Again a taken name, then one of 55 characters: the prompt keeps 49.
        boxes.clear();
        prompts.clear();
        // KITE is refused like Kite, so a second prompt follows and takes the second answer.
        AnswerNames({"KITE", std::string(55, 'w')});
        dialogtest::AnswerFile(good);
        dialogtest::Click(d, IDC_SHAPE_OPEN);
        // One warning is for the name in the file and one for the typed KITE. The long name is cut
        // to 49 characters and accepted without a box.
        EXPECT_EQ(boxes, (std::vector<UINT>{IDS_SHAPE_NAME_TAKEN, IDS_SHAPE_NAME_TAKEN}));
        EXPECT_EQ(typed.back(), std::string(49, 'w'));
        EXPECT_EQ(Names(d), (std::vector<std::string>{"kite", std::string(49, 'w')}));
        EXPECT_EQ(SelectedName(d), std::string(49, 'w'));
        dialogtest::Click(d, IDOK);
    });
    Shapes out;
    int current = -1;
    ASSERT_TRUE(dlg.TakeShapes(out, current));
    ASSERT_EQ(out.size(), 2u);
    // The opened shape is selected and sorts after kite, so its index is 1.
    EXPECT_EQ(current, 1);
    RECT bounds{};
    out[1]->m_outline->GetBounds(&bounds);
    EXPECT_EQ(bounds.right - bounds.left, 60);  // the file's shape
}

TEST_F(CustomShapeEditorDlgTest, SaveWritesTheSelectedShapeAndReportsFailures) {
    Shapes table;
    table.push_back(Square("Box", 40));
    C_CustomShapeEditorDlg dlg;
    Run(dlg, std::move(table), 0, [&](CDialog& d) {
        dialogtest::AnswerFile(Path("box.ksh").string());
        dialogtest::Click(d, IDC_SHAPE_SAVE);
        // A successful save shows no message.
        EXPECT_TRUE(boxes.empty());
        // The folder cannot be written to, so creating the file fails and the error box follows.
        dialogtest::AnswerFile(std::string(dialogtest::kUnwritableFolder) + "/box.ksh");
        dialogtest::Click(d, IDC_SHAPE_SAVE);
        EXPECT_EQ(boxes, std::vector<UINT>{IDS_ERROR_CREATING});
        dialogtest::Click(d, IDCANCEL);
    });
    std::unique_ptr<C_SelectionShape> back;
    // Save writes the file at once, so it is there although the editor was cancelled afterwards.
    ASSERT_EQ(ReadSelectionShapeFile(Path("box.ksh"), back), 0u);
    EXPECT_STREQ(back->m_name, "Box");
    Shapes out;
    int current = 0;
    EXPECT_FALSE(dlg.TakeShapes(out, current));  // Cancel hands nothing over
}

TEST_F(CustomShapeEditorDlgTest, DefaultsRestoreTheBuiltInShapesByNameAndKeepOthers) {
    Shapes builtin;
    int defaultIndex = 0;
    // The built-in shapes are read here as well, so the test follows their number and their
    // default without fixing either.
    ASSERT_TRUE(ReadBuiltinSelectionShapes(builtin, defaultIndex));
    Shapes table;
    table.push_back(Square("heart", 30));  // a built-in name in another case, changed
    // With a side of 30 and fill rule 0, both the outline and the rule differ from the built-in
    // shape, so the restoring can be seen in each.
    table.back()->m_fillRule = 0;
    table.push_back(Square("Mine"));
    C_CustomShapeEditorDlg dlg;
    Run(dlg, std::move(table), 1, [&](CDialog& d) {
        dialogtest::Click(d, IDC_SHAPE_DEFAULTS);
        const std::vector<std::string> names = Names(d);
        // Only Mine comes on top of the built-in shapes. The changed heart is replaced; if it were
        // kept beside the built-in one, there would be two more instead of one.
        EXPECT_EQ(names.size(), builtin.size() + 1);
        for (const auto& shape : builtin)
            EXPECT_NE(std::find(names.begin(), names.end(), shape->m_name), names.end()) << shape->m_name;
        EXPECT_NE(std::find(names.begin(), names.end(), "Mine"), names.end());
        // The selection leaves Mine, which was current, and goes to the built-in default.
        EXPECT_EQ(SelectedName(d), builtin[static_cast<size_t>(defaultIndex)]->m_name);
        EXPECT_TRUE(d.GetDlgItem<QAbstractButton>(IDC_SHAPE_WINDING)->isChecked());
        EXPECT_TRUE(Enabled(d, IDC_SHAPE_DELETE));
        dialogtest::Click(d, IDOK);
    });
    Shapes out;
    int current = -1;
    ASSERT_TRUE(dlg.TakeShapes(out, current));
    ASSERT_EQ(out.size(), builtin.size() + 1);
    const C_SelectionShape& heart = *out[static_cast<size_t>(current)];
    // The name has the built-in spelling again, so the whole shape was replaced and not just its
    // outline.
    EXPECT_STREQ(heart.m_name, "Heart");
    EXPECT_EQ(heart.m_fillRule, 1);
    RECT a{}, b{};
    heart.m_outline->GetBounds(&a);
    builtin[static_cast<size_t>(defaultIndex)]->m_outline->GetBounds(&b);
    // The width is the built-in shape's again and no longer the 30 of the changed square.
    EXPECT_EQ(a.right - a.left, b.right - b.left);
}

// Clicks on the preview's corners set the reference the radios choose; a
// click on the pair's other node swaps the pair.
TEST_F(CustomShapeEditorDlgTest, PreviewClicksSetAndSwapTheReferences) {
    // One click and the references expected after it. The references carry over from row to row,
    // so each row builds on the one above and the rows cannot be reordered.
    struct Step {
        int radio;   // 0: leave the radios
        int corner;  // node of the square clicked: 0 top-left .. 3 bottom-left
        C_ShapeRef hs, he, vs, ve;
    };
    // The square starts with horizontal 0 to 1 and vertical 1 to 2. The pairs are independent: in
    // the fourth row the vertical start goes to node 0 while the horizontal end is there, and the
    // horizontal pair stays as it is.
    const Step steps[] = {
        // Horizontal start onto the horizontal end's node: the two swap.
        {0, 1, {1, 0}, {0, 0}, {1, 0}, {2, 0}},
        // Horizontal start onto a free node: only it moves.
        {0, 3, {3, 0}, {0, 0}, {1, 0}, {2, 0}},
        // Vertical end onto the vertical start's node: they swap.
        {IDC_SHAPE_VERT_END, 1, {3, 0}, {0, 0}, {2, 0}, {1, 0}},
        {IDC_SHAPE_VERT_START, 0, {3, 0}, {0, 0}, {0, 0}, {1, 0}},
        {IDC_SHAPE_HORZ_END, 2, {3, 0}, {2, 0}, {0, 0}, {1, 0}},
    };
    Shapes table;
    table.push_back(Square("Edges", 100, 1));
    C_CustomShapeEditorDlg dlg;
    Run(dlg, std::move(table), 0, [&](CDialog& d) {
        QWidget* pad = d.GetDlgItem(IDC_SHAPE_PREVIEW);
        QTest::qWait(20);  // painted once, so it knows where the shape lies
        // The corners of the preview in the order of the square's nodes, so a corner number is
        // also a node number. The last pixel is at width - 1 and height - 1.
        const QPoint corners[4] = {
            {0, 0}, {pad->width() - 1, 0}, {pad->width() - 1, pad->height() - 1}, {0, pad->height() - 1}};
        EXPECT_TRUE(d.GetDlgItem(IDC_SHAPE_VERT_START)->isVisible());
        for (const Step& s : steps) {
            // The first two steps use the radio that is checked when the editor opens, the
            // horizontal start.
            if (s.radio != 0)
                dialogtest::Click(d, s.radio);
            QTest::mouseClick(pad, Qt::LeftButton, {}, corners[s.corner]);
        }
        dialogtest::Click(d, IDOK);
    });
    Shapes out;
    int current = -1;
    ASSERT_TRUE(dlg.TakeShapes(out, current));
    // Only the state after the last click is compared: horizontal 3 to 2 and vertical 0 to 1. The
    // earlier rows lead up to it.
    const Step& last = steps[std::size(steps) - 1];
    // The text names the reference in a failure, since the four calls share these lines.
    const auto expect = [](C_ShapeRef got, C_ShapeRef want, const char* what) {
        EXPECT_EQ(got.node, want.node) << what;
        EXPECT_EQ(got.sub, want.sub) << what;
    };
    expect(out[0]->m_horzStart, last.hs, "horizontal start");
    expect(out[0]->m_horzEnd, last.he, "horizontal end");
    expect(out[0]->m_vertStart, last.vs, "vertical start");
    expect(out[0]->m_vertEnd, last.ve, "vertical end");
}

// Switching to Points relabels the node radios, hides the vertical ones and
// checks the first again; a click then sets the start point.
TEST_F(CustomShapeEditorDlgTest, DragMethodRelabelsTheNodeRadios) {
    Shapes table;
    table.push_back(Square("Edges", 100, 1));
    C_CustomShapeEditorDlg dlg;
    Run(dlg, std::move(table), 0, [&](CDialog& d) {
        // Moves the check away from the first radio, so that its return after the switch to Points
        // can be seen.
        dialogtest::Click(d, IDC_SHAPE_HORZ_END);
        dialogtest::Click(d, IDC_SHAPE_POINTS);
        auto* first = d.GetDlgItem<QAbstractButton>(IDC_SHAPE_HORZ_START);
        EXPECT_EQ(first->text(), QStringLiteral("&Start"));
        EXPECT_EQ(d.GetDlgItem<QAbstractButton>(IDC_SHAPE_HORZ_END)->text(), QStringLiteral("&End"));
        EXPECT_TRUE(first->isChecked());
        EXPECT_FALSE(d.GetDlgItem(IDC_SHAPE_VERT_START)->isVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_SHAPE_VERT_END)->isVisible());
        // Selects fill rule 0. The winding button stands for 1.
        dialogtest::Click(d, IDC_SHAPE_ALTERNATE);
        QWidget* pad = d.GetDlgItem(IDC_SHAPE_PREVIEW);
        QTest::qWait(20);
        // The bottom-right corner is node 2. The first radio now means the start point, so the
        // click goes to m_refA, and m_refB keeps node 1.
        QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(pad->width() - 1, pad->height() - 1));
        dialogtest::Click(d, IDOK);
    });
    Shapes out;
    int current = -1;
    ASSERT_TRUE(dlg.TakeShapes(out, current));
    EXPECT_EQ(out[0]->m_fitMode, 0);
    EXPECT_EQ(out[0]->m_fillRule, 0);
    EXPECT_EQ(out[0]->m_refA.node, 2);
    EXPECT_EQ(out[0]->m_refB.node, 1);
}

// New reads a path file: moved to the origin, start and end on its first two
// distinct nodes; a path with one place only or an unreadable file adds
// nothing. Clone and Rename ask with the shape's name; taken names ask again.
TEST_F(CustomShapeEditorDlgTest, NewCloneAndRenameNameTheirShapes) {
    C_CompoundPath twoPlaces;
    auto* sub = new C_BezierPath;
    ASSERT_TRUE(sub->AllocNodes(3, TRUE));
    // The path begins at (50, 40), so the editor has to subtract that to bring it to the origin,
    // which puts the third node at (40, 30).
    const POINT nodes[3] = {{50, 40}, {50, 40}, {90, 70}};  // the first place twice
    for (int k = 0; k < 3; ++k) {
        sub->GetNodes()[k].x = nodes[k].x;
        sub->GetNodes()[k].y = nodes[k].y;
    }
    twoPlaces.AddSubPath(sub);
    ASSERT_TRUE(twoPlaces.SaveFile(Path("two.kza")));
    C_CompoundPath onePlace;
    auto* dot = new C_BezierPath;
    ASSERT_TRUE(dot->AllocNodes(2, TRUE));
    // Both nodes get the same x and keep the y that AllocNodes gave them, which makes a path of
    // two nodes in one place.
    dot->GetNodes()[0].x = dot->GetNodes()[1].x = 5;
    onePlace.AddSubPath(dot);
    ASSERT_TRUE(onePlace.SaveFile(Path("one.kza")));
    WriteText(Path("junk.kza"), "not a path");

    Shapes table;
    table.push_back(Square("Base"));
    C_CustomShapeEditorDlg dlg;
    Run(dlg, std::move(table), 0, [&](CDialog& d) {
        const struct {
            const char* file;
            // A readable path with too few places gets its own message, different from that for a
            // file that cannot be read.
            UINT box;
        } refused[] = {{"one.kza", IDS_SHAPE_NEEDS_TWO_POINTS}, {"junk.kza", IDS_ERROR_READING}};
        for (const auto& c : refused) {
            boxes.clear();
            dialogtest::AnswerFile(Path(c.file).string());
            dialogtest::Click(d, IDC_SHAPE_NEW);
            EXPECT_EQ(boxes, std::vector<UINT>{c.box}) << c.file;
            EXPECT_EQ(Names(d), std::vector<std::string>{"Base"}) << c.file;
        }
        boxes.clear();
        // The answer base is taken by Base whatever the case, so it is asked again and Wedge is
        // accepted.
        AnswerNames({"base", "Wedge"});
        dialogtest::AnswerFile(Path("two.kza").string());
        dialogtest::Click(d, IDC_SHAPE_NEW);
        EXPECT_EQ(boxes, std::vector<UINT>{IDS_SHAPE_NAME_TAKEN});
        // A new shape has no name to offer, so the first prompt is empty. The second starts with
        // the name just refused.
        EXPECT_EQ(prompts, (std::vector<std::string>{"", "base"}));
        EXPECT_EQ(SelectedName(d), "Wedge");

        prompts.clear();
        AnswerNames({"Wedge Copy"});
        dialogtest::Click(d, IDC_SHAPE_CLONE);
        // Clone offers the name of the shape it copies.
        EXPECT_EQ(prompts, std::vector<std::string>{"Wedge"});
        EXPECT_EQ(SelectedName(d), "Wedge Copy");

        prompts.clear();
        AnswerNames({"Alpha"});
        dialogtest::Click(d, IDC_SHAPE_RENAME);
        EXPECT_EQ(prompts, std::vector<std::string>{"Wedge Copy"});
        // Renaming sorts the list again, and the selection follows the shape from the last row to
        // the first.
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Alpha", "Base", "Wedge"}));
        EXPECT_EQ(SelectedName(d), "Alpha");
        // Cancel keeps the name.
        AnswerNames({std::nullopt});
        dialogtest::Click(d, IDC_SHAPE_RENAME);
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Alpha", "Base", "Wedge"}));
        dialogtest::Click(d, IDOK);
    });
    Shapes out;
    int current = -1;
    ASSERT_TRUE(dlg.TakeShapes(out, current));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(current, 0);
    // The shapes come back in the order of the list: Alpha, which is the renamed clone, then Base,
    // then Wedge. Base is skipped because it is the square of side 100 with its own references.
    for (const size_t k : {size_t{0}, size_t{2}}) {  // the clone and the new shape
        const C_SelectionShape& s = *out[k];
        RECT bounds{};
        s.m_outline->GetBounds(&bounds);
        // Holding for the clone too, these checks show that it copied the moved outline, the modes
        // and the references, and that renaming left them alone.
        EXPECT_EQ(bounds.left, 0);
        EXPECT_EQ(bounds.top, 0);
        EXPECT_EQ(s.m_fitMode, 0);
        EXPECT_EQ(s.m_fillRule, 1);
        EXPECT_EQ(s.m_refA.node, 0);
        EXPECT_EQ(s.m_refB.node, 2);  // the second node lies on the first
        EXPECT_EQ(s.m_horzStart.node, 0);
        EXPECT_EQ(s.m_horzEnd.node, 2);
        // The vertical edge uses the same two nodes as the horizontal one, but in the opposite
        // direction.
        EXPECT_EQ(s.m_vertStart.node, 2);
        EXPECT_EQ(s.m_vertEnd.node, 0);
    }
    // The path file chosen last for New is remembered. The empty default would show up here if
    // nothing had been written.
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_SELECTIONS, "PathFileName", ""), Path("two.kza").string());
}

}  // namespace custom_shape_editor_dlg_test
