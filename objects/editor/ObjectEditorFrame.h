#pragma once
// The main frame's services that the object editing controller uses: the
// private object clipboard, the registered selection-mask clipboard format,
// the main window the clipboard is opened for, the out-of-memory message,
// the pointer's screen position for the context menu, and for the Object
// menu the wait cursor, warning boxes, the clip-art file dialog, Select
// Across Layers and the text tool's settings. The application
// installs its frame; until then a frame without a window answers (the
// clipboard cannot be opened, messages show nothing). User-interface thread
// only.

#include <memory>
#include <string>

#include "platform/Win32Types.h"

class C_VectorObject;
struct FontSpec;

class C_ObjectEditorFrame {
public:
    virtual ~C_ObjectEditorFrame() = default;
    // Takes the object as the private object clipboard (Paste as a New
    // Object inserts a copy of it), freeing the older one.
    virtual void SetObjectClipboard(std::unique_ptr<C_VectorObject> object) = 0;
    virtual void ClearObjectClipboard() = 0;
    virtual UINT GetSelectionMaskClipFormat() const = 0;
    // TRUE while the main window exists, so that the clipboard can be opened.
    virtual BOOL HasMainWindow() const = 0;
    virtual void ShowOutOfMemoryMessage() = 0;
    virtual POINT GetCursorScreenPosition() const = 0;

    // The private object clipboard; null when empty.
    virtual const C_VectorObject* GetObjectClipboard() const = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // A message box with the warning icon and OK over the main window.
    virtual void ShowWarningMessage(const std::string& text) = 0;
    // The clip-art file dialog: Open (open TRUE) or Save As with the title,
    // default extension and filter string ids, starting from fileName; TRUE
    // on OK with fileName the chosen file. Cancelled without a window.
    virtual BOOL ChooseClipArtFile(BOOL open, UINT titleId, UINT extensionId, UINT filterId,
                                   std::string& fileName) = 0;
    // The Object option Select Across Layers.
    virtual BOOL GetSelectAcrossLayers() const = 0;
    // The text tool's font and the current tool's anti-alias option.
    virtual void GetTextSettings(FontSpec* font) const = 0;
    virtual BOOL GetAntiAlias() const = 0;
};

// The frame without a window that answers until the application installs its
// own: no clipboard, no messages, no dialogs, no text settings.
class C_WindowlessFrame : public C_ObjectEditorFrame {
public:
    void SetObjectClipboard(std::unique_ptr<C_VectorObject>) override {}
    void ClearObjectClipboard() override {}
    UINT GetSelectionMaskClipFormat() const override { return 0; }
    BOOL HasMainWindow() const override { return FALSE; }
    void ShowOutOfMemoryMessage() override {}
    POINT GetCursorScreenPosition() const override { return {0, 0}; }
    const C_VectorObject* GetObjectClipboard() const override { return nullptr; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShowWarningMessage(const std::string&) override {}
    BOOL ChooseClipArtFile(BOOL, UINT, UINT, UINT, std::string&) override { return FALSE; }
    BOOL GetSelectAcrossLayers() const override { return FALSE; }
    void GetTextSettings(FontSpec*) const override {}
    BOOL GetAntiAlias() const override { return TRUE; }
};

// The installed frame, or the windowless stand-in.
C_ObjectEditorFrame& GetObjectEditorFrame();
// Null restores the stand-in.
void SetObjectEditorFrame(C_ObjectEditorFrame* frame);
