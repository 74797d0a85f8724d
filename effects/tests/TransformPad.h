#pragma once
// A window that drives a transform tool the way the image view does: a
// press begins a drag, moves with the button held drag, the release drags to
// its point and ends; moves without a button hit-test. One window pixel is
// one image pixel. Tests script it with real mouse and key events; the held
// keys ride on every event, as the platform reports them.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <vector>

#include "effects/FreeTransformTool.h"
#include "platform/testing/GuiApp.h"

class TransformPad : public QWindow {
public:
    explicit TransformPad(C_FreeTransformTool* tool) : m_tool(tool) {
        resize(640, 480);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    // No key stays held for the next test.
    ~TransformPad() override { HoldKeys(Qt::NoModifier); }

    TransformDragInfo info;
    int pressKind = -1;
    int lastTop = 0;

    void HoldKeys(Qt::KeyboardModifiers keys) {
        // Release what is no longer held, then press what is new.
        const std::pair<Qt::KeyboardModifier, Qt::Key> all[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                                {Qt::ControlModifier, Qt::Key_Control},
                                                                {Qt::AltModifier, Qt::Key_Alt}};
        for (const auto& [modifier, key] : all)
            if ((m_keys & modifier) && !(keys & modifier)) {
                m_keys &= ~modifier;
                QTest::keyRelease(this, key, m_keys);
            }
        for (const auto& [modifier, key] : all)
            if (!(m_keys & modifier) && (keys & modifier)) {
                m_keys |= modifier;
                QTest::keyPress(this, key, m_keys);
            }
    }
    void Press(int x, int y) { QTest::mousePress(this, Qt::LeftButton, m_keys, QPoint(x, y)); }
    void Move(int x, int y) { QTest::mouseEvent(QTest::MouseMove, this, Qt::NoButton, m_keys, QPoint(x, y)); }
    void Release(int x, int y) { QTest::mouseRelease(this, Qt::LeftButton, m_keys, QPoint(x, y)); }
    // Press, move through the points, release at the last.
    void DragPath(const std::vector<QPoint>& path) {
        Press(path.front().x(), path.front().y());
        for (std::size_t i = 1; i < path.size(); ++i)
            Move(path[i].x(), path[i].y());
        Release(path.back().x(), path.back().y());
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        m_dragging = true;
        pressKind = m_tool->BeginDrag(e->position().toPoint().x(), e->position().toPoint().y(), info);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (m_dragging)
            m_tool->Drag(p.x(), p.y(), info);
        else
            m_tool->HitTest(p.x(), p.y(), info);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_dragging)
            return;
        const QPoint p = e->position().toPoint();
        m_tool->Drag(p.x(), p.y(), info);
        lastTop = m_tool->EndDrag();
        m_dragging = false;
    }

private:
    C_FreeTransformTool* m_tool;
    Qt::KeyboardModifiers m_keys;
    bool m_dragging = false;
};
