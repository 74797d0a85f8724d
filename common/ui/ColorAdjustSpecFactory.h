#pragma once
// What the user-defined adjustments use of the colour adjustment dialog
// (1975): the dialog lives above them (colour/ui), which installs a factory
// at start-up. The dialog edits one formula record and its status record,
// both the caller's; it must not outlive them. User-interface thread only.

#include <memory>

#include "common/ColorOps.h"

class QWidget;

class C_ColorAdjustEditor {
public:
    virtual ~C_ColorAdjustEditor() = default;
    // Before RunModal: the record to edit and the status record the
    // compilations write. FALSE when the formula engine could not be made;
    // the dialog must not be run then.
    virtual BOOL SetSpec(C_ColorAdjustSpec* record, ColorAdjustmentError* status) = 0;
    // IDOK (1): the record and the status record were updated; IDCANCEL (2): untouched.
    virtual int RunModal() = 0;
};

// Makes the dialog with its parent; null while no factory is installed or
// when memory ran out.
using ColorAdjustSpecFactory = std::unique_ptr<C_ColorAdjustEditor> (*)(QWidget* parent);
// Installs the factory (null: none); returns the previous one.
ColorAdjustSpecFactory SetColorAdjustSpecFactory(ColorAdjustSpecFactory factory);
std::unique_ptr<C_ColorAdjustEditor> CreateColorAdjustEditor(QWidget* parent);
