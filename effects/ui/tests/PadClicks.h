#pragma once
// Clicking an effect dialog's preview pad through real mouse events, with or
// without Alt held on the keyboard, and reading its controls back.

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <string>

#include "effects/ui/EffectDlgBase.h"

namespace padtest {

// The pad point at the fractions of the drawn thumbnail.
inline QPoint At(const C_EffectDlgBase& d, double fx, double fy) {
    int x, y, w, h;
    d.GetPreviewFit(x, y, w, h);
    return QPoint(x + static_cast<int>(fx * w), y + static_cast<int>(fy * h));
}

inline void ClickPad(CDialog& d, QPoint p) {
    QTest::mouseClick(d.GetDlgItem(IDC_EFFECT_PREVIEW), Qt::LeftButton, {}, p);
}

// Alt goes down on the keyboard for the click, as the dialogs read it there.
inline void AltClickPad(CDialog& d, QPoint p) {
    QTest::keyPress(d.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(C_EffectDlgBase::IsAltDown());
    QTest::mouseClick(d.GetDlgItem(IDC_EFFECT_PREVIEW), Qt::LeftButton, Qt::AltModifier, p);
    QTest::keyRelease(d.windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    ASSERT_FALSE(C_EffectDlgBase::IsAltDown());
}

inline std::string Text(const CDialog& d, int id) {
    return d.GetDlgItemText(id);
}

}  // namespace padtest
