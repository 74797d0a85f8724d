#pragma once
// Stand-in for the transform tool base until the free-transform work lands
// (effects/TransformTool.h); removed at merge.

#include "platform/Win32Types.h"

class C_TransformTool {
public:
    virtual ~C_TransformTool() = default;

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
