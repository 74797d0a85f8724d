#pragma once
// The free-transform tool restricted for cropping: an optional fixed
// rectangle that the frame may not end a drag outside of, a locked ratio
// from the Crop Image dialog, and fewer modes.

#include "effects/FreeTransformTool.h"

class C_AdvancedCropTool : public C_FreeTransformTool, public C_CropToolLink {
public:
    C_AdvancedCropTool();
    C_AdvancedCropTool(int left, int top, int right, int bottom);

    C_CropToolLink* GetCropLink() override { return this; }
    void SetFixedRect(int left, int top, int right, int bottom) override;
    int HasFixedRect() const { return m_hasFixedRect; }
    RECT GetFixedRect() const { return m_fixedRect; }
    // One history step, the frame set to the rectangle, then the settings
    // (locked, width, height) applied without a further step.
    void SetCropRect(int left, int top, int right, int bottom, BOOL locked, int width, int height) override;
    // Stores the settings; when locked, fits the frame to width : height,
    // first recording a history step when recordStep is non-zero.
    void ApplyCropSettings(BOOL locked, int width, int height, BOOL recordStep) override;
    int GetLocked() const { return m_locked; }
    int GetCropWidth() const { return m_width; }
    int GetCropHeight() const { return m_height; }

    int BeginDrag(int x, int y, TransformDragInfo& info) override;
    void Drag(int x, int y, TransformDragInfo& info) override;
    int EndDrag() override;
    int GetCornerMode(int handle, int* cursor) override;
    int GetEdgeMode(int handle, int* cursor) override;

private:
    // All ten points within the fixed rectangle, ends included; true without one.
    bool InsideFixedRect() const;
    void FitToRatio(int width, int height);

    TransformQuad m_lastValid;
    int m_hasFixedRect = 0;
    RECT m_fixedRect{0, 0, 0, 0};
    int m_locked = 0;
    int m_width = 0;
    int m_height = 0;
};
