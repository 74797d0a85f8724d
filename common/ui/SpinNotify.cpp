/*
 * Turns step notifications from spin controls into text in the edit beside them. A handler
 * identifies the sender by its type, adds the step to the reported position, clamps the sum to the
 * control's range and writes it to the buddy. AddSpinEdit builds an edit and spin-slider pair and
 * installs a message handler that takes this path for each step.
 */
#include "common/ui/SpinNotify.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace {

// SetDlgItemInt on the buddy's parent with the buddy's id, signed.
void SetBuddyInt(QWidget* buddy, int value) {
    if (buddy == nullptr)
        return;
    // The buddy itself is the fallback when it has no parent or the parent finds no control with
    // its id.
    QWidget* target = buddy;
    if (QWidget* parent = buddy->parentWidget()) {
        if (QWidget* found = FindDlgItem(parent, GetDlgCtrlID(buddy)))
            target = found;
    }
    SetWindowText(target, std::to_string(value));
}

}  // namespace

void OnSpinDeltaPos(NMUPDOWN* notification) {
    // A null notification or a sender of another type ends up as null here and is ignored.
    auto* spin = notification ? dynamic_cast<CSpinButtonCtrl*>(notification->hdr.hwndFrom) : nullptr;
    if (spin == nullptr)
        return;
    int lower, upper;
    spin->GetRange32(lower, upper);
    // A spin range may be given upside down, while std::clamp needs its lower bound first. The
    // 64-bit sum keeps a step up from 2147483647 from overflowing before it is clamped.
    const std::int64_t lo = std::min(lower, upper), hi = std::max(lower, upper);
    const std::int64_t value = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(notification->iPos) + notification->iDelta, lo, hi);
    SetBuddyInt(spin->GetBuddy(), static_cast<int>(value));
}

int GetSpinBuddyIdFromSpin(NMUPDOWN* notification) {
    auto* spin = notification ? dynamic_cast<CSpinButtonCtrl*>(notification->hdr.hwndFrom) : nullptr;
    return spin && spin->GetBuddy() ? GetDlgCtrlID(spin->GetBuddy()) : 0;
}

void OnSpinSliderDeltaPos(NMUPDOWN* notification, bool setPosition) {
    auto* control = notification ? dynamic_cast<C_SpinSliderCtrl*>(notification->hdr.hwndFrom) : nullptr;
    if (control == nullptr)
        return;
    int minimum, maximum;
    control->GetRange(minimum, maximum);
    // A reversed range, say 10 to 5, gives 5 for both bounds, which still meets std::clamp's
    // precondition.
    const std::int64_t value =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(notification->iPos) + notification->iDelta,
                                 std::min(minimum, maximum), maximum);
    SetBuddyInt(control->GetBuddy(), static_cast<int>(value));
    if (setPosition)
        control->SetPos(static_cast<int>(value));
}

int GetSpinBuddyId(NMUPDOWN* notification) {
    auto* control = notification ? dynamic_cast<C_SpinSliderCtrl*>(notification->hdr.hwndFrom) : nullptr;
    return control ? control->GetBuddyId() : 0;
}

// The order matters: Attach takes the tab stop before the spin-slider as its buddy and reads that
// widget's id and geometry, so the edit has to exist with both set by then. Attach then narrows
// the edit from 90 to 74 pixels to make room for the 16 of the spin-slider.
SpinEditField AddSpinEdit(QWidget* parent, int editId, int spinId, std::function<void()> onStep) {
    constexpr int kWidth = 90;
    auto* box = new QWidget(parent);
    box->setFixedSize(kWidth, 30);
    auto* edit = new C_IntEdit(box);
    SetDlgCtrlID(edit, editId);
    edit->setGeometry(0, 2, kWidth, 24);
    auto* spin = new C_SpinSliderCtrl(box);
    spin->setGeometry(kWidth - 16, 0, 16, 28);
    spin->Attach(box, spinId);
    // The answer steers the popup slider's SetPos: 0 says the value has been applied here, through
    // OnSpinSliderDeltaPos, while any other answer makes the slider store and show it itself.
    SetMessageHandler(box, WM_NOTIFY, [onStep = std::move(onStep)](WPARAM, LPARAM lParam) -> LRESULT {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm == nullptr || nm->hdr.code != UDN_DELTAPOS)
            return 1;
        OnSpinSliderDeltaPos(nm, true);
        if (onStep)
            onStep();
        return 0;
    });
    return {box, edit, spin};
}
