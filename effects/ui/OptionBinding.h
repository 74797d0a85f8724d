#pragma once
// Dialog controls bound to the fields of an option group
// (common/OptionGroupTables.h). The group's table gives each control its
// range, loading fills the record with the defaults, the stored values and
// the clamps, and OK reads the controls back and stores the record under the
// group's name. A dialog lists its {control id, field} pairs; fields that no
// control shows as they are stored (radio choices, converted values) the
// dialog moves itself between Take and Save. The record is the dialog's
// member; the binding only observes it and the dialog.
// User-interface thread only.

#include <cstddef>
#include <span>
#include <vector>

#include "common/OptionGroupTables.h"

class QWidget;

// A control and the field it shows. The control is an edit (C_IntEdit, with
// its spin-slider when it has one, or C_FloatEdit), a check box or radio
// button, or a colour swatch; the field is its offset in the record. A
// control range (low < high) stands where the dialog takes less than the
// stored clamp allows.
struct C_OptionControl {
    int controlId;
    std::size_t offset;
    int low = 0;
    int high = 0;
};

class C_OptionBinding {
public:
    // keyId 0: the group's own key.
    template <typename Record>
    C_OptionBinding(QWidget* dialog, Record* record, std::span<const C_OptionControl> controls,
                    UINT keyId = 0)
        : m_dialog(dialog),
          m_record(record),
          m_group(OptionGroupOf<Record>()),
          m_controls(controls.begin(), controls.end()),
          m_keyId(keyId),
          m_load([](const option_fields::Group& group, void* r, UINT key) {
              option_fields::LoadGroup(group, static_cast<Record*>(r), key);
          }) {}

    // For a group shared by two keys: the key used from now on.
    void SetKeyId(UINT keyId) { m_keyId = keyId; }
    // The record from the store.
    void Load();
    // Each control's range, then its field's value.
    void Put();
    // The bound fields from the controls; an integer edit's number is held to
    // the edit's range, as the edit itself holds it when the focus leaves.
    void Take();
    // For an OK that fails on an edit without a number: false, with nothing
    // taken, when a bound integer edit's text is no number; else Take.
    bool TakeNumbers();
    // The record into the store (after Take and whatever the dialog sets itself).
    void Save();

private:
    using LoadFn = void (*)(const option_fields::Group&, void*, UINT);

    QWidget* m_dialog;
    void* m_record;
    const option_fields::Group& m_group;
    std::vector<C_OptionControl> m_controls;
    UINT m_keyId;
    LoadFn m_load;
};
