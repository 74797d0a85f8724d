/*
 * Runs Qt's colour dialog on a COLORREF and carries the caller's custom colours in and out,
 * converting between the two colour types.
 */
#include "common/ui/ColorDialog.h"

#include <QColorDialog>

namespace {

constexpr int kCustomColors = 16;

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ToColorRef(const QColor& color) {
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
               static_cast<BYTE>(color.blue()));
}

}  // namespace

bool PickColorDialog(QWidget* parent, COLORREF& color, COLORREF* customColors) {
    // The smaller count keeps the loops inside both the caller's array and Qt's own table.
    const int count = std::min(kCustomColors, QColorDialog::customCount());
    // Qt keeps custom colours in static storage shared by its dialogs, so they are loaded before
    // this one is built.
    if (customColors) {
        for (int i = 0; i < count; ++i)
            QColorDialog::setCustomColor(i, ToQColor(customColors[i]));
    }
    QColorDialog dialog(ToQColor(color), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    if (customColors) {
        for (int i = 0; i < count; ++i)
            customColors[i] = ToColorRef(QColorDialog::customColor(i));
    }
    if (chosen)
        color = ToColorRef(dialog.selectedColor());
    return chosen;
}
