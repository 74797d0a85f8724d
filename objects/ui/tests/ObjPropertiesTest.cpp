// The object property sheet driven by real clicks on its tabs and buttons:
// which tabs a selection gets and in which order, the caption for one or
// several objects, the hover preview while a hover tab is open, and Apply
// followed by Cancel from Object > Properties on a layered image.
#include "objects/ui/ObjProperties.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/ui/DialogPlacement.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/editor/ObjectPropertiesSheet.h"
#include "objects/editor/tests/EditorTestDoc.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlacedLeaf.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "objects/ui/ObjPages1.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"
#include "resources/ids/ObjectsControls.h"

namespace obj_properties_test {

// Builds small selections of vector objects, opens the property sheet on them and acts on it while
// it is modal, then checks the objects after it closes. The earlier tests hand a selection to
// SetObjectForEditor and let dialogtest::Run call back into the open sheet. The last two enter
// through DoObjectProperties and DoProperties, which create the sheet themselves, so those tests
// register the hook first and reach the sheet from a timer. The fixture supplies the appearance
// host that must be in place before objects are built. Values seen inside a callback are copied to
// locals, since part of the sheet's state changes on closing.
constexpr char kFace[] = "DejaVu Sans";

// The caller owns the result and usually passes it on with release() to InsertChild. A failed
// SetTextAndFont is recorded as a test failure but the object is still returned, so callers need
// no null check.
std::unique_ptr<C_TextObject> MakeText(const char* text) {
    auto object = std::make_unique<C_TextObject>();
    FontSpec font;
    font.faceName = kFace;
    font.pointSize = 18;
    POINT origin{10, 10};
    EXPECT_TRUE(object->SetTextAndFont(&origin, text, &font, FALSE, TRUE));
    return object;
}

// The outline is set before Render, which makes the picture from it. As in MakeText, the caller
// owns the shape and failures are recorded without stopping the test.
std::unique_ptr<C_ShapeObject> Rectangle(RECT area) {
    C_CompoundPath path;
    EXPECT_TRUE(path.MakeRectangle(area));
    auto shape = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(shape->SetOutline(&path, TRUE));
    shape->SetPaintMode(1);
    EXPECT_TRUE(shape->Render());
    return shape;
}

// A text fitted to an open curve.
std::unique_ptr<C_VectorObject> FittedText() {
    // The sub-path is left open by the final false, which makes it a line to run text along rather
    // than a closed outline.
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{20, 200, 0, 0, 80, -80}, {260, 220, -80, -80, 0, 0}}, false));
    auto curve = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(curve->SetOutline(&path, TRUE));
    // The pair is only a local container for the text and its curve. FitTextToCurve returns a
    // separate object that the caller owns, so it can outlive the pair.
    C_VectorObject pair;
    EXPECT_TRUE(pair.InsertChild(MakeText("Along").release()));
    EXPECT_TRUE(pair.InsertChild(curve.release()));
    return pair.FitTextToCurve();
}

// A leaf that counts how often its picture is made again.
class CountingLeaf : public PlacedLeaf {
public:
    explicit CountingLeaf(RECT area) : PlacedLeaf(area) {
        CreateObjectStyleSettings(FALSE, TRUE, m_pStrokeSettings, m_pFillSettings);
    }
    // Only counts and reports success; nothing is drawn. The tests can therefore compare exact
    // numbers of calls without depending on any picture.
    BOOL Render() override {
        ++renders;
        return TRUE;
    }
    int renders = 0;
};

