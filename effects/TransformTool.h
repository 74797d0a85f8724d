#pragma once
// The common face of the modal transform tools (free transform, advanced
// crop, free deform): the bounds of the edited shape and an undo history of
// the running mode only. Steps kept here never reach the document's undo
// manager; the view records the mode's final result there.

#include "platform/Win32Types.h"

class C_TransformTool {
public:
    virtual ~C_TransformTool() = default;

    // Writes the bounds of the edited shape; non-zero when it did.
    virtual int GetBounds(RECT* rect) {
        (void)rect;
        return 0;
    }
    virtual int CanUndo() { return 0; }
    virtual int CanRedo() { return 0; }
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void UndoAll() {
        while (CanUndo())
            Undo();
    }
    virtual void RedoAll() {
        while (CanRedo())
            Redo();
    }
};
