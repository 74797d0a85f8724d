#pragma once
// A button its parent draws: every paint sends WM_DRAWITEM to the parent with
// a record whose context paints the button, and a click sends WM_COMMAND with
// BN_CLICKED. Without a parent handler the button shows its face colour.
// User-interface thread only.

#include <QPushButton>

class COwnerDrawButton : public QPushButton {
public:
    explicit COwnerDrawButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
