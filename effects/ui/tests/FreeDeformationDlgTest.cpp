// The Free Deformation dialog through real events: the curves on the curve
// control, the mode switch and its conversions, the reset, the shape and the
// from-centre checks handed to the tool on OK, and the deformation files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/ui/CurveGraphRegistration.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "effects/FreeDeformTool.h"
#include "effects/ui/FreeDeformCurveGraph.h"
#include "effects/ui/FreeDeformationDlg.h"
#include "image/PixelBlend.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using dialogtest::Click;

namespace {

// Gets the application, the dialog placement and the curve control ready before a test builds its
// dialog, and collects the message boxes that come up. The tests change a tool's state directly,
// run the dialog on it, and compare the tool afterwards.
class FreeDeformationDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        RegisterCurveGraphControl();
        // Answers each message box with OK so that none waits for a user, and keeps its string id
        // so a test can tell which message came.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    // The responder holds a pointer to this fixture, so it has to go before the fixture does; a
    // later box would otherwise write into a destroyed vector.
    void TearDown() override { SetMessageBoxResponder({}); }

    // The common Qt base class lets the same helper read radio buttons and check boxes.
    static bool Checked(CDialog& d, int id) { return d.GetDlgItem<QAbstractButton>(id)->isChecked(); }
    // The cast to a reference throws if the callback is ever given another kind of dialog, rather
    // than yielding a null pointer.
    static C_FreeDeformationDlg& Dlg(CDialog& d) { return dynamic_cast<C_FreeDeformationDlg&>(d); }
    // A map is linear when entry i holds i over the whole 0..255 range; the first entry that
    // differs settles the answer.
    static bool IsIdentity(const BYTE* map) {
        for (int i = 0; i < 256; ++i) {
            if (map[i] != i) {
                return false;
            }
        }
        return true;
    }
    static void Cancel(CDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }

    TestEnv env;
    std::vector<UINT> boxes;
};

TEST_F(FreeDeformationDlgTest, OpensOnTheToolsCurvesAndShapeList) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    // Mode 0 is free-hand and mode 1 is points. This and the cleared vertical flag differ from
    // what a new tool starts with, so the checks below show that the dialog reads the tool.
    tool.GetState().curveMode = 0;
    tool.GetState().verticalFromCentre = 0;
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_FALSE(Checked(d, IDC_DEFORM_POINTS_MODE));
        EXPECT_TRUE(Checked(d, IDC_DEFORM_FREEHAND_MODE));
        EXPECT_TRUE(Checked(d, IDC_DEFORM_FROM_CENTRE_H));
        EXPECT_FALSE(Checked(d, IDC_DEFORM_FROM_CENTRE_V));
        EXPECT_TRUE(Checked(d, IDC_DEFORM_HORIZONTAL));
        EXPECT_TRUE(d.GetDlgItem(IDC_DEFORM_SMOOTH)->isVisible());
        auto* combo = d.GetDlgItem<QComboBox>(IDC_DEFORM_SHAPE);
        const char* names[] = {"Same shape", "Rectangular", "Pentagonal", "Hexagonal",
                               "Octagonal",  "Octagonal 2", "Oval",       "Oval 2",
                               "Drop",       "Double drop", "Heart",      "4-Pointed Star"};
        // Stops the test on a wrong count, before the loop asks for entries by index. The order of
        // the names matters too, as another test reaches its shape by stepping down the list.
        ASSERT_EQ(combo->count(), 12);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(combo->itemText(i).toStdString(), names[i]);
        }
        EXPECT_EQ(combo->currentIndex(), 0);
        ASSERT_NE(Dlg(d).GetCurveControl(), nullptr);
        // A control's id is kept as its Qt object name, which is how the curve window is matched
        // to its place in the dialog.
        EXPECT_EQ(Dlg(d).GetCurveControl()->GetWindow()->objectName().toInt(), IDC_DEFORM_CURVE);
        Click(d, IDC_DEFORM_VERTICAL);
        // Curve 0 is the horizontal one and curve 1 the vertical one.
        EXPECT_EQ(Dlg(d).GetShownCurve(), 1);
        EXPECT_TRUE(Checked(d, IDC_DEFORM_VERTICAL));
        EXPECT_FALSE(Checked(d, IDC_DEFORM_HORIZONTAL));
        Cancel(d);
    });
    // A cancelled dialog must leave no undo step behind.
    EXPECT_FALSE(tool.CanUndo());
}

