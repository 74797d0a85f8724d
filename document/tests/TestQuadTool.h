/*
 * Keeps one quadrilateral, m_quad, and answers the modal, quad and crop interfaces from it.
 * SetRect starts over: it sets the reference shape and a history of one entry. A drag runs
 * BeginDrag, Drag, EndDrag: the first classifies the press through HitTest and saves the quad in
 * m_start, each Drag computes the new quad from that saved one, and EndDrag appends the result to
 * the history that Undo and Redo walk. The public counters and fields record what was handed over,
 * for tests to read. The factory hands out such tools and remembers the latest.
 */
#pragma once
// A small quad tool for the tests of the modal sessions: a quadrilateral set
// from a rectangle, moved whole from inside, a corner dragged from within 3
// pixels, rotated from outside about its centre (by the angle between the
// press and the mouse, rounded to whole degrees), with a history of drags.
// Its numbers are the test's, not the real tool's: the sessions only pass
// them on.

#include <cmath>
#include <vector>

#include "document/DocumentLinks.h"

class TestQuadTool : public C_ModalToolState, public C_QuadToolLink, public C_CropToolLink {
public:
    // SetRect fills the history at once, so m_history is never empty and m_position is a valid
    // index from the start.
    explicit TestQuadTool(bool crop = false) : m_crop(crop) { SetRect(0, 0, 1, 1); }

    // C_ModalToolState
    BOOL GetBounds(RECT& rect) override {
        // The right and bottom fields carry width and height, not edges: a box from 10,20 to
        // 110,70 is returned as {10, 20, 100, 50}.
        const RECT b = Box();
        rect = {b.left, b.top, b.right - b.left, b.bottom - b.top};
        return TRUE;
    }
    BOOL CanUndo() override { return m_position > 0; }
    // The size is cast to int before the subtraction, so the comparison stays signed like
    // m_position.
    BOOL CanRedo() override { return m_position < static_cast<int>(m_history.size()) - 1; }
    void Undo() override {
        if (CanUndo())
            m_quad = m_history[--m_position];
    }
    void Redo() override {
        if (CanRedo())
            m_quad = m_history[++m_position];
    }
    C_QuadToolLink* GetQuadLink() override { return this; }
    // Null tells the caller that this is not a crop tool, although the class implements the crop
    // link either way.
    C_CropToolLink* GetCropLink() override { return m_crop ? this : nullptr; }

