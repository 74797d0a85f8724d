#pragma once
// "CurlyQs deformation" (dialog 2536): a grid of twirls, columns and rows
// (3..20), each twirl's size (50..100 % of its cell), strength (0..30) and
// turn. With "&Symmetric" checked the rows follow the columns: the rows edit
// is disabled and every run first copies the columns into it. A click on the
// preview sets columns and rows from its position. Settings: "Deformations" /
// "CurlyQs deformation", written on OK. User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class QCheckBox;

class C_CurlyQsDlg : public C_EffectDlgBase {
public:
    explicit C_CurlyQsDlg(QWidget* parent = nullptr);

    const CurlyQsDeformationOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;
    void MapClick(int x, int y) override;

private:
    void OnSymmetric();

    CurlyQsDeformationOptions m_settings;
    C_IntEdit* m_pColumns = nullptr;
    C_IntEdit* m_pRows = nullptr;
    C_IntEdit* m_pSize = nullptr;
    C_IntEdit* m_pStrength = nullptr;
    QCheckBox* m_pSymmetric = nullptr;
    QCheckBox* m_pClockwise = nullptr;
};
