// C_ObjectEditor::CopyToClipboard: a group goes out as the private object
// clipboard only, a single object with its picture and mask, and a copy
// whose picture or clipboard failed reports the failure.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "objects/editor/tests/EditorTestDoc.h"
#include "platform/testing/GuiApp.h"

namespace object_editor_clipboard_test {

// Runs CopyToClipboard against the real Qt clipboard and the private object clipboard held by the
// test frame. SetUp builds a layer of two leaves and a group of two more, then puts a known text
// on the Qt clipboard. Each test selects by layer position, copies, and looks at both clipboards.
// The text shows whether a copy got as far as the Qt clipboard: a copied group leaves it empty, a
// failed copy leaves the text standing.
class ObjectEditorClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestGuiApp();
        doc.Add({{0, 0, 4, 4}, {10, 0, 14, 4}});
        group = new C_VectorObject;
        for (C_VectorObject* member : {static_cast<C_VectorObject*>(new TestLeaf(3, {0, 10, 4, 14})),
                                       static_cast<C_VectorObject*>(new TestLeaf(4, {10, 10, 14, 14}))}) {
            ASSERT_TRUE(group->InsertChild(member));
            member->SetParent(group);
        }
        group->UpdateBounds();
        doc.layer.Add(group);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // Positions 0 and 1 are the leaves with ids 1 and 2, position 2 is the group. The objects are
    // added to whatever is already selected.
    void Select(std::vector<int> positions) {
        for (int p : positions)
            ASSERT_TRUE(doc.editor.GetSelection()->InsertChild(doc.layer.GetAt(p)));
    }
    QString ClipboardText() const { return QGuiApplication::clipboard()->text(); }
    bool ClipboardHasPicture() const {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/bmp"));
    }

    ScopedFrame frame;
    OneLayerDoc doc;
    C_VectorObject* group = nullptr;
};

TEST_F(ObjectEditorClipboardTest, GroupEmptiesTheClipboardAndBecomesThePrivateClipboard) {
    Select({2});
    // The flag starts as TRUE so that a copy which never writes it is noticed; the failure rows
    // start it as FALSE for the same reason.
    BOOL failed = TRUE;
    EXPECT_TRUE(doc.editor.CopyToClipboard(&failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(ClipboardText().isEmpty());
    EXPECT_FALSE(ClipboardHasPicture());
    C_VectorObject* held = frame.frame.clipboard.get();
    ASSERT_NE(held, nullptr);
    // The private clipboard holds a deep copy: the group and its first member are other objects,
    // while the ids 3 and 4 carry over.
    EXPECT_NE(held, group);
    ASSERT_EQ(held->GetCount(), 2);
    EXPECT_NE(held->GetChild(0), group->GetChild(0));
    EXPECT_EQ(IdOf(held->GetChild(0)), 3);
    EXPECT_EQ(IdOf(held->GetChild(1)), 4);
}

TEST_F(ObjectEditorClipboardTest, SingleObjectGoesOutWithPictureAndMask) {
    Select({1});
    BOOL failed = TRUE;
    EXPECT_TRUE(doc.editor.CopyToClipboard(&failed));
    EXPECT_FALSE(failed);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QImage picture = QImage::fromData(data->data(QStringLiteral("image/bmp")), "BMP");
    EXPECT_EQ(picture.size(), QSize(2, 2));
    const QString maskMime =
        QString::fromStdString(ClipboardFormatMimeType(frame.frame.GetSelectionMaskClipFormat()));
    ASSERT_FALSE(maskMime.isEmpty());
    // Only the length of the mask is compared, with that of an 8-bit 2 x 2 bitmap, the same size
    // as the picture.
    EXPECT_EQ(data->data(maskMime).size(), static_cast<int>(TestLeaf::Dib(8, 2, 2).size()));
    ASSERT_NE(frame.frame.clipboard, nullptr);
    EXPECT_EQ(IdOf(frame.frame.clipboard.get()), 2);
}

// A copy whose picture, or whose clipboard, could not be had is a failure:
// nothing on the clipboard changes and no private clipboard is kept.
TEST_F(ObjectEditorClipboardTest, FailuresAreReported) {
    struct Row {
        const char* name;
        std::vector<int> selected;
        bool pictures;
        BOOL window;
        BOOL answer;
    };
    // The return value and the failed flag are separate. One selected object or group answers TRUE
    // even though the copy failed; two objects or none answer FALSE, and the flag is set there
    // too.
    const Row rows[] = {
        {"no picture", {1}, false, TRUE, TRUE},
        {"no main window", {1}, true, FALSE, TRUE},
        {"group, no main window", {2}, true, FALSE, TRUE},
        {"two objects", {0, 1}, true, TRUE, FALSE},
        {"nothing selected", {}, true, TRUE, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc.editor.ClearSelection();
        Select(row.selected);
        // All rows share one document, so the leaf's setting is written each time, also for rows
        // that do not select it.
        static_cast<TestLeaf*>(doc.layer.GetAt(1))->m_withPictures = row.pictures;
        frame.frame.window = row.window;
        BOOL failed = FALSE;
        EXPECT_EQ(doc.editor.CopyToClipboard(&failed), row.answer);
        EXPECT_TRUE(failed);
        EXPECT_EQ(ClipboardText(), QStringLiteral("before"));
        EXPECT_EQ(frame.frame.clipboard, nullptr);
        EXPECT_EQ(frame.frame.clears, 0);
    }
}

}  // namespace object_editor_clipboard_test
