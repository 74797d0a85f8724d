#pragma once
// The kinds of undo record (C_UndoSnapshot::m_kind), named after the push
// that makes them. The numbers are the record's: they never change.

#include <cstdint>
#include <optional>

enum class UndoKind : std::int32_t {
    Path = 0,
    LayerImage = 1,
    LayerFull = 2,
    LinkedPositions = 3,
    SelectionOffset = 4,
    Flip = 5,
    LayerRect = 6,
    SelectionMaskRect = 7,
    SavedSelectionRect = 8,
    Unused = 9,  // no push makes it
    FloatingPixels = 10,
    Selection = 11,
    LayerPalette = 12,
    LayerPaintRect = 13,
    LayerOrder = 14,
    LayerDeleted = 15,
    LayersInserted = 16,
    MaskLinked = 17,
    MaskImage = 18,
    MaskInverted = 19,
    MaskEnabled = 20,
    LayerAlpha = 21,
    MaskRect = 22,
    LayerPosition = 23,
    Document = 24,
    LayerAlphaRect = 25,
    LayersMerged = 26,
    LayerTransparency = 27,
    ObjectsAdded = 28,
    ObjectsGrouped = 29,  // and ungrouped
    ObjectPositions = 30,
    ObjectsDuplicated = 31,  // and deleted
    ObjectShapes = 32,
    ObjectOrderA = 33,
    ObjectOrderB = 34,
    ObjectZOrder = 35,
    ObjectsConverted = 36,
    ObjectsReplaced = 37,
    BackgroundImage = 38,
    PrintAreas = 39,
};

constexpr int kUndoKinds = 40;

// Sub-kinds of a flip record: which image turns, and how.
enum class UndoFlip : std::int32_t {
    LayerMirror = 0,
    LayerFlip = 1,
    SelectionMirror = 2,
    SelectionFlip = 3,
};

constexpr std::int32_t StoredUndoKind(UndoKind kind) {
    return static_cast<std::int32_t>(kind);
}

constexpr std::int32_t StoredUndoFlip(UndoFlip flip) {
    return static_cast<std::int32_t>(flip);
}

// The layer's flips come before the selection's.
constexpr bool FlipsLayer(std::int32_t subKind) {
    return subKind <= StoredUndoFlip(UndoFlip::LayerFlip);
}

constexpr bool FlipMirrors(std::int32_t subKind) {
    return subKind == StoredUndoFlip(UndoFlip::LayerMirror) ||
           subKind == StoredUndoFlip(UndoFlip::SelectionMirror);
}

// The kind a record's stored number names; none for a number no kind has.
constexpr std::optional<UndoKind> UndoKindFromStored(std::int32_t value) {
    if (value < 0 || value >= kUndoKinds)
        return std::nullopt;
    return static_cast<UndoKind>(value);
}