    // C_QuadToolLink
    void SetRect(int left, int top, int right, int bottom) override {
        m_base = {left, top, right, bottom};
        m_quad = FromCorners({left, top}, {right, top}, {right, bottom}, {left, bottom});
        m_initial = m_quad;
        m_history.assign(1, m_quad);
        m_position = 0;
    }
    RECT GetBaseRect() const override { return m_base; }
    void GetCorners(TransformQuad& quad) const override { quad = m_quad; }
    void SetZoom(double zoom) override { m_zoom = zoom; }
    // Corners are tried before the box, because a point within 3 pixels of a corner can also lie
    // inside the box. With a corner at 100,50 a press at 103,48 takes the corner and one at 104,50
    // does not. The inside test uses the upright bounding box, edges included, even for a rotated
    // quad.
    int HitTest(int x, int y, TransformDragInfo& info) override {
        info.pressX = x;
        info.pressY = y;
        for (int h = 0; h < 8; h += 2) {
            if (std::abs(m_quad.p[h].x - x) <= 3 && std::abs(m_quad.p[h].y - y) <= 3) {
                info.hitKind = 0;
                info.handle = h;
                info.mode = 0;
                // Opposite corners share a cursor: handles 0 and 4 get 3, handles 2 and 6 get 2.
                info.cursorKind = h / 2 % 2 == 0 ? 3 : 2;
                return info.mode;
            }
        }
        const RECT b = Box();
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) {
            info.hitKind = 3;
            info.handle = 10;
            info.mode = 16;
            info.cursorKind = 4;
            return info.mode;
        }
        info.hitKind = 4;
        info.handle = 10;
        info.mode = 18;
        info.octant = Octant(x - m_quad.p[9].x, y - m_quad.p[9].y);
        return info.mode;
    }
    int BeginDrag(int x, int y, TransformDragInfo& info) override {
        // HitTest has to run first, since it fills the press point and hit kind that m_drag keeps
        // for the following Drag calls.
        HitTest(x, y, info);
        m_start = m_quad;
        m_drag = info;
        ++beginDrags;
        return info.hitKind;
    }
    void Drag(int x, int y, TransformDragInfo& info) override {
        // Starting again from the saved quad keeps moves from adding up: offsets of 7 and then 15
        // from the press end at 15, not 22.
        m_quad = m_start;
        const int dx = x - m_drag.pressX, dy = y - m_drag.pressY;
        if (m_drag.hitKind == 3) {
            for (POINT& p : m_quad.p)
                p = {p.x + dx, p.y + dy};
        } else if (m_drag.hitKind == 0) {
            m_quad.p[m_drag.handle] = {x, y};
            // Rebuilding from the four corners brings the edge midpoints, the closing point and
            // the centre back in line with the dragged corner.
            m_quad = FromCorners(m_quad.p[0], m_quad.p[2], m_quad.p[4], m_quad.p[6]);
        } else if (m_drag.hitKind == 4) {
            const POINT c = m_start.p[9];
            const double a0 = std::atan2(m_drag.pressY - c.y, m_drag.pressX - c.x);
            const double a1 = std::atan2(y - c.y, x - c.x);
            // With y growing downwards a positive angle turns clockwise on screen: a press right
            // of the centre and a mouse straight below it give 90.
            RotateStart(std::round((a1 - a0) * 180.0 / M_PI));
            m_drag.octant = Octant(x - c.x, y - c.y);
        }
        info = m_drag;
    }
    int EndDrag() override {
        // Drops the entries that could still be redone. With four entries and position 1, two are
        // kept, the new quad becomes the third and the position becomes 2.
        m_history.resize(m_position + 1);
        m_history.push_back(m_quad);
        ++m_position;
        return m_position;
    }
    void SetKeepAspect(BOOL) override {}
    void Draw(CDC*, COLORREF color, BOOL, double zoom, BOOL) override {
        drawnColor = color;
        drawnZoom = zoom;
        ++draws;
    }
    void GetNumericTransform(NumericTransform& record) override {
        const double w0 = m_initial.p[2].x - m_initial.p[0].x;
        const double h0 = m_initial.p[6].y - m_initial.p[0].y;
        const double wx = m_quad.p[2].x - m_quad.p[0].x, wy = m_quad.p[2].y - m_quad.p[0].y;
        record.positionFlag = record.scaleFlag = record.skewFlag = record.rotationFlag = 1;
        record.offsetX = m_quad.p[0].x - m_initial.p[0].x;
        record.offsetY = m_quad.p[0].y - m_initial.p[0].y;
        record.rotation = m_rotation;
        // The length of the top edge is compared, so turning alone does not change it: an edge of
        // 100 turned to end at 60,80 still gives 100 percent. A zero starting width gives 100
        // instead of a division by zero.
        record.scaleX = w0 != 0 ? 100.0 * std::hypot(wx, wy) / w0 * (m_mirrorX ? -1 : 1) : 100.0;
        record.scaleY = h0 != 0 ? 100.0 * (m_quad.p[6].y - m_quad.p[0].y) / h0 : 100.0;
    }
    void SetNumericTransform(const NumericTransform& record) override {
        m_quad = m_initial;
        // RotateStart turns m_start, so the reference quad must be placed there first. Of the
        // record only the rotation is read, and EndDrag makes the result a history step.
        m_start = m_quad;
        RotateStart(record.rotation);
        EndDrag();
    }
    void GetSizeAndRotation(const POINT corners[4], int& xSign, int& ySign, int& width, int& height,
                            double& angle) override {
        xSign = ySign = 1;
        // The added 1 counts both end pixels: corners 9 apart give a width of 10, and coinciding
        // corners give 1.
        width = std::max(
            1, static_cast<int>(std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y)) + 1);
        height = std::max(
            1, static_cast<int>(std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y)) + 1);
        angle =
            std::round(std::atan2(corners[1].y - corners[0].y, corners[1].x - corners[0].x) * 180.0 / M_PI);
    }

    // C_CropToolLink
    void SetFixedRect(int left, int top, int right, int bottom) override {
        fixed = {left, top, right, bottom};
    }
    void SetCropRect(int left, int top, int right, int bottom, BOOL, int, int) override {
        // Unlike SetRect this leaves m_initial alone and adds a history step, so the numeric
        // record is still measured from the last SetRect.
        m_quad = FromCorners({left, top}, {right, top}, {right, bottom}, {left, bottom});
        EndDrag();
    }
    void ApplyCropSettings(BOOL locked, int width, int height, BOOL) override {
        cropSettings = {locked, width, height};
        ++cropSettingsCalls;
    }

    // Test setters.
    void SetQuad(POINT a, POINT b, POINT c, POINT d, double rotation = 0, bool mirrorX = false) {
        // Adds no history step; the rotation and mirroring are stored as given, not worked out
        // from the corners.
        m_quad = FromCorners(a, b, c, d);
        m_rotation = rotation;
        m_mirrorX = mirrorX;
    }

    // Stays at -1 until SetFixedRect is called.
    RECT fixed{-1, -1, -1, -1};
    // The last aspect handed over: locked flag, width, height.
    struct {
        BOOL locked = FALSE;
        int width = 0, height = 0;
    } cropSettings;
    int cropSettingsCalls = 0;
    COLORREF drawnColor = 0;
    double drawnZoom = 0;
    int draws = 0;
    int beginDrags = 0;

