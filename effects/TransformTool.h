#pragma once
// The common face of the modal transform tools (free transform, advanced
// crop, free deform): the bounds of the edited shape and an undo history of
// the running mode only. Steps kept here never reach the document's undo
// manager; the view records the mode's final result there.
//
// The face is the document's modal tool state itself, so each tool is the
// state the layered image keeps and answers the links that fit it.

#include "effects/ModalToolLinks.h"

class C_TransformTool : public C_ModalToolState {};
