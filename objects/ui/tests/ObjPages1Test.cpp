// The General, Outline and Interior pages inside the object property sheet,
// driven by real clicks and keys: the hover pages' disabled controls, the
// percent conversions, blend values the list does not offer, OK on several
// untouched objects, and a single untouched object left as it was.
#include "objects/ui/ObjPages1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/ui/NumericEdit.h"
#include "image/FillStyle.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/tests/PlacedLeaf.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "objects/ui/ObjProperties.h"
#include "paint/ui/BrushSettingsDlg.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"
#include "resources/ids/ObjectsControls.h"

namespace obj_pages1_test {

// A leaf with both settings records, every opacity the same.
class SheetLeaf : public PlacedLeaf {
public:
    // Creates both settings records first, because the lines below write through their pointers.
    // The leaf's own opacity is set for the normal state (FALSE) and the hover state (TRUE), while
    // the blend value is set for the normal state alone.
    SheetLeaf(RECT area, int opacity, int blend) : PlacedLeaf(area) {
        CreateObjectStyleSettings(FALSE, TRUE, m_pStrokeSettings, m_pFillSettings);
        SetOpacity(opacity, FALSE);
        SetOpacity(opacity, TRUE);
        SetBlendValue(blend, FALSE);
        // The records hold opacities of their own beside the leaf's. With all of them equal, the
        // three opacity edits of the General page start from the same percent.
        m_pStrokeSettings->opacity = m_pStrokeSettings->hoverOpacity = opacity;
        m_pFillSettings->opacity = m_pFillSettings->hoverOpacity = opacity;
    }
};

// Leaves are added to selection, a modal sheet runs over it, and the leaves are read back once the
// sheet has closed. The selection is destroyed with the fixture, after TearDown, so a leaf pointer
// can still be read after Run.
class ObjPages1Test : public ::testing::Test {
protected:
    // TestApp() comes before anything that makes a widget, since Qt needs its application object
    // first.
    void SetUp() override {
        TestApp();
        SetObjectAppearanceHost(&host);
    }
    // The host is a member of the fixture, so the registered pointer is cleared before that member
    // goes away.
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    // The returned pointer is for looking at the leaf only and must not be deleted. It is good
    // until the selection drops the leaf, as RemoveAll(TRUE) does between cases.
    SheetLeaf* Add(RECT area, int opacity, int blend = 0) {
        auto* leaf = new SheetLeaf(area, opacity, blend);
        selection.InsertChild(leaf);  // the group owns it
        return leaf;
    }

    // Runs the sheet on the selection; drive acts while it runs and must end it.
    int Run(BOOL hover, const std::function<void(C_ObjProperties&)>& drive) {
        // The sheet is new for each run, so nothing pending is carried over from one case to the
        // next.
        C_ObjProperties sheet("", nullptr, 0);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // function returns an int.
        EXPECT_TRUE(sheet.SetObjectForEditor(nullptr, &selection, hover));
        // The callback's own argument is ignored. drive gets the captured sheet instead, which has
        // the full type that GetPage, GetTabControl and the copies need.
        return dialogtest::Run(sheet, [&](CDialog&) { drive(sheet); });
    }

    // The page of the class and state, shown by a click on its tab.
    template <class Page>
    static Page* Open(C_ObjProperties& sheet, int state) {
        // Page index and tab index are taken to be the same. State 0 is a normal page and state 1
        // its hover twin, so the class alone does not pick out a page when both are present.
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            auto* page = dynamic_cast<Page*>(sheet.GetPage(i));
            if (page == nullptr || page->GetState() != state)
                continue;
            QTabBar* tabs = sheet.GetTabControl();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            // Proves that the click really switched pages. Checks on isVisible() depend on this,
            // since Qt reports a control on a hidden page as not visible.
            EXPECT_EQ(sheet.GetActivePage(), page);
            return page;
        }
        ADD_FAILURE() << "no such page";
        return nullptr;
    }

