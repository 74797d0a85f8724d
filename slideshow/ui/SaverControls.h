#pragma once
// The controls both screen-saver dialogs make alike, each named by its id.

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "platform/ui/Window.h"

namespace saver_controls {

inline QLabel* AddText(QWidget* parent, int id, const char* text = "") {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (id)
        SetDlgCtrlID(label, id);
    return label;
}

inline QSlider* AddSlider(QWidget* parent, int id) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    SetDlgCtrlID(slider, id);
    return slider;
}

// A push button that Enter does not press: OK stays the default.
inline QPushButton* AddButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(button, id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace saver_controls
