/*
 * Small builders that make a control, give it its dialog id and return it for the caller to place,
 * plus a hook that replaces a widget's painting with a callback. The hook is an event filter owned
 * by the widget it paints.
 */
#include "effects/ui/PreviewFamilyControls.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace preview_family {

namespace {

class PaintFilter : public QObject {
public:
    PaintFilter(QObject* parent, std::function<void(CDC&)> paint)
        : QObject(parent), m_paint(std::move(paint)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        // The cast relies on the filter being installed on widgets only, as PaintPreviewWith does.
        PaintThroughDC(static_cast<QWidget*>(watched), true, m_paint);
        // Returning true ends the event here, so the widget's own paintEvent does not run over the
        // result.
        return true;
    }

private:
    std::function<void(CDC&)> m_paint;
};

}  // namespace

// The filter is a child of the preview and dies with it, so whatever paint captures must live as
// long as the preview.
void PaintPreviewWith(QWidget* preview, std::function<void(CDC&)> paint) {
    preview->installEventFilter(new PaintFilter(preview, std::move(paint)));
}

QCheckBox* AddCheck(QWidget* parent, int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    SetDlgCtrlID(check, id);
    return check;
}

QLabel* AddHint(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // Characters that look like markup are shown as typed.
    label->setTextFormat(Qt::PlainText);
    SetDlgCtrlID(label, IDC_EFFECT_HINT);
    return label;
}

C_SimpleGradientCombo* AddGradientCombo(CDialog* dialog, std::function<void()> onChange) {
    auto* combo = new C_SimpleGradientCombo;
    combo->Create(dialog, RECT{0, 0, 180, 40}, IDC_EFFECT_GRADIENT);
    // Repeats the size of the rectangle above, so a layout cannot stretch the combo.
    combo->setFixedSize(180, 40);
    dialog->OnCommand(IDC_EFFECT_GRADIENT, CBN_SELCHANGE, std::move(onChange));
    return combo;
}

void GetComboGradients(const C_SimpleGradientCombo* combo, C_GradientStops& colors,
                       C_GradientStops& opacities) {
    combo->GetGradients(&colors, &opacities);
}

}  // namespace preview_family
