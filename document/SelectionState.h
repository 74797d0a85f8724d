#pragma once
// The document's selection states (C_LayeredImage::GetSelectionState, and
// the state an undo record keeps). The numbers are stored: they never change.

#include <cstdint>

enum SelectionState : std::int32_t {
    kSelectionNone = 0,
    kSelectionMask = 1,      // a selection mask over the layer
    kSelectionFloating = 2,  // floating pixels
    kSelectionMoving = 3,    // floating pixels while the pointer moves them
};

// A floating selection, still or on the move.
constexpr bool IsFloatingSelection(std::int32_t state) {
    return state == kSelectionFloating || state == kSelectionMoving;
}