TEST_F(FreeDeformationDlgTest, OkHandsCurvesAndShapeToTheToolAsOneStep) {
    C_FreeDeformTool tool(0, 0, 101, 101);
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        // A press on the horizontal curve's middle adds a point; the drag pulls it up.
        C_DeformCurveGraph* control = Dlg(d).GetCurveControl();
        QWidget* graph = control->GetWindow();
        bool added = false;
        // The curve may be drawn a few pixels off the exact middle, so rows up to three above and
        // below are tried, the nearest first, until a press lands on it.
        for (int dy : {0, 1, -1, 2, -2, 3, -3}) {
            const QPoint at(graph->width() / 2, graph->height() / 2 + dy);
            QTest::mousePress(graph, Qt::LeftButton, {}, at);
            BYTE table[256], reference[256];
            int count = 0;
            POINT points[32];
            control->GetCurve(table, reference, &count, points);
            // The curve starts with four points, so a count of five shows that this press added
            // one. The button is still down, and the drag can go on from here.
            if (count == 5) {
                // Screen y grows downwards, so subtracting raises the point by a quarter of the
                // graph's height. If the height spans 0..255, that takes the middle from about 128
                // to about 192, well over the 150 checked after OK.
                const QPoint up = at - QPoint(0, graph->height() / 4);
                QTest::mouseMove(graph, up);
                QTest::mouseRelease(graph, Qt::LeftButton, {}, up);
                added = true;
                break;
            }
            // A press that missed is released where it was made, so the next try starts with the
            // button up.
            QTest::mouseRelease(graph, Qt::LeftButton, {}, at);
        }
        EXPECT_TRUE(added);
        Click(d, IDC_DEFORM_FROM_CENTRE_V);
        auto* combo = d.GetDlgItem<QComboBox>(IDC_DEFORM_SHAPE);
        combo->setFocus();
        // The list opens on entry 0, so pressing Down as many times as the preset's number lands
        // on that preset. Real keys are used so that the combo sends its own change events.
        for (int i = 0; i < kDeformStar; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetChosenShape(), kDeformStar);
    const C_DeformCurves& c = tool.GetState();
    // Entry 128 was 128 on the linear curve, and only the dragged point can have lifted it.
    EXPECT_GT(c.horizontalMap[128], 150);
    EXPECT_TRUE(IsIdentity(c.verticalMap));
    EXPECT_EQ(c.horizontalFromCentre, 1);
    // The flag starts at 1, so the single click on its check box brings it to 0.
    EXPECT_EQ(c.verticalFromCentre, 0);
    EXPECT_GT(c.horizontalPointCount, 4);
    EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), 8);
    // Curves and shape go into the history as one step. That is why the single Undo below brings
    // back both the linear map and the four-node outline in place of the star's eight.
    EXPECT_EQ(tool.GetHistoryTop(), 1);
    tool.Undo();
    EXPECT_TRUE(IsIdentity(tool.GetState().horizontalMap));
    EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), 4);
}

TEST_F(FreeDeformationDlgTest, SameShapeOnOkChangesOnlyTheCurves) {
    C_FreeDeformTool tool(0, 0, 101, 101);
    // The heart has six nodes. Since the list opens on "Same shape", OK must leave these six alone
    // and not put the four-node start shape in their place.
    tool.ApplyPreset(kDeformHeart);
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    dialogtest::Run(dlg, [&](CDialog& d) {
        Click(d, IDC_DEFORM_FREEHAND_MODE);
        Click(d, IDOK);
    });
    EXPECT_EQ(tool.GetState().curveMode, 0);
    EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), 6);
    // The history holds one step after the preset call and OK together.
    EXPECT_EQ(tool.GetHistoryTop(), 1);
}

