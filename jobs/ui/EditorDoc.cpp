/*
 * Holds one page of fixed size with a single layer of vector objects, and nothing is loaded from
 * or saved to a file. Object work, such as rendering, properties and the content of undo records,
 * goes to m_objectEditor, while m_undo keeps the history. The undo overloads taking a reference
 * forward to the pointer forms, which refuse while objects are disabled. The current tool is
 * reached through a pointer that SetToolSetting can redirect to a stored setting.
 */
#include "jobs/ui/EditorDoc.h"

#include <new>

#include "common/Settings.h"
#include "document/UndoSnapshot.h"
#include "jobs/ui/EditorHost.h"
#include "objects/VectorObject.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppIds.h"

namespace {
// The current tool of plain editor documents: every construction resets it.
int g_editorCurrentTool = kToolObjectSelector;
}  // namespace

C_EditorDoc::C_EditorDoc() {
    m_objectEditor.SetDocument(this);
    m_canvasImage.Create(1, 1, true, nullptr, 0);
    m_undo.AttachEditorDoc(this, GetEditorHost().GetUndoLevels());
    // The variable is shared, so a new document also resets the tool of open documents that still
    // point to it.
    g_editorCurrentTool = kToolObjectSelector;
    m_pCurrentTool = &g_editorCurrentTool;
}

C_EditorDoc::~C_EditorDoc() {
    m_objects.DeleteAll();
    // Saves the tool only under a nonzero key and when a tool is set. The pointer is read here, so
    // a variable given to SetToolSetting must outlive the document.
    if (m_nCurrentToolKey != 0 && m_pCurrentTool && *m_pCurrentTool != 0)
        WriteSettingInt(IDS_SEC_TOOLS, m_nCurrentToolKey, *m_pCurrentTool);
}

// ---- The class library's document ----

void C_EditorDoc::Serialize() {}

bool C_EditorDoc::OnNewDocument() {
    return true;
}

bool C_EditorDoc::OnOpenDocument(const std::string&) {
    return false;
}

bool C_EditorDoc::OnSaveDocument(const std::string&) {
    return false;
}

// Agrees to close even when the document is modified; no question is asked here.
bool C_EditorDoc::CanCloseFrame(CFrameWnd*) {
    return true;
}

// ---- The document's own operations ----

C_Image* C_EditorDoc::GetCanvasImage() {
    return &m_canvasImage;
}

UINT C_EditorDoc::GetObjectsMenu() {
    return IDR_IMAGE_OBJECTS;
}

C_UndoSnapshot* C_EditorDoc::MakeUndoRecord(C_UndoSnapshot* record, void** out) {
    // The controller reports nothing beside its record.
    if (out)
        *out = nullptr;
    if (!m_bObjectsEnabled)
        return nullptr;
    return m_objectEditor.MakeUndoRecord(record);
}

BOOL C_EditorDoc::ApplyUndoRecord(C_UndoSnapshot* record, void** out) {
    if (out)
        *out = nullptr;
    if (!m_bObjectsEnabled)
        return 0;
    return m_objectEditor.ApplyUndoRecord(record);
}

void C_EditorDoc::GetPageRect(RECT* rect) {
    SIZE size{};
    GetPageSize(&size);
    *rect = {0, 0, size.cx, size.cy};
}

// The size comes from constants, not from the canvas image, which is created at 1 by 1 pixel.
void C_EditorDoc::GetPageSize(SIZE* size) {
    size->cx = kEditorPageWidth;
    size->cy = kEditorPageHeight;
}

RECT C_EditorDoc::GetPageBounds() {
    RECT rect{};
    GetPageRect(&rect);
    return rect;
}

BOOL C_EditorDoc::IsObjectCanvas() {
    return TRUE;
}

int C_EditorDoc::RenderObjects(C_Image* image, const RECT& pageRect, int divisor) {
    if (!m_bObjectsEnabled)
        return 0;
    m_objectEditor.RenderLayer(0, image, &pageRect, divisor);
    // Tells that objects are enabled, not that the layer rendered without error.
    return 1;
}

void C_EditorDoc::AppendTitleSuffix(std::string& title) {
    if (IsModified())
        title += " *";
}

// ---- Layer and object queries ----

void C_EditorDoc::GetLayerRange(int* first, int* last) {
    if (first)
        *first = 0;
    if (last)
        *last = 0;
}

int C_EditorDoc::GetLayerCount() {
    return 1;
}

int C_EditorDoc::GetCurrentLayerIndex() {
    return 0;
}

C_ObjectArray* C_EditorDoc::GetLayer(int) {
    return &m_objects;
}

