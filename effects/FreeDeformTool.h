#pragma once
// C_FreeDeformTool: the state of the Free Deform mode. It holds the outline
// the image's area is bent into (one closed sub-path with four corner-marked
// nodes, node 0 among them), the two distance curves and an undo history
// private to the running mode (at most 32 undoable steps). The view forwards
// the mouse to the outline's path-tool handlers through Hover, ButtonDown,
// Drag and ButtonUp; corners cannot be deleted and the outline cannot be
// cloned. MakeEnvelope hands the result to the envelope warp.
//
// The outline and the history entries share path objects: after an undo the
// outline is the object kept in the history slot, so both hold it through
// shared pointers and it is freed once. User-interface thread only.

#include <filesystem>
#include <memory>
#include <vector>

#include "effects/ModalToolLinks.h"
#include "effects/TransformTool.h"
#include "image/ImageRecords.h"
#include "objects/CompoundPath.h"
#include "objects/PathToolEvent.h"
#include "objects/PathWarp.h"
#include "platform/Win32Types.h"

class C_Image;

// Preset outlines; the number is the shape combo's item index.
enum : int {
    kDeformSameShape = 0,
    kDeformRectangular = 1,
    kDeformPentagonal = 2,
    kDeformHexagonal = 3,
    kDeformOctagonal = 4,
    kDeformOctagonal2 = 5,
    kDeformOval = 6,
    kDeformOval2 = 7,
    kDeformDrop = 8,
    kDeformDoubleDrop = 9,
    kDeformHeart = 10,
    kDeformStar = 11,
    kDeformShapeCount = 12,
};

// Type-byte marks of a node that the deform outline and the path code use.
void SetNodeSmooth(C_BezierNode& node, BOOL on);
void SetNodeRunMark(C_BezierNode& node, BOOL on);
void SetNodeCornerMark(C_BezierNode& node, BOOL on);
BOOL IsCornerNode(const C_BezierNode& node);
// Anchor and handles zero, state 7 (selected, both handles shown), type smooth.
void InitBezierNode(C_BezierNode& node);

class C_FreeDeformTool : public C_TransformTool, public C_DeformToolLink {
public:
    static constexpr int kHistorySlots = 33;
    static constexpr int kMaxUndoSteps = 32;

    C_FreeDeformTool();
    // The area and the rectangle preset.
    C_FreeDeformTool(int left, int top, int right, int bottom);
    ~C_FreeDeformTool() override;
    C_FreeDeformTool(const C_FreeDeformTool&) = delete;
    C_FreeDeformTool& operator=(const C_FreeDeformTool&) = delete;

    // Stores the area and applies the rectangle preset; the history stays.
    void SetRect(int left, int top, int right, int bottom) override;
    RECT GetArea() const { return m_area; }

    // The outline, owned by the tool.
    C_CompoundPath* GetMesh() override { return m_outline.get(); }
    C_DeformToolLink* GetDeformLink() override { return this; }
    // The outline's bounds; non-zero when it has them.
    BOOL GetBounds(RECT& rect) override;

    // The curves in place, and a copy.
    C_DeformCurves& GetState() { return m_curves; }
    void CopyState(C_DeformCurves& out) const { out = m_curves; }

    BOOL IsModified() const override { return m_modified; }
    void SetModified(BOOL modified) override { m_modified = modified; }

    // Fills the outline into the grey mask (C_CompoundPath::FillToImage with
    // its outline stroked).
    BOOL DrawOutline(int x, int y, C_Image* mask, int fillMode);

    // The mouse, with the view's event record: tool mode, position and the
    // magnetic values are set here; the view's zoom and keys are kept.
    void Hover(int x, int y, C_PathToolEvent& event) override;
    void ButtonDown(int x, int y, C_PathToolEvent& event) override;
    void Drag(int x, int y, C_PathToolEvent& event) override;
    // With a record of its own (the keys of the last event the view gave).
    void ButtonUp(int x, int y) override;

    // The current outline and curves as one undo step; the new top, 0 when
    // the outline cannot be copied (no step).
    int PushHistory();
    BOOL CanUndo() override { return m_position > 0; }
    BOOL CanRedo() override { return m_position < m_top; }
    void Undo() override;
    void Redo() override;
    int GetHistoryPosition() const { return m_position; }
    int GetHistoryTop() const { return m_top; }

    // Replaces the outline by preset 1..11; any other number the rectangle.
    void ApplyPreset(int shape);
    // With curves: one step, then the curves copied in; with a shape other
    // than "Same shape" (0) alone: one step. Then the preset unless 0.
    void SetStateAndPreset(const C_DeformCurves* curves, int shape);

    // The four sides of the outline from each corner to the next (the last
    // through the closing segment), one point per pixel step when dense, and
    // their bounds (right and bottom one past). The arrays are malloc'd and
    // released by the caller with free. FALSE, nothing left made, when a side
    // cannot be flattened or the outline lacks its four corners.
    BOOL BuildOutline(POINT* sides[4], int counts[4], BOOL dense, RECT* bounds);
    BOOL BuildOutline(std::vector<POINT> (&sides)[4], BOOL dense, RECT& bounds) override;
    // The record's old sides released, the dense sides built and, on success,
    // the curves copied in.
    BOOL MakeEnvelope(C_DeformEnvelope& envelope, RECT* bounds = nullptr) override;

    // The ".kzd" file (effects/DeformFile.cpp): curves, area, outline bounds
    // and the outline sub-path. Save replaces the file whole or not at all;
    // load refuses anything out of range and leaves the tool unchanged then.
    BOOL SaveToFile(const std::filesystem::path& path) const;
    BOOL LoadFromFile(const std::filesystem::path& path);

private:
    struct HistoryEntry {
        std::shared_ptr<C_CompoundPath> path;
        C_DeformCurves curves;
    };

    C_BezierPath* Outline() const { return m_outline ? m_outline->GetFirstSubPath() : nullptr; }
    void SelectOutline();
    void FillEvent(int x, int y, C_PathToolEvent& event) const;
    void FreeHistorySlot(int index);
    // Builds one closed sub-path of the given anchors; corners[i] marks node i.
    void BuildPresetPath(const std::vector<Vector2>& points, const std::vector<bool>& corners, bool smooth);
    void BuildTwoPointBase();

    std::shared_ptr<C_CompoundPath> m_outline;
    std::unique_ptr<HistoryEntry> m_history[kHistorySlots];
    int m_position = 0;
    int m_top = 0;
    BOOL m_compare = FALSE;
    BOOL m_pending = FALSE;
    BOOL m_modified = FALSE;
    C_DeformCurves m_curves{};
    RECT m_area{0, 0, 0, 0};
    // Keys of the last event the view gave, for the release's own record.
    int m_alt = 0;
    int m_ctrl = 0;
    int m_shift = 0;
    double m_zoom = 1.0;
};
