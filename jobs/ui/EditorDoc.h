#pragma once
// C_EditorDoc: the document of the object canvas, a fixed 800 x 600 page
// holding one list of vector objects, edited through the C_ObjectEditor it
// owns, with its own undo history and a pending redraw area that drives the
// progressive repaint of its views. Never read from or written to a file.
// The web page document (WebPage.h) derives from it. User-interface thread
// only.
//
// Members by file: EditorDoc.cpp (construction, layers, undo, title,
// resolution, tool setting, rendering), EditorDocRedraw.cpp (the pending
// area, its idle drain and the views' hand-shake).

#include <memory>
#include <string>

#include "document/UndoManager.h"
#include "image/Image.h"
#include "objects/ObjectArray.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditor.h"
#include "platform/Object.h"
#include "platform/Win32Types.h"
#include "platform/ui/Document.h"
#include "resources/ids/EditorIds.h"

class C_EditorView;
class C_UndoSnapshot;
class C_VectorObject;
class CDC;
class CFrameWnd;

// The hint object of the update hints that carry a document rectangle
// (kEditorHintRubberBand, kEditorHintRepaintRect); observed during the call.
class C_EditorRectHint : public CObject {
public:
    explicit C_EditorRectHint(const RECT& r) : rect(r) {}
    RECT rect;
};

class C_EditorDoc : public CDocument, public C_ObjectCanvas, public C_UndoEditorDoc {
public:
    C_EditorDoc();
    ~C_EditorDoc() override;
    C_EditorDoc(const C_EditorDoc&) = delete;
    C_EditorDoc& operator=(const C_EditorDoc&) = delete;

    // ---- The class library's document ----
    // Does nothing: the content is never stored.
    virtual void Serialize();
    // TRUE without the base's clearing.
    bool OnNewDocument() override;
    // A document of this class is never opened or saved; nothing is written.
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    // Closing a window never asks about saving.
    bool CanCloseFrame(CFrameWnd* frame) override;

    // ---- The document's own operations, in their slot order ----
    virtual C_Image* GetCanvasImage();
    // The popup shown as the objects context menu: 2552 here, 2597 for web pages.
    virtual UINT GetObjectsMenu();
    // The counter-record of the record (the caller owns it); null when
    // objects are disabled. The out value receives what the object editor
    // reports (null when nothing).
    virtual C_UndoSnapshot* MakeUndoRecord(C_UndoSnapshot* record, void** out);
    // Non-zero when the record was applied; 0 when objects are disabled.
    virtual BOOL ApplyUndoRecord(C_UndoSnapshot* record, void** out);
    virtual void GetPageRect(RECT* rect);
    virtual void GetPageSize(SIZE* size);
    virtual RECT GetPageBounds();
    virtual BOOL IsObjectCanvas();
    // Composites the objects into the image, which shows the page rectangle
    // reduced by the divisor; 0 when objects are disabled.
    virtual int RenderObjects(C_Image* image, const RECT& pageRect, int divisor);
    // " *" appended while the document is modified.
    virtual void AppendTitleSuffix(std::string& title);

    // ---- Layer and object queries (C_ObjectCanvas) ----
    void GetLayerRange(int* first, int* last) override;
    int GetLayerCount();
    int GetCurrentLayerIndex() override;
    // The object list, whatever the index.
    C_ObjectArray* GetLayer(int index) override;
    // 0 with the position and count filled; -1 (outputs untouched) when the
    // list is empty or lacks the object.
    int FindObject(const C_VectorObject* object, int* position, int* count) override;
    C_ObjectEditor* GetObjectEditor() { return &m_objectEditor; }
    BOOL AreObjectsEnabled() const { return m_bObjectsEnabled; }
    BOOL IsWebPage() const { return m_bWebPage; }
    BOOL IsHoverEnabled() override { return IsWebPage(); }
    RECT GetPageRect() override { return GetPageBounds(); }
    void TrackContextMenu(POINT screen) override;
    void OpenObjectProperties() override;

    // ---- Undo ----
    void SetUndoLabel(const std::string& text, int value) override;
    std::unique_ptr<C_UndoSnapshot> CreateUndoSnapshot(int kind) override;
    void PushUndo(std::unique_ptr<C_UndoSnapshot> record, BOOL markModified) override;
    C_UndoManager* GetUndoManager() { return &m_undo; }
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    // One step when the history can move; the palettes refresh on success,
    // the out-of-memory message shows on failure.
    void Undo();
    void Redo();
    BOOL HasUndoHistory() const;
    void OnEditClearUndo();
    void OnUndoRedoLevels();
    // C_UndoEditorDoc: the undo manager's calls.
    C_UndoSnapshot* MakeReverseUndoRecord(C_UndoSnapshot& record) override;
    BOOL ApplyUndoRecord(C_UndoSnapshot& record) override;
    void RefreshAfterUndo() override;

    // ---- Redraw (EditorDocRedraw.cpp) ----
    // Grows the pending area by the rectangle (right and bottom + 32); with
    // redrawNow the views are asked about that rectangle.
    void ExtendDirtyRect(int left, int top, int right, int bottom, BOOL redrawNow) override;
    void InvalidatePage() override;
    // Every view repaints the rectangle at once (hint 8).
    void UpdateViewsRect(const RECT& rect) override;
    BOOL HasDirtyRect() const { return m_dirtyTop != kEmptyDirtyTop; }
    // Each view that starts a progressive redraw counts as busy; answers 0.
    int RequestViewRedraws(const RECT& rect);
    void EndViewRedraw();
    // Takes the next band of at most 200 rows off the pending area (nothing
    // while empty, or while a view is busy when skipWhenBusy); the band
    // taken goes to band when given. TRUE when a band was taken.
    BOOL NextDirtyBand(BOOL skipWhenBusy, RECT* band = nullptr);
    // The pending area (top kEmptyDirtyTop: empty) and the busy count.
    RECT GetDirtyRect() const { return {m_dirtyLeft, m_dirtyTop, m_dirtyRight, m_dirtyBottom}; }
    int GetBusyViewCount() const { return m_nBusyViews; }
    int DrawObjectSelection(C_EditorView* view, const RECT& clientRect, CDC* dc);

    // ---- Title ----
    void UpdateFrameTitles();

    // ---- Resolution ----
    double GetPixelsPerInch() const;
    double GetPixelsPerCentimetre() const;

    // ---- Tool set ----
    int GetToolSetId() const { return m_nToolSetId; }
    int* GetCurrentToolVariable() const { return m_pCurrentTool; }
    // Stores the three; a variable holding 0 is read from "Tools" under the
    // key (default the Object Selector) when the key is set.
    void SetToolSetting(int toolSetId, UINT key, int* variable);

protected:
    void SetWebPage(BOOL flag) { m_bWebPage = flag; }

private:
    // The pending redraw area in document pixels.
    int m_dirtyTop = kEmptyDirtyTop;
    int m_dirtyBottom = 0;
    int m_dirtyLeft = 0;
    int m_dirtyRight = 0;
    int m_nBusyViews = 0;
    C_UndoManager m_undo;
    int m_nUndoLabelValue = 0;
    std::string m_strUndoLabel;
    double m_resolution = 72.0;
    int m_nResolutionUnit = 0;  // 0 pixels per inch, 1 per centimetre
    C_Image m_canvasImage;
    C_ObjectEditor m_objectEditor;
    C_ObjectArray m_objects;
    BOOL m_bObjectsEnabled = TRUE;
    BOOL m_bWebPage = FALSE;
    int m_nToolSetId = 0;
    UINT m_nCurrentToolKey = 0;
    int* m_pCurrentTool = nullptr;
};
