#pragma once
// C_NodeEditPath: the compound path a vector object holds while its outline
// is node-edited. It drives the path tool's handlers with fixed tool values
// (the Add pen, the default fit and edge search) instead of the user's, and
// keeps the corner-marked anchors of a shape from being deleted: they are
// moved instead.

#include "objects/CompoundPath.h"
#include "objects/PathToolEvent.h"

class C_NodeEditPath : public C_CompoundPath {
public:
    C_NodeEditPath() = default;

    void OnToolHover(C_PathToolEvent& event) override;
    // Hovers first, so that the press carries out the replaced action.
    void OnToolButtonDown(C_PathToolEvent& event) override;
    void OnToolDrag(C_PathToolEvent& event) override;
    // Every sub-path ends selected.
    void OnToolButtonUp(C_PathToolEvent& event) override;

    // The fixed tool values, and Alt, Ctrl and Shift as held now.
    static void FillToolValues(C_PathToolEvent& event);
};

// A tool event record for a pointer event at (x, y) and zoom: every other
// value cleared, the two saved handles reset.
void InitEditEvent(C_PathToolEvent& event, double zoom, int x, int y);
