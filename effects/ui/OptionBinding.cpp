/*
 * Moves values between a dialog's controls and a plain record addressed by byte offsets. For each
 * listed control the code looks up the window by its id and the field by its offset, then picks
 * the kind of access from the window's runtime class. Load and Save exchange the record with the
 * store, Put and Take exchange it with the controls, and a dialog normally runs them in the order
 * Load, Put, Take, Save.
 */
#include "effects/ui/OptionBinding.h"

#include <QAbstractButton>
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Window.h"

using option_fields::Field;
using option_fields::Kind;

namespace {

// The offset must be that of a 32-bit integer member; the cast itself checks nothing.
std::int32_t& IntAt(void* record, std::size_t offset) {
    return *reinterpret_cast<std::int32_t*>(static_cast<BYTE*>(record) + offset);
}
double& RealAt(void* record, std::size_t offset) {
    return *reinterpret_cast<double*>(static_cast<BYTE*>(record) + offset);
}
DWORD& WordAt(void* record, std::size_t offset) {
    return *reinterpret_cast<DWORD*>(static_cast<BYTE*>(record) + offset);
}

struct Range {
    // When false, lo and hi mean nothing and the control's range is left as it is.
    bool set = false;
    double lo = 0;
    double hi = 0;
};

// The control's own limits win when low is below high: 1 and 50 give 1..50. The default 0 and 0
// fail that test and fall back to the field's range, which may be unset.
Range ControlRange(const C_OptionControl& control, const Field& field) {
    if (control.low < control.high)
        return {true, static_cast<double>(control.low), static_cast<double>(control.high)};
    return {field.ranged, field.lo, field.hi};
}

// The spin-slider whose buddy is the edit, if any (an edit learns of its
// spin-slider only once the range is linked).
C_SpinSliderCtrl* SpinSliderOf(const QWidget* dialog, const C_IntEdit* edit, int editId) {
    if (C_SpinSliderCtrl* spin = edit->GetSpinSlider())
        return spin;
    // Needed on the first Put, before the range has linked the two; the buddy id is matched
    // instead.
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (auto* spin = dynamic_cast<C_SpinSliderCtrl*>(child);
            spin != nullptr && spin->GetBuddyId() == editId)
            return spin;
    return nullptr;
}

// The window's integer; an edit of a ranged control holds it to the edit's
// range (an edit keeps text out of range until the focus leaves it).
int TakeInt(const QWidget* window, bool ranged) {
    // The limits come from the edit, not from the table: with an edit range of 1..100, a typed 250
    // is taken as 100. Without a range the number passes unchanged.
    int value = GetWindowInt(window);
    if (const auto* edit = dynamic_cast<const C_IntEdit*>(window); edit != nullptr && ranged)
        value = std::clamp(value, edit->GetMinimum(), edit->GetMaximum());
    return value;
}

}  // namespace

void C_OptionBinding::Load() {
    // m_record has lost its type here; m_load is the function made in the constructor template
    // that casts it back.
    m_load(m_group, m_record, m_keyId);
}

void C_OptionBinding::Put() {
    for (const C_OptionControl& control : m_controls) {
        QWidget* window = FindDlgItem(m_dialog, control.controlId);
        const Field* field = m_group.Find(control.offset);
        // A wrong id or offset in a dialog's table stops a debug build here; a release build skips
        // the entry.
        assert(window != nullptr && field != nullptr);
        if (window == nullptr || field == nullptr)
            continue;
        const Range range = ControlRange(control, *field);
        if (auto* edit = dynamic_cast<C_IntEdit*>(window)) {
            const int value = IntAt(m_record, field->offset);
            const int lo = static_cast<int>(range.lo);
            const int hi = static_cast<int>(range.hi);
            // With a spin-slider, range and value both go through it, so that its position and the
            // edit's number agree.
            if (C_SpinSliderCtrl* spin = SpinSliderOf(m_dialog, edit, control.controlId)) {
                if (range.set)
                    spin->SetRange(lo, hi, true);
                spin->SetPos(value);
            } else {
                if (range.set)
                    edit->SetRange(lo, hi);
                SetWindowInt(edit, value);
            }
        } else if (auto* real = dynamic_cast<C_FloatEdit*>(window)) {
            if (range.set)
                real->SetRange(range.lo, range.hi);
            real->SetValue(RealAt(m_record, field->offset));
        } else if (auto* button = dynamic_cast<QAbstractButton*>(window)) {
            // Any nonzero value shows as checked, but Take writes back only 1 or 0, so a stored 5
            // returns as 1.
            button->setChecked(IntAt(m_record, field->offset) != 0);
        } else if (auto* swatch = dynamic_cast<C_ColorSwatchCtrl*>(window)) {
            swatch->SetColor(WordAt(m_record, field->offset));
        }
    }
}

// Integer edits match none of the class tests and reach the last branch, which goes by the field's
// kind. A control that fits no branch leaves its field untouched.
void C_OptionBinding::Take() {
    for (const C_OptionControl& control : m_controls) {
        QWidget* window = FindDlgItem(m_dialog, control.controlId);
        const Field* field = m_group.Find(control.offset);
        if (window == nullptr || field == nullptr)
            continue;
        if (auto* real = dynamic_cast<C_FloatEdit*>(window))
            RealAt(m_record, field->offset) = real->GetValue();
        else if (auto* button = dynamic_cast<QAbstractButton*>(window))
            IntAt(m_record, field->offset) = button->isChecked() ? 1 : 0;
        else if (auto* swatch = dynamic_cast<C_ColorSwatchCtrl*>(window))
            WordAt(m_record, field->offset) = swatch->GetColor();
        else if (field->kind == Kind::Int || field->kind == Kind::Flag)
            IntAt(m_record, field->offset) = TakeInt(window, ControlRange(control, *field).set);
    }
}

// All edits are checked before Take runs, so a bad last edit can't leave the record half updated.
// Empty text, "-" and a number too large for an int fail; " 12 " passes. Controls that are not
// integer edits are not checked.
bool C_OptionBinding::TakeNumbers() {
    for (const C_OptionControl& control : m_controls) {
        const auto* edit = dynamic_cast<const C_IntEdit*>(FindDlgItem(m_dialog, control.controlId));
        bool number = true;
        if (edit != nullptr)
            edit->text().trimmed().toInt(&number);
        if (!number)
            return false;
    }
    Take();
    return true;
}

void C_OptionBinding::Save() {
    // Uses the key current at this moment, so a SetKeyId after Load stores the record under the
    // new key.
    option_fields::SaveGroup(m_group, m_record, m_keyId);
}
