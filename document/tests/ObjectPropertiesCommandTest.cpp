// Object > Properties on the layered image: the sheet (a stand-in that
// changes the objects as an Apply would, then answers) runs with the
// selection in property mode; Cancel and a sheet that cannot be prepared
// restore the objects, OK records one step that Undo takes back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "document/tests/DocumentTestSupport.h"

namespace object_properties_command_test {

// Runs DoObjectProperties against a host whose sheet is a replaceable function, so each test
// decides what happens to the selected objects while the sheet is open and which answer comes
// back. The fixture builds a 60 x 40 image with two shapes on layer 0 and leaves the selection
// empty, so a test that wants the sheet to run calls SelectBoth first. Results are read from the
// objects in the layer, the undo position and the host's counters.
class SheetHost : public FakeHost {
public:
    int RunObjectPropertySheet(C_LayeredImage& image, C_VectorObject& selection) override {
        ++runs;
        editModeWhileOpen = selection.GetEditMode();
        // With no function set the call goes straight to the base C_LayeredImageHost, so the
        // default answer itself is under test.
        return sheet ? sheet(image, selection) : C_LayeredImageHost::RunObjectPropertySheet(image, selection);
    }
    std::function<int(C_LayeredImage&, C_VectorObject&)> sheet;
    int runs = 0;
    int editModeWhileOpen = -1;
};

class ObjectPropertiesCommandTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The host is replaced before the image is built, so what the command reports lands in the
        // counters of sheetHost.
        SetLayeredImageHost(&sheetHost);
        doc = std::make_unique<C_LayeredImage>();
        doc->AttachDocument(&document);
        C_Image pixels;
        FillRgb(pixels, 60, 40, {200, 200, 200});
        ASSERT_TRUE(doc->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        for (RECT area : {RECT{5, 5, 15, 15}, RECT{30, 10, 45, 25}})
            ASSERT_TRUE(doc->GetLayer(0)->Add(new TestShape(area)));
        selection = doc->GetObjectSelection();
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        doc.reset();
        DocumentTest::TearDown();
    }
    void SelectBoth() {
        // Emptied first so that a second call cannot insert the shapes twice. The insertion order
        // makes child i of the selection the object in slot i of the layer, which the tests rely
        // on.
        selection->RemoveAll(FALSE);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(selection->InsertChild(doc->GetLayer(0)->GetAt(i)));
    }
    // Goes through the layer slot on each call instead of a kept pointer, so it reads the object
    // the layer holds now, also after a restore or an Undo.
    int Opacity(int index) const { return doc->GetLayer(0)->GetAt(index)->GetOpacity(FALSE); }
    int Steps() const { return doc->GetUndoManager().GetPosition(); }

    TestAppearanceHost appearance;
    FakeDocument document;
    SheetHost sheetHost;
    std::unique_ptr<C_LayeredImage> doc;
    C_VectorObject* selection = nullptr;
};

// The stand-in applies opacity 100 to every selected object, as the sheet's
// Apply does, then answers as the user closed it.
TEST_F(ObjectPropertiesCommandTest, TheAnswerDecidesBetweenRestoreAndOneStep) {
    struct Row {
        const char* name;
        int answer;
        int opacityAfter;
        int stepsAdded;
        int memoryMessages;
    };
    const Row rows[] = {
        {"OK keeps the applied values in one step", kObjectSheetOk, 100, 1, 0},
        {"Cancel undoes the applies", kObjectSheetCancelled, 255, 0, 0},
        {"a sheet not prepared restores and reports", kObjectSheetNotPrepared, 255, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh image, so the fixture is built and torn down inside the loop, in
        // addition to the framework's own calls around the test.
        SetUp();
        SelectBoth();
        // Capturing the row by reference is enough: the function runs inside DoObjectProperties of
        // the same pass, and the next pass replaces it.
        sheetHost.sheet = [&row](C_LayeredImage&, C_VectorObject& group) {
            for (int i = 0; i < group.GetCount(); ++i)
                group.GetChild(i)->SetOpacity(100, FALSE);
            return row.answer;
        };
        // sheetHost lives through all the rows, so a count left by one row would spoil the next.
        sheetHost.memoryMessages = 0;
        const int steps = Steps();
        doc->DoObjectProperties();
        EXPECT_EQ(sheetHost.editModeWhileOpen, kObjectEditProperties);
        EXPECT_EQ(selection->GetEditMode(), kObjectEditNone);
        EXPECT_EQ(Opacity(0), row.opacityAfter);
        EXPECT_EQ(Opacity(1), row.opacityAfter);
        EXPECT_EQ(Steps(), steps + row.stepsAdded);
        EXPECT_EQ(sheetHost.memoryMessages, row.memoryMessages);
        // The selection still names the objects the layer holds.
        ASSERT_EQ(selection->GetCount(), 2);
        EXPECT_EQ(selection->GetChild(0), doc->GetLayer(0)->GetAt(0));
        TearDown();
    }
}

TEST_F(ObjectPropertiesCommandTest, UndoAfterOkRestoresTheObjects) {
    SelectBoth();
    sheetHost.sheet = [](C_LayeredImage&, C_VectorObject& group) {
        group.GetChild(1)->SetOpacity(40, FALSE);
        return kObjectSheetOk;
    };
    doc->DoObjectProperties();
    // Read before Undo, while the new step is still the current record.
    const C_UndoSnapshot* record = doc->GetUndoManager().GetCurrentRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_label, "Object properties");
    EXPECT_EQ(record->m_kind, 32);
    EXPECT_EQ(sheetHost.objectsPageRefreshes, 1);
    doc->Undo();
    EXPECT_EQ(Opacity(1), 255);
}

TEST_F(ObjectPropertiesCommandTest, NothingOpensWithoutASelectionOrAnInstalledSheet) {
    // SetUp leaves the selection empty, so the command has to stop before it asks the host.
    doc->DoObjectProperties();
    EXPECT_EQ(sheetHost.runs, 0);
    // Without an installed sheet the host answers cancelled: nothing recorded.
    SelectBoth();
    const int steps = Steps();
    doc->DoObjectProperties();
    EXPECT_EQ(sheetHost.runs, 1);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(sheetHost.memoryMessages, 0);
}

}  // namespace object_properties_command_test