TEST_F(FreeDeformationDlgTest, SwitchingTheModeAndBackConvertsTwice) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    dialogtest::Run(dlg, [&](CDialog& d) {
        // Smoothing applies to free-hand curves, so its button is hidden while the dialog is in
        // points mode.
        EXPECT_FALSE(d.GetDlgItem(IDC_DEFORM_SMOOTH)->isVisible());
        Click(d, IDC_DEFORM_FREEHAND_MODE);
        EXPECT_EQ(Dlg(d).GetCurveMode(), 0);
        EXPECT_TRUE(d.GetDlgItem(IDC_DEFORM_SMOOTH)->isVisible());
        // From points: the tables follow the points, which stay four.
        EXPECT_EQ(Dlg(d).GetCurvePointCount(0), 4);
        EXPECT_TRUE(IsIdentity(Dlg(d).GetCurveTable(1)));
        Click(d, IDC_DEFORM_POINTS_MODE);
        EXPECT_EQ(Dlg(d).GetCurveMode(), 1);
        for (int k = 0; k < 2; ++k) {
            // The way back does not restore the four points: it samples the table at eleven
            // places. Going there and back therefore keeps the curve's course but not its points.
            EXPECT_EQ(Dlg(d).GetCurvePointCount(k), 11);
            // Eleven points leave ten steps, so point 5 is the middle: 255 * 5 / 10 = 127.5,
            // expected here as 128. On a linear curve y equals x.
            EXPECT_EQ(Dlg(d).GetCurvePoints(k)[5].x, 128);
            EXPECT_EQ(Dlg(d).GetCurvePoints(k)[5].y, 128);
        }
        Click(d, IDOK);
    });
    EXPECT_EQ(tool.GetState().horizontalPointCount, 11);
    EXPECT_EQ(tool.GetState().verticalPointCount, 11);
}

TEST_F(FreeDeformationDlgTest, SmoothingAFreeHandCurveChangesItsTable) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    for (int i = 0; i < 256; ++i) {
        // A hard step: entry 127 is 0 and entry 128 is 255. Smoothing has to mix the two sides, so
        // entry 128 must end strictly between the two values.
        tool.GetState().horizontalMap[i] = static_cast<BYTE>(i < 128 ? 0 : 255);
    }
    tool.GetState().curveMode = 0;
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    dialogtest::Run(dlg, [&](CDialog& d) {
        Click(d, IDC_DEFORM_SMOOTH);
        Click(d, IDOK);
    });
    EXPECT_GT(tool.GetState().horizontalMap[128], 0);
    EXPECT_LT(tool.GetState().horizontalMap[128], 255);
}

TEST_F(FreeDeformationDlgTest, ResetGivesLinearDistancesAndKeepsTheCentreFlags) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    C_DeformCurves& c = tool.GetState();
    for (int i = 0; i < 256; ++i) {
        // Each entry is reversed, and the point count, mode and one centre flag are changed as
        // well, so that the reset has something to undo. Entry 0 becomes 255 and entry 255 becomes
        // 0.
        c.horizontalMap[i] = c.verticalMap[i] = static_cast<BYTE>(255 - i);
    }
    c.horizontalPointCount = 3;
    c.curveMode = 0;
    c.horizontalFromCentre = 0;
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    dialogtest::Run(dlg, [&](CDialog& d) {
        Click(d, IDC_DEFORM_RESET);
        EXPECT_TRUE(Checked(d, IDC_DEFORM_POINTS_MODE));
        EXPECT_FALSE(Checked(d, IDC_DEFORM_FREEHAND_MODE));
        // The two flags differ, 0 and 1, so a reset that set both to the same value would be
        // noticed in one of them.
        EXPECT_EQ(Dlg(d).GetWorkingCurves().horizontalFromCentre, 0);
        EXPECT_EQ(Dlg(d).GetWorkingCurves().verticalFromCentre, 1);
        Click(d, IDOK);
    });
    const C_DeformCurves& r = tool.GetState();
    EXPECT_TRUE(IsIdentity(r.horizontalMap));
    EXPECT_TRUE(IsIdentity(r.verticalMap));
    // Read as x, y pairs, these are (0,0), (0,0), (255,255), (255,255): each end of the straight
    // line is there twice. The comparison covers these four points and not the rest of the array.
    const std::int32_t start[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(r.horizontalPoints, start, sizeof(start)), 0);
    EXPECT_EQ(std::memcmp(r.verticalPoints, start, sizeof(start)), 0);
    EXPECT_EQ(r.curveMode, 1);
    EXPECT_EQ(r.horizontalFromCentre, 0);
}

