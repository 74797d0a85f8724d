/*
 * Joins a controller, an undo manager and one object layer so that editor commands and their undo
 * run without an application. The controller makes its records through CreateUndoSnapshot and
 * hands them to PushUndo, which passes them to the undo manager. On undo and redo the document
 * forwards the requests for the inverse and for applying the record back to the controller.
 * Commands that reach for the frame need a ScopedFrame alive at that time. The results are kept in
 * public counters and lists that a test reads directly.
 */
#pragma once
// A one-layer object-canvas document for the controller's tests: it owns
// its layer's objects, an undo history that asks the controller for its
// records, and records what the controller asked of it. A frame that keeps
// the private object clipboard and counts its messages.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/UndoKind.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "objects/ObjectArray.h"
#include "objects/TextObject.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "objects/tests/PlacedLeaf.h"
#include "platform/ClipboardFormats.h"

// A leaf that is hit inside its bounds, copies itself and may give pictures.
class TestLeaf : public PlacedLeaf {
public:
    TestLeaf(int id, RECT area) : PlacedLeaf(area), m_id(id) {}
    int HitTest(int x, int y, BOOL) override {
        const RECT b = GetBounds();
        // Left and top are inside, right and bottom are not: a leaf from 10 to 20 is hit at 10 and
        // 19 but not at 20.
        return x >= b.left && x < b.right && y >= b.top && y < b.bottom ? 255 : 0;
    }
    // The copy keeps the id, so IdOf gives the same number for a clone as for its original. The
    // caller owns the returned object.
    C_VectorObject* Clone() const override {
        auto* copy = new TestLeaf(m_id, GetBounds());
        CopyBasePropertiesTo(copy);
        copy->m_withPictures = m_withPictures;
        return copy;
    }
    BOOL GetClipboardDIBs(std::vector<BYTE>* dib, std::vector<BYTE>* mask) override {
        if (!m_withPictures)
            return FALSE;
        *dib = Dib(24, 2, 2);
        *mask = Dib(8, 2, 2);
        return TRUE;
    }
    // A packed DIB of the depth, all zero pixels.
    static std::vector<BYTE> Dib(int bits, int w, int h) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bits);
        // Rows are padded to a multiple of 4 bytes. Two pixels at 24 bits take 6 bytes, and (6 +
        // 3) / 4 * 4 gives 8; at 8 bits they take 2 and become 4.
        const int stride = (w * bits / 8 + 3) / 4 * 4;
        // Only 8-bit pictures carry a colour table, 256 entries of 4 bytes. The 2 by 2 mask is
        // therefore 40 + 1024 + 8 bytes long, the 24-bit picture 40 + 16.
        const std::size_t table = bits == 8 ? 256 * 4 : 0;
        std::vector<BYTE> out(sizeof header + table + static_cast<std::size_t>(stride * h), 0);
        std::memcpy(out.data(), &header, sizeof header);
        // Fills the table as a grey ramp: entry i gets i in its three colour bytes, and the fourth
        // stays 0.
        for (std::size_t i = 0; i < table / 4; ++i)
            for (int c = 0; c < 3; ++c)
                out[sizeof header + 4 * i + c] = static_cast<BYTE>(i);
        return out;
    }

    int m_id;
    bool m_withPictures = true;
};

inline int IdOf(const C_VectorObject* object) {
    // Anything that is not a TestLeaf, such as a group, gives -1, and so does a null pointer.
    const auto* leaf = dynamic_cast<const TestLeaf*>(object);
    return leaf ? leaf->m_id : -1;
}

class TestFrame : public C_ObjectEditorFrame {
public:
    void SetObjectClipboard(std::unique_ptr<C_VectorObject> object) override {
        clipboard = std::move(object);
    }
    void ClearObjectClipboard() override {
        clipboard.reset();
        // Counts explicit clears only; replacing the content through SetObjectClipboard does not
        // add to it.
        ++clears;
    }
    UINT GetSelectionMaskClipFormat() const override {
        return RegisterClipboardFormat("Quorvista Selection Mask");
    }
    BOOL HasMainWindow() const override { return window; }
    void ShowOutOfMemoryMessage() override { ++outOfMemory; }
    POINT GetCursorScreenPosition() const override { return cursor; }
    const C_VectorObject* GetObjectClipboard() const override { return clipboard.get(); }
    void BeginWaitCursor() override { ++waitCursors; }
    // Goes down again, so 0 after a command means each begin had its end.
    void EndWaitCursor() override { --waitCursors; }
    void ShowWarningMessage(const std::string& text) override { warnings.push_back(text); }
    // Answers with chosenFile, or cancels when it is empty.
    BOOL ChooseClipArtFile(BOOL open, UINT titleId, UINT, UINT, std::string& fileName) override {
        // Noted before the answer, so cancelled dialogs are listed too and startFile holds the
        // name the caller proposed.
        dialogs.push_back({open, titleId, fileName});
        if (chosenFile.empty())
            return FALSE;
        fileName = chosenFile;
        return TRUE;
    }
    BOOL GetSelectAcrossLayers() const override { return selectAcrossLayers; }
    void GetTextSettings(FontSpec* font) const override {
        font->faceName = "DejaVu Sans";
        font->pointSize = 24;
    }
    BOOL GetAntiAlias() const override { return TRUE; }

