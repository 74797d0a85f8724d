#pragma once
// The main frame's services that the object editing controller uses: the
// private object clipboard, the registered selection-mask clipboard format,
// the main window the clipboard is opened for, the out-of-memory message and
// the pointer's screen position for the context menu. The application
// installs its frame; until then a frame without a window answers (the
// clipboard cannot be opened, messages show nothing). User-interface thread
// only.

#include <memory>

#include "platform/Win32Types.h"

class C_VectorObject;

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
};

// The installed frame, or the windowless stand-in.
C_ObjectEditorFrame& GetObjectEditorFrame();
// Null restores the stand-in.
void SetObjectEditorFrame(C_ObjectEditorFrame* frame);