// Shared setup for the sheet tests, with helpers that read and click the real tab bar. The
// application object must exist before any widget is made, so TestApp comes first in SetUp.
class ObjPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        SetObjectAppearanceHost(&host);
    }
    // The host is a member of the fixture and dies with it, so the global pointer is cleared here,
    // while the host still exists.
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    // Collects the labels from left to right, so comparing the result checks the order of the tabs
    // as well as their presence.
    static std::vector<std::string> Tabs(C_ObjProperties& sheet) {
        std::vector<std::string> tabs;
        QTabBar* bar = sheet.GetTabControl();
        for (int i = 0; i < bar->count(); ++i)
            tabs.push_back(bar->tabText(i).toStdString());
        return tabs;
    }
    // Looks for an exact label and clicks the middle of its tab, so the page changes through the
    // same path as a user's click. With no match it records a failure, clicks nothing and lets the
    // test go on with the current page.
    static void ClickTab(C_ObjProperties& sheet, const char* text) {
        QTabBar* bar = sheet.GetTabControl();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == QString::fromUtf8(text)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                return;
            }
        }
        ADD_FAILURE() << "no tab " << text;
    }

    // Declared before the host, so it is built first and destroyed last.
    TestEnv env;
    PlainAppearanceHost host;
};

// Each row fills a new selection and states the tabs and caption to expect. The HTML tab comes
// with one selected object when hover is on, between the normal and the hover pages; Text and
// Curve go at the end. Without hover a single shape gets the six normal tabs alone, and two
// objects with hover get the twelve normal and hover tabs without HTML.
TEST_F(ObjPropertiesTest, TabsAndCaptionFollowTheSelectionAndHover) {
    const std::vector<std::string> normal = {"General",   "Outline", "Interior",
                                             "Buttonize", "Shadow",  "Adjustments"};
    const std::vector<std::string> hover = {"Hover general",   "Hover outline", "Hover interior",
                                            "Hover buttonize", "Hover shadow",  "Hover adjustments"};
    // Flattens the lists in the order given. For one text that is 6 normal tabs, 1 for HTML, 6
    // hover tabs and 1 for Text, 14 in all.
    const auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Row {
        const char* name;
        // Fills a selection made by the loop instead of returning one, so the rows can share one
        // table while each run starts from an empty selection.
        std::function<void(C_VectorObject&)> select;
        BOOL hover;
        std::vector<std::string> tabs;
        const char* caption;
    };
    const std::vector<Row> rows = {
        {"one text with hover", [](C_VectorObject& s) { s.InsertChild(MakeText("Hello").release()); }, TRUE,
         join({normal, {"HTML"}, hover, {"Text"}}), "Single Object Properties"},
        {"a text fitted to a curve with hover",
         [](C_VectorObject& s) { s.InsertChild(FittedText().release()); }, TRUE,
         join({normal, {"HTML"}, hover, {"Text", "Curve"}}), "Single Object Properties"},
        {"one shape without hover",
         [](C_VectorObject& s) {
             s.InsertChild(Rectangle({5, 5, 40, 30}).release());
         },
         FALSE, normal, "Single Object Properties"},
        {"two objects with hover",
         [](C_VectorObject& s) {
             s.InsertChild(MakeText("One").release());
             s.InsertChild(Rectangle({5, 5, 40, 30}).release());
         },
         TRUE, join({normal, hover}), "Multiple Object Properties"},
        {"one group with hover",
         [](C_VectorObject& s) {
             // The selection has one child here, yet the caption is the one for several objects.
             // The HTML tab is what sets this row apart from two loose objects.
             auto group = std::make_unique<C_VectorObject>();
             group->InsertChild(Rectangle({5, 5, 40, 30}).release());
             group->InsertChild(Rectangle({50, 5, 90, 30}).release());
             group->GetHtml()->hyperlink = "https://example.org/";
             s.InsertChild(group.release());
         },
         TRUE, join({normal, {"HTML"}, hover}), "Multiple Object Properties"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        C_VectorObject selection;
        row.select(selection);
        C_ObjProperties sheet("", nullptr, 0);
        // The selection has to be given before the sheet runs, because it and the hover flag
        // decide which pages are added.
        ASSERT_TRUE(sheet.SetObjectForEditor(nullptr, &selection, row.hover));
        std::vector<std::string> tabs;
        std::string caption;
        // Tabs and caption are copied while the sheet is open. The caption differs between rows
        // only then; after closing it reads the same for all of them.
        const int result = dialogtest::Run(sheet, [&](CDialog&) {
            tabs = Tabs(sheet);
            caption = sheet.windowTitle().toStdString();
            dialogtest::Click(sheet, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(tabs, row.tabs);
        EXPECT_EQ(caption, row.caption);
        // The placement is kept under the General page's id, for the caption
        // every sheet ends with.
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Single Object Properties");
        int x = 0, y = 0;
        // The position is found although the sheet was closed with Cancel, so saving it does not
        // depend on OK.
        EXPECT_TRUE(ReadDialogPos(&sheet, IDD_OBJ_GENERAL, x, y));
    }
}

// The HTML tab of one selected group shows and edits that group's record,
// which OK leaves on the group itself (not on the passing selection).
TEST_F(ObjPropertiesTest, TheGroupsHtmlTabEditsTheGroupsRecord) {
    C_VectorObject selection;
    auto group = std::make_unique<C_VectorObject>();
    group->InsertChild(Rectangle({5, 5, 40, 30}).release());
    group->InsertChild(Rectangle({50, 5, 90, 30}).release());
    group->GetHtml()->hyperlink = "https://example.org/a";
    // Kept because release() empties the smart pointer, and the group must be inspected after the
    // sheet has closed.
    C_VectorObject* groupObject = group.get();
    selection.InsertChild(group.release());
    C_ObjProperties sheet("", nullptr, 0);
    ASSERT_TRUE(sheet.SetObjectForEditor(nullptr, &selection, TRUE));
    std::string shown;
    const int result = dialogtest::Run(sheet, [&](CDialog&) {
        // The click has to come before GetActivePage, which returns the page showing at that
        // moment; the link field is on the HTML page.
        ClickTab(sheet, "HTML");
        QWidget* link = FindDlgItem(sheet.GetActivePage(), IDC_OBJ_HTML_HYPERLINK);
        ASSERT_NE(link, nullptr);
        shown = qobject_cast<QLineEdit*>(link)->text().toStdString();
        dialogtest::Type(link, "https://example.org/b");
        dialogtest::Click(sheet, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, "https://example.org/a");
    // Read from the group itself, so an edit stored on the selection that wraps it would fail
    // here.
    EXPECT_EQ(groupObject->GetHtml()->hyperlink, "https://example.org/b");
}

TEST_F(ObjPropertiesTest, AHoverTabPreviewsTheHoverAppearance) {
    C_VectorObject selection;
    // The selection takes the leaf over. The raw pointer stays usable as long as the selection
    // lives, which is longer than the sheet.
    auto* leaf = new CountingLeaf({10, 10, 50, 40});
    selection.InsertChild(leaf);
    C_ObjProperties sheet("", nullptr, 0);
    ASSERT_TRUE(sheet.SetObjectForEditor(nullptr, &selection, TRUE));
    struct Step {
        const char* tab;
        BOOL showingHover;
    };
    // The order covers each kind of move: normal to hover, hover to hover, hover to normal, and
    // back again. The sheet opens on a normal page, so the first click already changes the
    // appearance.
    const Step steps[] = {
        {"Hover general", TRUE},     {"Hover shadow", TRUE}, {"Outline", FALSE},
        {"Hover adjustments", TRUE}, {"General", FALSE},
    };
    std::vector<BOOL> shown;
    std::vector<int> renders;
    dialogtest::Run(sheet, [&](CDialog&) {
        for (const Step& step : steps) {
            ClickTab(sheet, step.tab);
            // Flag and count are read right after each click, so each step has its own entry and
            // the closing of the sheet does not add to them.
            shown.push_back(leaf->IsShowingHover());
            renders.push_back(leaf->renders);
        }
        dialogtest::Click(sheet, IDCANCEL);
    });
    // The sizes must agree before the loop uses the same index for both lists.
    ASSERT_EQ(shown.size(), std::size(steps));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(steps[i].tab);
        EXPECT_EQ(shown[i], steps[i].showingHover);
    }
    // The picture is made again each time the appearance changes, not for a
    // second hover tab.
    EXPECT_EQ(renders, (std::vector<int>{1, 1, 2, 3, 4}));
}

// OK on a hover tab keeps the values but not the preview.
TEST_F(ObjPropertiesTest, ClosingOnAHoverTabShowsTheNormalAppearanceAgain) {
    // Both ways of closing must end the preview, so the same checks run for each with a new leaf.
    for (int closeWith : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(closeWith);
        C_VectorObject selection;
        auto* leaf = new CountingLeaf({10, 10, 50, 40});
        selection.InsertChild(leaf);
        C_ObjProperties sheet("", nullptr, 0);
        ASSERT_TRUE(sheet.SetObjectForEditor(nullptr, &selection, TRUE));
        BOOL shownWhileOpen = FALSE;
        EXPECT_EQ(dialogtest::Run(sheet,
                                  [&](CDialog&) {
                                      ClickTab(sheet, "Hover interior");
                                      shownWhileOpen = leaf->IsShowingHover();
                                      dialogtest::Click(sheet, closeWith);
                                  }),
                  closeWith);
        EXPECT_TRUE(shownWhileOpen);
        EXPECT_FALSE(leaf->IsShowingHover());
        // One render when the hover tab opens and one when closing brings the normal appearance
        // back.
        EXPECT_EQ(leaf->renders, 2);
    }
}

// With the hover flag off, neither opening the sheet, changing tabs nor closing it may render the
// leaf. The count stays at 0, which also shows that inserting the leaf does not render it.
TEST_F(ObjPropertiesTest, WithoutHoverNoTabChangesTheAppearance) {
    C_VectorObject selection;
    auto* leaf = new CountingLeaf({10, 10, 50, 40});
    selection.InsertChild(leaf);
    C_ObjProperties sheet("", nullptr, 0);
    ASSERT_TRUE(sheet.SetObjectForEditor(nullptr, &selection, FALSE));
    dialogtest::Run(sheet, [&](CDialog&) {
        ClickTab(sheet, "Shadow");
        ClickTab(sheet, "General");
        dialogtest::Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(leaf->IsShowingHover());
    EXPECT_EQ(leaf->renders, 0);
}

// Object > Properties on a layered image through the installed hook: Apply
// changes the live object at once; Cancel then restores the object as it was
// before the sheet opened; OK keeps it. (The undo step OK records is the
// document's concern and tested there.)
TEST_F(ObjPropertiesTest, ApplyThenCancelLeavesTheObjectAsItWas) {
    // DoObjectProperties reaches the sheet through this hook, so it must be registered before the
    // first row runs.
    RegisterObjectPropertySheet();
    struct Row {
        const char* name;
        int closeWith;
        int opacityAfter;
    };
    // Typing 50 percent gives 50 * 255 / 100 = 127.5, which is held as 128. Cancel must bring back
    // the 255 the shape started with, even though Apply had already written 128.
    const Row rows[] = {
        {"Apply then Cancel", IDCANCEL, 255},
        {"Apply then OK", IDOK, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        C_LayeredImage image;
        C_Image pixels;
        ASSERT_TRUE(pixels.Create(80, 60, true, nullptr, 0));
        ASSERT_TRUE(image.SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        ASSERT_TRUE(image.GetLayer(0)->Add(Rectangle({10, 10, 50, 40}).release()));
        C_VectorObject* selection = image.GetObjectSelection();
        ASSERT_NE(selection, nullptr);
        // The layer and the selection now refer to the same object. The sheet works on the
        // selection, while the checks below read through the layer.
        ASSERT_TRUE(selection->InsertChild(image.GetLayer(0)->GetAt(0)));

        // Outside the range of opacities, so a callback that never got as far as Apply cannot pass
        // for a valid result.
        int appliedOpacity = -1;
        // Must be queued before DoObjectProperties, which does not return until the sheet closes.
        // The timer fires once the sheet's own event loop runs, and the locals captured by
        // reference are still alive then.
        QTimer::singleShot(0, [&] {
            // The sheet is created inside the call under test, so the active modal widget is the
            // way to get hold of it.
            auto* sheet = dynamic_cast<C_ObjProperties*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            // Keys are sent only once the window is active, so the opacity field can take the
            // focus.
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
            C_ObjGeneral* general = dynamic_cast<C_ObjGeneral*>(sheet->GetPage(0));
            ASSERT_NE(general, nullptr);
            dialogtest::Type(FindDlgItem(general, IDC_OBJGEN_OPACITY), "50");
            dialogtest::Click(*sheet, ID_APPLY_NOW);
            // Read between Apply and the closing click; later the value would no longer show what
            // Apply alone did.
            appliedOpacity = image.GetLayer(0)->GetAt(0)->GetOpacity(FALSE);
            dialogtest::Click(*sheet, row.closeWith);
        });
        image.DoObjectProperties();
        EXPECT_EQ(appliedOpacity, 128);
        // Looked up again through the layer, so the check does not rely on a pointer taken before
        // the sheet ran.
        EXPECT_EQ(image.GetLayer(0)->GetAt(0)->GetOpacity(FALSE), row.opacityAfter);
        // Either way of closing must leave the selection out of any edit mode.
        EXPECT_EQ(selection->GetEditMode(), kObjectEditNone);
    }
    // The hook is global and would otherwise stay installed for later tests.
    SetObjectPropertySheetRunner(nullptr);
}

// Object > Properties in the object editor of a web page: a text gets the
// hover pages and its Text tab; Apply changes the text at once, Cancel puts
// it back without a record, OK keeps it in one step that Undo takes back.
TEST_F(ObjPropertiesTest, TheObjectEditorRunsTheSheetAndKeepsOrRestores) {
    RegisterObjectPropertySheet();
    ScopedFrame frame;
    struct Row {
        const char* name;
        int closeWith;
        int opacityAfter;
        // Undo steps expected after closing. Apply followed by OK still makes a single step, and
        // Cancel makes none.
        int steps;
    };
    const Row rows[] = {
        {"Apply then Cancel", IDCANCEL, 255, 0},
        {"Apply then OK", IDOK, 128, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OneLayerDoc doc;
        // Set before the sheet is opened; it is what makes the editor ask for the hover pages.
        doc.hover = TRUE;
        doc.layer.Add(MakeText("Hello").release());
        ASSERT_TRUE(doc.editor.GetSelection()->InsertChild(doc.layer.GetAt(0)));
        int tabs = 0;
        int appliedOpacity = -1;
        // Queued ahead of DoProperties for the same reason as in the layered image test: the call
        // blocks until the sheet is closed.
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<C_ObjProperties*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
            tabs = sheet->GetTabControl()->count();
            EXPECT_EQ(sheet->windowTitle().toStdString(), "Single Object Properties");
            dialogtest::Type(FindDlgItem(sheet->GetPage(0), IDC_OBJGEN_OPACITY), "50");
            dialogtest::Click(*sheet, ID_APPLY_NOW);
            appliedOpacity = doc.layer.GetAt(0)->GetOpacity(FALSE);
            dialogtest::Click(*sheet, row.closeWith);
        });
        doc.editor.DoProperties();
        // 6 normal tabs, HTML, 6 hover tabs and Text, the same set as for one text in the tab
        // test.
        EXPECT_EQ(tabs, 14);
        EXPECT_EQ(appliedOpacity, 128);
        EXPECT_EQ(doc.layer.GetAt(0)->GetOpacity(FALSE), row.opacityAfter);
        EXPECT_EQ(doc.undo.GetPosition(), row.steps);
        // Only the OK row has a step to take back. Undo must go from 128 straight to 255, which
        // covers the change made by Apply as well.
        if (row.steps == 1) {
            ASSERT_TRUE(doc.Undo());
            EXPECT_EQ(doc.layer.GetAt(0)->GetOpacity(FALSE), 255);
        }
    }
    // Both global hooks are cleared, so later tests start without a sheet installed.
    SetObjectPropertiesSheetFactory(nullptr);
    SetObjectPropertySheetRunner(nullptr);
}

}  // namespace obj_properties_test
