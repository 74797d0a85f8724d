#pragma once
// What the layer property pages use of the adjustments panel (one panel per
// adjustment set of the active layer). The panel lives above this library
// (colour/ui, which builds it with the adjustment pages) and is made through
// a factory installed at start-up. User-interface thread only.

#include <QWidget>

class C_AdjustmentsPane : public QWidget {
public:
    using QWidget::QWidget;
    // The adjustment set (0..2) the panel edits.
    virtual void SetAdjustmentSet(int set) = 0;
    // The panel of the other set of the pair 0/1 (observed; null: none): an
    // adjustment the user selects here is selected there too.
    virtual void Link(C_AdjustmentsPane* partner) = 0;
    // Shows the active layer's set.
    virtual void Refresh() = 0;
    virtual void OnInitialUpdate() = 0;
};

// Makes a panel as a child of parent (which owns it); null while no factory
// is installed.
using AdjustmentsPanelFactory = C_AdjustmentsPane* (*)(QWidget* parent);
// Installs the factory (null: none); returns the previous one.
AdjustmentsPanelFactory SetAdjustmentsPanelFactory(AdjustmentsPanelFactory factory);
C_AdjustmentsPane* CreateAdjustmentsPanel(QWidget* parent);