    // The default type is enough for checks of enabled or visible. A caller that reads text or a
    // range names the concrete class.
    template <class T = QWidget>
    static T* Item(const QWidget* page, int id) {
        T* control = FindDlgItem<T>(page, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // Reads the Apply button itself, so the tests see the modified state as the sheet presents it.
    static bool ApplyEnabled(C_ObjProperties& sheet) {
        return Item<QPushButton>(&sheet, ID_APPLY_NOW)->isEnabled();
    }

    // OK ends the sheet's run, so this is the last step of a drive function.
    static void Ok(C_ObjProperties& sheet) { dialogtest::Click(sheet, IDOK); }

    TestEnv env;
    PlainAppearanceHost host;
    C_VectorObject selection;
};

TEST_F(ObjPages1Test, HoverPagesLeaveTheSharedControlsToTheNormalOnes) {
    SheetLeaf* leaf = Add({10, 10, 50, 40}, 255);
    // TRUE asks for the hover pages as well, so each page class opened here exists once with state
    // 0 and once with state 1.
    const int result = Run(TRUE, [](C_ObjProperties& sheet) {
        C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 1);
        ASSERT_NE(general, nullptr);
        for (int id : {IDC_OBJGEN_NAME, IDC_OBJGEN_STROKE, IDC_OBJGEN_FILL, IDC_OBJGEN_STROKE_AND_FILL,
                       IDC_OBJGEN_INVERT_CONTOUR, IDC_OBJGEN_VISIBLE, IDC_OBJGEN_FILL_FIRST, IDC_OBJGEN_HOVER,
                       IDC_OBJGEN_LEFT, IDC_OBJGEN_LEFT_SPIN, IDC_OBJGEN_TOP, IDC_OBJGEN_TOP_SPIN})
            EXPECT_FALSE(Item(general, id)->isEnabled()) << id;
        for (int id :
             {IDC_OBJGEN_OPACITY, IDC_OBJGEN_OUTLINE_OPACITY, IDC_OBJGEN_INTERIOR_OPACITY, IDC_OBJGEN_BLEND})
            EXPECT_TRUE(Item(general, id)->isEnabled()) << id;
        // 50 % of 255 is 127.5, which is rounded up and stored as 128, the value checked after the
        // run.
        dialogtest::Type(Item(general, IDC_OBJGEN_OPACITY), "50");
        // A key press steps the combo by one row without opening its list, here from row 0 to row
        // 1.
        auto* blend = Item<QComboBox>(general, IDC_OBJGEN_BLEND);
        blend->setFocus();
        QTest::keyClick(blend, Qt::Key_Down);  // "Dissolve"

        C_ObjStroke* stroke = Open<C_ObjStroke>(sheet, 1);
        ASSERT_NE(stroke, nullptr);
        for (int id : {IDC_OBJSTROKE_BRUSH_LABEL, IDC_OBJSTROKE_BRUSH, IDC_OBJSTROKE_EDIT_BRUSH})
            EXPECT_FALSE(Item(stroke, id)->isEnabled()) << id;
        C_ObjFill* fill = Open<C_ObjFill>(sheet, 1);
        ASSERT_NE(fill, nullptr);
        for (int id : {IDC_OBJFILL_FEATHER_LABEL, IDC_OBJFILL_FEATHER, IDC_OBJFILL_FEATHER_SPIN})
            EXPECT_FALSE(Item(fill, id)->isEnabled()) << id;

        // The normal pages keep them.
        C_ObjStroke* normalStroke = Open<C_ObjStroke>(sheet, 0);
        // The same control ids on the normal page are enabled, so it is the page's state that
        // disables them and not the object.
        ASSERT_NE(normalStroke, nullptr);
        EXPECT_TRUE(Item(normalStroke, IDC_OBJSTROKE_EDIT_BRUSH)->isEnabled());
        C_ObjGeneral* normal = Open<C_ObjGeneral>(sheet, 0);
        ASSERT_NE(normal, nullptr);
        EXPECT_TRUE(Item(normal, IDC_OBJGEN_VISIBLE)->isEnabled());
        Ok(sheet);
    });
    EXPECT_EQ(result, IDOK);
    // Both edits were made on the hover page, so they land in the TRUE values. The FALSE values
    // keep 255 and 0 even though OK covered the normal pages too.
    EXPECT_EQ(leaf->GetOpacity(TRUE), 128);
    EXPECT_EQ(leaf->GetBlendValue(TRUE), 1);
    EXPECT_EQ(leaf->GetOpacity(FALSE), 255);
    EXPECT_EQ(leaf->GetBlendValue(FALSE), 0);
}

TEST_F(ObjPages1Test, OpacitiesShowAsPercentAndTypedPercentsAreStoredAsBytes) {
    // Worked through: 128 is 50.2 % and shows 50, and 50 % is 127.5 and stores 128, so that pair
    // survives the round trip. 1 is 0.4 % but shows 1, and 1 % is 2.55 and stores 3, so that one
    // does not. Typing 2 gives 5.1, stored as 5.
    const struct {
        int stored;
        const char* shown;
        const char* typed;
        int result;
        int untouched;  // the outline opacity, written back from what it showed
    } cases[] = {
        {128, "50", "100", 255, 128},
        {255, "100", "50", 128, 255},
        {1, "1", "2", 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Drops the previous case's leaf, so the sheet again works on a single object. With two,
        // other rules apply to the name and to what OK writes.
        selection.RemoveAll(TRUE);
        SheetLeaf* leaf = Add({0, 0, 20, 20}, c.stored);
        Run(FALSE, [&c](C_ObjProperties& sheet) {
            C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 0);
            ASSERT_NE(general, nullptr);
            for (int id : {IDC_OBJGEN_OPACITY, IDC_OBJGEN_OUTLINE_OPACITY, IDC_OBJGEN_INTERIOR_OPACITY})
                EXPECT_EQ(Item<QLineEdit>(general, id)->text().toStdString(), c.shown) << id;
            // The outline opacity between these two edits is left alone on purpose. Its stored
            // value then shows what an edit elsewhere on the page does to it.
            dialogtest::Type(Item(general, IDC_OBJGEN_OPACITY), c.typed);
            dialogtest::Type(Item(general, IDC_OBJGEN_INTERIOR_OPACITY), c.typed);
            Ok(sheet);
        });
        EXPECT_EQ(leaf->GetOpacity(FALSE), c.result);
        EXPECT_EQ(leaf->GetFillSettings()->opacity, c.result);
        // One edit writes all three opacities from what the page shows.
        EXPECT_EQ(leaf->GetStrokeSettings()->opacity, c.untouched);
    }
}

TEST_F(ObjPages1Test, BlendValuesTheListDoesNotOfferShowTheFirstEntryAndStay) {
    // 11 and 12 have no entry and show as the first one. 13 is the control case, with an entry of
    // its own.
    const struct {
        int stored;
        const char* shown;
    } cases[] = {{11, "Normal"}, {12, "Normal"}, {13, "Difference"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        selection.RemoveAll(TRUE);
        SheetLeaf* leaf = Add({0, 0, 20, 20}, 255, c.stored);
        Run(FALSE, [&c](C_ObjProperties& sheet) {
            C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 0);
            ASSERT_NE(general, nullptr);
            EXPECT_EQ(Item<QComboBox>(general, IDC_OBJGEN_BLEND)->currentText().toStdString(), c.shown);
            Ok(sheet);
        });
        // What counts is the stored value and not the row shown: 11 displays as "Normal" but must
        // not turn into that entry's value when OK is pressed on an untouched page.
        EXPECT_EQ(leaf->GetBlendValue(FALSE), c.stored);
    }
    // Chosen from the list, the last entry is 14.
    selection.RemoveAll(TRUE);
    // Starts from a value without an entry, to show that a deliberate choice does replace it.
    SheetLeaf* leaf = Add({0, 0, 20, 20}, 255, 11);
    Run(FALSE, [](C_ObjProperties& sheet) {
        auto* blend = Item<QComboBox>(Open<C_ObjGeneral>(sheet, 0), IDC_OBJGEN_BLEND);
        blend->setFocus();
        // With 11 and 12 left out, the last row's index cannot itself be 14, so the page has to
        // map rows to blend values.
        QTest::keyClick(blend, Qt::Key_End);
        EXPECT_EQ(blend->currentText().toStdString(), "Exclusion");
        Ok(sheet);
    });
    EXPECT_EQ(leaf->GetBlendValue(FALSE), 14);
}

TEST_F(ObjPages1Test, OkOnSeveralUntouchedObjectsGivesThemTheShownValues) {
    // The two leaves differ in opacity and blend, so the final check can tell whose values were
    // spread to the other.
    SheetLeaf* first = Add({0, 0, 20, 20}, 200, 2);
    SheetLeaf* active = Add({30, 0, 50, 20}, 1, 13);  // the active leaf: its values are shown
    const int result = Run(FALSE, [](C_ObjProperties& sheet) {
        C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 0);
        ASSERT_NE(general, nullptr);
        // A name belongs to one object, so the edit is disabled while several are selected.
        EXPECT_FALSE(Item(general, IDC_OBJGEN_NAME)->isEnabled());
        EXPECT_TRUE(ApplyEnabled(sheet));  // marked modified by showing itself
        Ok(sheet);
    });
    EXPECT_EQ(result, IDOK);
    // The first leaf goes from opacity 200 and blend 2 to 3 and 13. The active leaf changes as
    // well, from 1 to 3, because the value passes through whole percents.
    for (const SheetLeaf* leaf : {first, active}) {
        // 1 shows as 1 % (held to the range), which stores 3.
        EXPECT_EQ(leaf->GetOpacity(FALSE), 3);
        EXPECT_EQ(leaf->GetStrokeSettings()->opacity, 3);
        EXPECT_EQ(leaf->GetFillSettings()->opacity, 3);
        EXPECT_EQ(leaf->GetBlendValue(FALSE), 13);
    }
}

