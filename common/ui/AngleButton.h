#pragma once
// A circular angle picker: a circle with a radius line at the current angle.
// Dragging in it sets the angle and writes it into a linked real-number edit;
// the dialog learns of it through the edit's own change notification and
// answers with SetAngleDegrees. Angles count from the positive x axis with y
// pointing down, so a positive angle turns clockwise on the screen.
// User-interface thread only.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/gdi/DC.h"

class C_AngleButton : public QWidget {
public:
    explicit C_AngleButton(QWidget* parent = nullptr);
    ~C_AngleButton() override;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // The edit (a C_FloatEdit; any widget with SetValue(double) will do) gets
    // the angle while dragging, in degrees or in radians. Not owned; an edit
    // destroyed meanwhile is dropped, null unlinks.
    template <class Edit>
    void SetLinkedEdit(Edit* edit, bool inDegrees) {
        m_editInDegrees = inDegrees;
        if (!edit) {
            m_linkedEdit = nullptr;
            return;
        }
        QPointer<Edit> guarded(edit);
        m_linkedEdit = [guarded](double value) {
            if (guarded)
                guarded->SetValue(value);
        };
    }

    // Held to -180..180 (a NaN counts as 0), stored in degrees and radians,
    // repainted at once.
    void SetAngleDegrees(double degrees);
    double GetAngleDegrees() const { return m_angleDegrees; }
    double GetAngleRadians() const { return m_angleRadians; }
    bool IsTracking() const { return m_tracking; }

    // The frame and the radius line on the context, or a repaint of the window
    // at once when null.
    void Draw(CDC* dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TrackPoint(const QPoint& point);

    bool m_tracking = false;
    double m_angleRadians = 0.0;
    double m_angleDegrees = 0.0;
    std::function<void(double)> m_linkedEdit;
    bool m_editInDegrees = false;
};