private:
    // Even indices 0 to 6 are the corners, odd ones the midpoints between neighbours, 9 the
    // centre. Index 8 repeats the first corner so that the loop can form midpoint 7 without
    // wrapping. The rectangle 0,0 to 100,50 gets 50,0 as point 1 and 50,25 as point 9.
    static TransformQuad FromCorners(POINT a, POINT b, POINT c, POINT d) {
        TransformQuad q{};
        q.p[0] = a;
        q.p[2] = b;
        q.p[4] = c;
        q.p[6] = d;
        q.p[8] = a;
        for (int m = 1; m < 8; m += 2)
            q.p[m] = {(q.p[m - 1].x + q.p[m + 1].x) / 2, (q.p[m - 1].y + q.p[m + 1].y) / 2};
        q.p[9] = {(q.p[3].x + q.p[7].x) / 2, (q.p[1].y + q.p[5].y) / 2};
        return q;
    }
    RECT Box() const {
        RECT b{m_quad.p[0].x, m_quad.p[0].y, m_quad.p[0].x, m_quad.p[0].y};
        for (int h = 2; h < 8; h += 2) {
            b.left = std::min(b.left, m_quad.p[h].x);
            b.top = std::min(b.top, m_quad.p[h].y);
            b.right = std::max(b.right, m_quad.p[h].x);
            b.bottom = std::max(b.bottom, m_quad.p[h].y);
        }
        return b;
    }
    static int Octant(int dx, int dy) {
        const double a = std::atan2(dy, dx);
        // Eighths of a turn, clockwise on screen from 0 at the right. Straight up is -2 eighths;
        // adding 8 before the remainder makes it 6.
        return static_cast<int>(std::lround(a / (M_PI / 4)) + 8) % 8;
    }
    void RotateStart(double degrees) {
        m_rotation = degrees;
        const double r = degrees * M_PI / 180.0;
        const POINT c = m_start.p[9];
        POINT k[4];
        for (int i = 0; i < 4; ++i) {
            const double x = m_start.p[2 * i].x - c.x, y = m_start.p[2 * i].y - c.y;
            k[i] = {static_cast<LONG>(std::lround(c.x + x * std::cos(r) - y * std::sin(r))),
                    static_cast<LONG>(std::lround(c.y + x * std::sin(r) + y * std::cos(r)))};
        }
        m_quad = FromCorners(k[0], k[1], k[2], k[3]);
        // Rounding the corners could shift the computed centre by a pixel, so the pivot is put
        // back exactly.
        m_quad.p[9] = c;
    }

    bool m_crop;
    RECT m_base{0, 0, 0, 0};
    TransformQuad m_quad{};
    // The quad of the last SetRect, against which GetNumericTransform measures.
    TransformQuad m_initial{};
    TransformQuad m_start{};
    TransformDragInfo m_drag;
    std::vector<TransformQuad> m_history;
    int m_position = 0;
    double m_zoom = 1.0;
    double m_rotation = 0;
    bool m_mirrorX = false;
};

// Makes test quad tools for the layered image; counts what it made.
class TestQuadToolFactory : public C_ModalToolFactory {
public:
    C_ModalToolState* CreateFreeTransformTool() override {
        // The caller receives the new tool; last is a plain pointer that does not keep it alive.
        last = new TestQuadTool(false);
        return last;
    }
    C_ModalToolState* CreateAdvancedCropTool() override {
        last = new TestQuadTool(true);
        return last;
    }
    C_ModalToolState* CreateFreeDeformTool() override { return nullptr; }
    TestQuadTool* last = nullptr;  // observed
};