TEST_F(ObjPages1Test, OkOnOneUntouchedObjectLeavesItAsItWas) {
    // Opacity 1 is chosen because it does not survive the percent round trip: any write back from
    // the page would store 3, so a leaf still at 1 proves that nothing was written.
    SheetLeaf* leaf = Add({5, 6, 25, 26}, 1, 0);
    // Starts as true so that the check after the run fails if drive returns before it reaches the
    // assignment.
    bool pendingAtOk = true;
    const int result = Run(FALSE, [&pendingAtOk](C_ObjProperties& sheet) {
        C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 0);
        ASSERT_NE(general, nullptr);
        // Shown again on a second visit, still nothing to apply.
        Open<C_ObjStroke>(sheet, 0);
        Open<C_ObjGeneral>(sheet, 0);
        EXPECT_FALSE(ApplyEnabled(sheet));
        // Taken just before OK, while the sheet still exists, and compared with FALSE to turn the
        // BOOL into a bool.
        pendingAtOk = sheet.HasPendingChanges() != FALSE;
        Ok(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(pendingAtOk);
    EXPECT_EQ(leaf->GetOpacity(FALSE), 1);
    EXPECT_EQ(leaf->GetStrokeSettings()->opacity, 1);
    EXPECT_EQ(leaf->GetFillSettings()->opacity, 1);
}

TEST_F(ObjPages1Test, NameGoesToTheObjectAtOnceAndThePositionOnOk) {
    SheetLeaf* leaf = Add({5, 6, 25, 36}, 255);
    Run(FALSE, [leaf](C_ObjProperties& sheet) {
        C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 0);
        ASSERT_NE(general, nullptr);
        // Width and height come from the rectangle: 25 - 5 = 20 and 36 - 6 = 30.
        EXPECT_EQ(Item<QLineEdit>(general, IDC_OBJGEN_WIDTH)->text(), QStringLiteral("20"));
        EXPECT_EQ(Item<QLineEdit>(general, IDC_OBJGEN_HEIGHT)->text(), QStringLiteral("30"));
        // The spaces around the name are cut off, and the leaf has the new name while the sheet is
        // still open. It does not count as a pending change, so Apply stays disabled.
        dialogtest::Type(Item(general, IDC_OBJGEN_NAME), "  Box 1  ");
        EXPECT_STREQ(leaf->GetName(), "Box 1");
        EXPECT_FALSE(ApplyEnabled(sheet));
        // The position, unlike the name, waits for OK and therefore enables Apply.
        dialogtest::Type(Item(general, IDC_OBJGEN_LEFT), "40");
        EXPECT_TRUE(ApplyEnabled(sheet));
        Ok(sheet);
    });
    POINT at{0, 0};
    leaf->GetPosition(&at);
    EXPECT_EQ(at.x, 40);
    // The top edge was not edited, so moving the left edge must leave it at 6.
    EXPECT_EQ(at.y, 6);
}

TEST_F(ObjPages1Test, AnObjectBeyondTheEditsRangeStaysWhereItIsOnAnotherChange) {
    // Both coordinates lie outside the edits' limits of -32000 and 32000, one on each side, so the
    // page can only show the nearest limit.
    SheetLeaf* leaf = Add({40000, -40000, 40020, -39980}, 255);
    Run(FALSE, [](C_ObjProperties& sheet) {
        C_ObjGeneral* general = Open<C_ObjGeneral>(sheet, 0);
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(Item<QLineEdit>(general, IDC_OBJGEN_LEFT)->text(), QStringLiteral("32000"));
        EXPECT_EQ(Item<QLineEdit>(general, IDC_OBJGEN_TOP)->text(), QStringLiteral("-32000"));
        // An unrelated change makes the page write its values on OK. The position has to be left
        // out of that, or the object would jump from 40000 to the 32000 shown.
        dialogtest::Type(Item(general, IDC_OBJGEN_OPACITY), "50");
        Ok(sheet);
    });
    POINT at{0, 0};
    leaf->GetPosition(&at);
    EXPECT_EQ(at.x, 40000);
    EXPECT_EQ(at.y, -40000);
    EXPECT_EQ(leaf->GetOpacity(FALSE), 128);
}

TEST_F(ObjPages1Test, PatternKindInTheInteriorShowsSizeAndAngleAndNoColours) {
    SheetLeaf* leaf = Add({0, 0, 20, 20}, 255);
    // The key press below moves on from the current style, so the test holds only if the interior
    // starts as a solid colour.
    ASSERT_EQ(leaf->GetFillSettings()->fillStyle.kind, kFillColor);
    Run(FALSE, [](C_ObjProperties& sheet) {
        C_ObjFill* fill = Open<C_ObjFill>(sheet, 0);
        ASSERT_NE(fill, nullptr);
        EXPECT_TRUE(Item(fill, IDC_OBJPAINT_COLOR)->isVisible());
        // A solid colour has no numeric parameters, so the first row is hidden until the kind
        // changes.
        EXPECT_FALSE(Item(fill, IDC_OBJPAINT_ROW1)->isVisible());
        QWidget* style = Item(fill, IDC_OBJPAINT_STYLE);
        style->setFocus();
        QTest::keyClick(style, Qt::Key_PageDown);  // solid colour to pattern
        QTest::qWait(0);                           // the combo posts its change
        // The rows are shared between the fill kinds, which give them their labels and limits. The
        // ampersand is the shortcut mark, which QLabel keeps in text().
        const struct {
            int labelId;
            int editId;
            const char* label;
            int minimum;
            int maximum;
        } rows[] = {
            {IDC_OBJPAINT_ROW1_LABEL, IDC_OBJPAINT_ROW1, "Si&ze (%):", 10, 600},
            {IDC_OBJPAINT_ROW2_LABEL, IDC_OBJPAINT_ROW2, "&Angle (deg.):", -180, 180},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(Item<QLabel>(fill, row.labelId)->text().toStdString(), row.label);
            auto* edit = Item<C_IntEdit>(fill, row.editId);
            EXPECT_TRUE(edit->isVisible());
            EXPECT_EQ(edit->GetMinimum(), row.minimum);
            EXPECT_EQ(edit->GetMaximum(), row.maximum);
        }
        // A pattern needs two numbers, so the third row stays hidden.
        EXPECT_FALSE(Item(fill, IDC_OBJPAINT_ROW3)->isVisible());
        for (int id : {IDC_OBJPAINT_COLOR, IDC_OBJPAINT_BACK_COLOR, IDC_OBJPAINT_INVERT,
                       IDC_OBJPAINT_USE_OPACITIES, IDC_OBJPAINT_EDIT_GRADIENT})
            EXPECT_FALSE(Item(fill, id)->isVisible()) << id;
        EXPECT_TRUE(ApplyEnabled(sheet));
        Ok(sheet);
    });
    EXPECT_EQ(leaf->GetFillSettings()->fillStyle.kind, kFillPattern);
    // The Outline page edits a record of its own, so changing the interior's kind must not reach
    // it.
    EXPECT_EQ(leaf->GetStrokeSettings()->fillStyle.kind, kFillColor);
}

TEST_F(ObjPages1Test, EditGradientOpensTheTitledDialogAndItsOkMarksThePage) {
    SheetLeaf* leaf = Add({0, 0, 20, 20}, 255);
    // Set on the leaf before the sheet opens, so the Outline page comes up with a gradient to
    // edit.
    leaf->GetStrokeSettings()->fillStyle.kind = kFillLinearGradient;
    std::string title;
    Run(FALSE, [&title](C_ObjProperties& sheet) {
        C_ObjStroke* stroke = Open<C_ObjStroke>(sheet, 0);
        ASSERT_NE(stroke, nullptr);
        EXPECT_FALSE(ApplyEnabled(sheet));
        // Queued before the click, because the click does not return until the modal dialog has
        // closed. The timer fires inside the dialog's own event loop and ends it from there.
        QTimer::singleShot(0, [&title] {
            auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle().toStdString();
            dialogtest::Click(*dialog, IDOK);
        });
        dialogtest::Click(*stroke, IDC_OBJPAINT_EDIT_GRADIENT);
        // Nothing was altered in the dialog, so its OK alone is what marks the page.
        EXPECT_TRUE(ApplyEnabled(sheet));
        Ok(sheet);
    });
    EXPECT_EQ(title, "Outline Color Gradient");
}

TEST_F(ObjPages1Test, EditBrushOpensTheBrushSettingsAndOnlyItsOkMarksThePage) {
    Add({0, 0, 20, 20}, 255);
    Run(FALSE, [](C_ObjProperties& sheet) {
        C_ObjStroke* stroke = Open<C_ObjStroke>(sheet, 0);
        ASSERT_NE(stroke, nullptr);
        // The dialog expected below belongs to picture mode 0, so a different default would make
        // the later checks meaningless.
        ASSERT_EQ(sheet.GetStrokeCopy()->brush.GetPictureMode(), 0);
        // Cancel has to come first: once OK has enabled Apply it stays enabled, and a later Cancel
        // could no longer be told apart.
        for (int answer : {IDCANCEL, IDOK}) {
            bool computed = false;
            QTimer::singleShot(0, [&computed, answer] {
                auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                // The class is tested here, inside the timer, because the dialog is gone by the
                // time the click returns.
                computed = dynamic_cast<C_BrushSettingsDlg*>(dialog) != nullptr;
                dialogtest::Click(*dialog, answer);
            });
            dialogtest::Click(*stroke, IDC_OBJSTROKE_EDIT_BRUSH);
            EXPECT_TRUE(computed);
            EXPECT_EQ(ApplyEnabled(sheet), answer == IDOK);
        }
        Ok(sheet);
    });
}

}  // namespace obj_pages1_test