TEST_F(FreeDeformationDlgTest, SaveStoresTheToolsCurvesNotTheDialogsEdits) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    // Marks the tool's curve: a linear map has 7 here. The reset in the dialog puts the working
    // curve back to linear, so finding 99 in the file shows that the tool's state was saved.
    tool.GetState().horizontalMap[7] = 99;
    const std::string path = env.Dir("files").string() + "/saved.kzd";
    C_FreeDeformationDlg dlg;
    dlg.SetTool(&tool);
    dialogtest::Run(dlg, [&](CDialog& d) {
        Click(d, IDC_DEFORM_RESET);
        // The answer is set up before the click, because the click is what asks for the file name.
        dialogtest::AnswerFile(path);
        Click(d, IDC_DEFORM_SAVE);
        Cancel(d);
    });
    EXPECT_TRUE(boxes.empty());
    // The path is remembered as soon as the file is saved, even though the dialog is cancelled
    // afterwards.
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_DFORMIOFILENAME, ""), path);
    C_FreeDeformTool loaded(0, 0, 101, 101);
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.GetState().horizontalMap[7], 99);
    EXPECT_EQ(tool.GetState().horizontalMap[7], 99);  // Cancel left the tool alone
}

TEST_F(FreeDeformationDlgTest, FileMessages) {
    const std::string folder = env.Dir("files").string();
    {
        C_FreeDeformTool source(0, 0, 100, 100);
        source.ApplyPreset(kDeformOctagonal);
        ASSERT_TRUE(source.SaveToFile(folder + "/good.kzd"));
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a dialog opens it.
        std::ofstream(folder + "/bad.kzd") << "not a deformation";
        // A count beyond the 32 points the curves hold.
        std::ifstream in(folder + "/good.kzd", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Makes sure that the byte changed next lies inside the file.
        ASSERT_GT(bytes.size(), 524u);
        // 33 is one more than the limit, the smallest count that must be refused. The rest of the
        // file stays as saved, so the count alone can be the cause.
        bytes[520] = 33;
        std::ofstream(folder + "/count.kzd", std::ios::binary) << bytes;
    }
    // One row for each file action. A box of 0 means that no message is expected; nodes is the
    // outline's node count afterwards, 12 for the octagonal shape once loaded and 4 for the tool's
    // untouched start shape.
    struct Case {
        const char* name;
        int button;
        std::string path;
        int result;  // the dialog's end, or -1 when it stays open
        UINT box;
        int nodes;
    } cases[] = {
        {"open a good file", IDC_DEFORM_OPEN, folder + "/good.kzd", IDOK, 0, 12},
        {"open a file that is no deformation", IDC_DEFORM_OPEN, folder + "/bad.kzd", -1,
         IDS_FILE_NOT_RECOGNIZED, 4},
        {"open a file with 33 curve points", IDC_DEFORM_OPEN, folder + "/count.kzd", -1,
         IDS_FILE_NOT_RECOGNIZED, 4},
        {"save where nothing can be written", IDC_DEFORM_SAVE,
         std::string(dialogtest::kUnwritableFolder) + "/quorvista.kzd", -1, IDS_WRITE_ERROR, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        boxes.clear();
        // Each case has its own tool, so a shape loaded by one case cannot show up in the next.
        C_FreeDeformTool tool(0, 0, 101, 101);
        const C_DeformCurves before = tool.GetState();
        C_FreeDeformationDlg dlg;
        dlg.SetTool(&tool);
        bool stayed = false;
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::AnswerFile(k.path);
            Click(d, k.button);
            // Opening a good file ends the dialog by itself. In the other cases it stays open and
            // has to be cancelled here, or Run would not return.
            if (d.isVisible()) {
                stayed = true;
                Cancel(d);
            }
        });
        EXPECT_EQ(stayed, k.result == -1);
        // For a dialog that stayed open the result comes from the Escape above and says nothing
        // about the file, so it is not compared.
        if (k.result != -1) {
            EXPECT_EQ(result, k.result);
        }
        EXPECT_EQ(boxes, k.box ? std::vector<UINT>{k.box} : std::vector<UINT>{});
        EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), k.nodes);
        if (k.box != 0) {  // a refused file leaves the tool as it was
            EXPECT_EQ(std::memcmp(&tool.GetState(), &before, sizeof(before)), 0);
            EXPECT_FALSE(tool.CanUndo());
        }
        // The chosen path is remembered even when the file was refused or could not be written.
        EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_DFORMIOFILENAME, ""), k.path);
    }
}

}  // namespace
