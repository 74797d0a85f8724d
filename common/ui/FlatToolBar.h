#pragma once
// The tool bars of the main frame and of the floating palettes.
// C_PaletteToolBar, docked, drops left presses and double-clicks on its empty
// space, so it cannot be dragged out of its dock that way; its buttons work
// as usual. User-interface thread only.

#include "platform/ui/ToolBar.h"

class C_FlatToolBar : public CToolBar {
public:
    explicit C_FlatToolBar(QWidget* parent = nullptr);
    ~C_FlatToolBar() override;
};

class C_PaletteToolBar : public C_FlatToolBar {
public:
    explicit C_PaletteToolBar(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    // A left click of a docked bar that hits no button (empty space, separators, the grip).
    bool DropsClick(const QMouseEvent* event) const;
};