// Compares pointers, not contents. Found is 0 and not found is -1, so the result cannot be tested
// as a boolean; the outputs are written only on a find.
int C_EditorDoc::FindObject(const C_VectorObject* object, int* position, int* count) {
    const int n = m_objects.GetCount();
    for (int i = 0; i < n; ++i) {
        if (m_objects.GetAt(i) == object) {
            if (position)
                *position = i;
            if (count)
                *count = n;
            return 0;
        }
    }
    return -1;
}

void C_EditorDoc::TrackContextMenu(POINT screen) {
    GetEditorHost().TrackContextMenu(GetObjectsMenu(), screen);
}

void C_EditorDoc::OpenObjectProperties() {
    m_objectEditor.DoProperties();
}

// ---- Undo ----

void C_EditorDoc::SetUndoLabel(const std::string& text, int value) {
    m_strUndoLabel = text;
    m_nUndoLabelValue = value;
}

std::unique_ptr<C_UndoSnapshot> C_EditorDoc::CreateUndoSnapshot(int kind) {
    // The non-throwing new turns a failed allocation into a null result that the caller must
    // check.
    std::unique_ptr<C_UndoSnapshot> record(new (std::nothrow) C_UndoSnapshot);
    if (!record)
        return nullptr;
    record->m_value = m_nUndoLabelValue;
    record->m_label = m_strUndoLabel;
    record->m_kind = kind;
    return record;
}

void C_EditorDoc::PushUndo(std::unique_ptr<C_UndoSnapshot> record, BOOL markModified) {
    m_undo.Push(std::move(record));
    // The title changes only on the step from unmodified to modified, so later edits skip the
    // refresh.
    if (markModified && !IsModified()) {
        SetModifiedFlag(true);
        UpdateFrameTitles();
    }
}

BOOL C_EditorDoc::CanUndo() const {
    return m_undo.CanUndo();
}

BOOL C_EditorDoc::CanRedo() const {
    return m_undo.CanRedo();
}

void C_EditorDoc::Undo() {
    // Without this check an empty history could reach the branch below, where a failed step is
    // reported as lack of memory.
    if (!m_undo.CanUndo())
        return;
    if (m_undo.UndoStep())
        GetEditorHost().UpdatePaletteVisibility();
    else
        GetEditorHost().ShowOutOfMemoryMessage();
}

void C_EditorDoc::Redo() {
    if (!m_undo.CanRedo())
        return;
    if (m_undo.RedoStep())
        GetEditorHost().UpdatePaletteVisibility();
    else
        GetEditorHost().ShowOutOfMemoryMessage();
}

BOOL C_EditorDoc::HasUndoHistory() const {
    return m_undo.HasHistory();
}

void C_EditorDoc::OnEditClearUndo() {
    m_undo.Clear();
}

void C_EditorDoc::OnUndoRedoLevels() {
    // Reads the limit from the host again, so a changed setting reaches a history that was set up
    // with the old one.
    m_undo.SetLevelLimit(GetEditorHost().GetUndoLevels());
}

C_UndoSnapshot* C_EditorDoc::MakeReverseUndoRecord(C_UndoSnapshot& record) {
    return MakeUndoRecord(&record, nullptr);
}

BOOL C_EditorDoc::ApplyUndoRecord(C_UndoSnapshot& record) {
    return ApplyUndoRecord(&record, nullptr);
}

void C_EditorDoc::RefreshAfterUndo() {
    // The selection is not carried across an undo step; it is cleared before the page and views
    // are refreshed.
    m_objectEditor.ClearSelection();
    InvalidatePage();
    // The views' handler takes the hint object form of the update.
    UpdateAllViews(nullptr, kEditorHintAfterUndo, nullptr);
}

// ---- Title ----

void C_EditorDoc::UpdateFrameTitles() {
    for (CView* view : GetViews()) {
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

// ---- Resolution ----

double C_EditorDoc::GetPixelsPerInch() const {
    // The stored value is per inch for unit 0 and per centimetre for unit 1. At 300 per inch, the
    // centimetre form gives about 118.11. Any other unit value would be converted in both
    // functions.
    return m_nResolutionUnit == 0 ? m_resolution : m_resolution * 2.54;
}

double C_EditorDoc::GetPixelsPerCentimetre() const {
    return m_nResolutionUnit == 1 ? m_resolution : m_resolution * 0.39370078740157477;
}

// ---- Tool set ----

void C_EditorDoc::SetToolSetting(int toolSetId, UINT key, int* variable) {
    m_nToolSetId = toolSetId;
    m_nCurrentToolKey = key;
    m_pCurrentTool = variable;
    // Zero means not loaded yet: the setting is read once, with the object selector as fallback,
    // and a tool already in the variable is kept. The destructor writes it back under the same
    // key.
    if (variable && *variable == 0 && key != 0)
        *variable = ReadSettingInt(IDS_SEC_TOOLS, key, kToolObjectSelector);
}
