#pragma once
// What a dialog bound to an option group shows in its edit and spin-slider
// pairs: the field's range on both, and the text of the value opened with.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "common/OptionGroupFields.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Dialog.h"

namespace bindingtest {

struct BoundEdit {
    int edit;
    int spin;
    std::size_t offset;  // of the field in the group's record
    const char* shown;
};

inline void ExpectBoundEdits(CDialog& d, const option_fields::Group& group,
                             std::initializer_list<BoundEdit> bound) {
    for (const BoundEdit& b : bound) {
        const option_fields::Field* field = group.Find(b.offset);
        ASSERT_NE(field, nullptr);
        auto* edit = d.GetDlgItem<C_IntEdit>(b.edit);
        EXPECT_EQ(edit->GetMinimum(), static_cast<int>(field->lo)) << b.edit;
        EXPECT_EQ(edit->GetMaximum(), static_cast<int>(field->hi)) << b.edit;
        int lo = 0, hi = 0;
        d.GetDlgItem<C_SpinSliderCtrl>(b.spin)->GetRange(lo, hi);
        EXPECT_EQ(lo, static_cast<int>(field->lo)) << b.spin;
        EXPECT_EQ(hi, static_cast<int>(field->hi)) << b.spin;
        EXPECT_EQ(d.GetDlgItemText(b.edit), std::string(b.shown)) << b.edit;
    }
}

}  // namespace bindingtest