    std::unique_ptr<C_VectorObject> clipboard;
    int clears = 0;
    BOOL window = TRUE;
    int outOfMemory = 0;
    POINT cursor{300, 400};
    int waitCursors = 0;
    std::vector<std::string> warnings;
    struct Dialog {
        BOOL open;
        UINT titleId;
        std::string startFile;
    };
    std::vector<Dialog> dialogs;
    std::string chosenFile;
    BOOL selectAcrossLayers = FALSE;
};

// Installs a frame for the test's lifetime.
class ScopedFrame {
public:
    ScopedFrame() { SetObjectEditorFrame(&frame); }
    // Resets to null and not to an earlier frame, so use one at a time: the end of an inner one
    // would also uninstall the outer.
    ~ScopedFrame() { SetObjectEditorFrame(nullptr); }
    TestFrame frame;
};

class OneLayerDoc : public C_ObjectCanvas, public C_UndoEditorDoc {
public:
    OneLayerDoc() {
        editor.SetDocument(this);
        undo.AttachEditorDoc(this, 50);
    }
    ~OneLayerDoc() override {
        // The history is emptied first, while the objects its records may refer to still exist.
        undo.Clear();
        layer.DeleteAll();
    }

    // Leaves at the rectangles, ids from 1.
    void Add(std::vector<RECT> areas) {
        for (const RECT& r : areas)
            layer.Add(new TestLeaf(layer.GetCount() + 1, r));
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < layer.GetCount(); ++i)
            ids.push_back(IdOf(layer.GetAt(i)));
        return ids;
    }
    std::vector<int> SelectedIds() const {
        std::vector<int> ids;
        C_VectorObject* s = editor.GetSelection();
        for (int i = 0; i < s->GetCount(); ++i)
            ids.push_back(IdOf(s->GetChild(i)));
        return ids;
    }
    BOOL Undo() {
        const BOOL done = undo.Undo();
        // Runs even when nothing was undone, so a test must select again after each Undo or Redo.
        RefreshAfterUndo();
        return done;
    }
    BOOL Redo() {
        const BOOL done = undo.Redo();
        RefreshAfterUndo();
        return done;
    }

    // C_ObjectCanvas
    void GetLayerRange(int* first, int* last) override { *first = *last = 0; }
    // Gives the same layer for any index, so a wrong layer number in a record goes unnoticed here.
    C_ObjectArray* GetLayer(int) override { return &layer; }
    int GetCurrentLayerIndex() override { return 0; }
    int FindObject(const C_VectorObject* object, int* position, int* count) override {
        // The count is filled in even when the object is not found; the position is then left as
        // it was.
        if (count)
            *count = layer.GetCount();
        for (int i = 0; i < layer.GetCount(); ++i) {
            if (layer.GetAt(i) == object) {
                if (position)
                    *position = i;
                return 0;
            }
        }
        return -1;
    }
    void ExtendDirtyRect(int l, int t, int r, int b, BOOL) override { dirty.push_back({l, t, r, b}); }
    void UpdateViewsRect(const RECT& r) override { repainted.push_back(r); }
    void InvalidatePage() override { ++pageInvalidations; }
    RECT GetPageRect() override { return {0, 0, 640, 480}; }
    std::unique_ptr<C_UndoSnapshot> CreateUndoSnapshot(int kind) override {
        // Lets a test play out a failed record: PushFilled returns FALSE, and RunPositionEdit
        // counts up outOfMemory in the frame without moving anything.
        if (failRecords)
            return nullptr;
        auto record = std::make_unique<C_UndoSnapshot>();
        record->m_kind = kind;
        record->m_label = label;
        record->m_value = labelValue;
        return record;
    }
    void PushUndo(std::unique_ptr<C_UndoSnapshot> record, BOOL markModified) override {
        // Stays true once set; undoing does not reset it.
        modified = modified || markModified;
        undo.Push(std::move(record));
    }
    void SetUndoLabel(const std::string& text, int value) override {
        label = text;
        labelValue = value;
    }
    void TrackContextMenu(POINT screen) override { menus.push_back(screen); }
    void OpenObjectProperties() override { ++propertySheets; }
    BOOL IsHoverEnabled() override { return hover; }

    // C_UndoEditorDoc
    C_UndoSnapshot* MakeReverseUndoRecord(C_UndoSnapshot& record) override {
        return editor.MakeUndoRecord(&record);
    }
    BOOL ApplyUndoRecord(C_UndoSnapshot& record) override { return editor.ApplyUndoRecord(&record); }
    void RefreshAfterUndo() override {
        // Applying a record can take objects out of the layer, so the selection is dropped before
        // it can refer to them.
        editor.ClearSelection();
        InvalidatePage();
    }

    // Members are destroyed in reverse order, so the undo manager goes before the editor and the
    // editor before the layer; keep this order.
    C_ObjectArray layer;
    C_ObjectEditor editor;
    C_UndoManager undo;
    std::vector<RECT> dirty;
    std::vector<RECT> repainted;
    int pageInvalidations = 0;
    std::string label;
    int labelValue = 0;
    bool modified = false;
    bool failRecords = false;
    std::vector<POINT> menus;
    int propertySheets = 0;
    BOOL hover = FALSE;
};
