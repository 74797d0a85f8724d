#pragma once
// Control makers shared by the Buttonize, Shadow, Adjustments, Text, Curve
// and HTML pages: each control gets its id as its object name and the page
// as its parent (or, for spin edits, a box of their own inside the page).

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Window.h"

namespace obj_pages2 {

template <class Control>
Control* AddPageButton(QWidget* page, int id, const char* text, std::function<void()> onClick) {
    auto* control = new Control(QString::fromUtf8(text), page);
    SetDlgCtrlID(control, id);
    if (onClick)
        QObject::connect(control, &QAbstractButton::clicked, page,
                         [onClick = std::move(onClick)] { onClick(); });
    return control;
}

inline QLabel* AddPageLabel(QWidget* page, const char* text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), page);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

// An integer edit with its spin-slider; onChange runs after each spin step
// and when the edit loses the focus (or Return is pressed in it).
inline SpinEditField AddPageSpin(QWidget* page, int editId, int spinId, int low, int high,
                                 const std::function<void()>& onChange) {
    SpinEditField field = AddSpinEdit(page, editId, spinId, onChange);
    field.spin->SetRange(low, high, true);
    if (onChange)
        QObject::connect(field.edit, &QLineEdit::editingFinished, page, [onChange] { onChange(); });
    return field;
}

}  // namespace obj_pages2
