#pragma once
// "New Image" (dialog 1948): size, resolution, colour mode and background of
// a new picture. It opens on the new-image defaults of the choices store and
// makes what the user chose the new defaults on OK; the caller reads them
// back from the store. A size above 32000 pixels keeps the dialog open.
// User-interface thread only.

#include "colour/ui/SizeChoices.h"
#include "common/Sizes.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_FloatEdit;
class QComboBox;

class C_NewImageDlg : public CDialog {
public:
    // Copies the store's new-image defaults; the store is not owned and must
    // outlive the dialog.
    explicit C_NewImageDlg(C_SizeChoices& choices, QWidget* parent = nullptr);

    const NewImageSpec& GetSpec() const { return m_spec; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelectResolutionUnit();
    void OnSelectUnit();

    C_SizeChoices& m_choices;
    NewImageSpec m_spec;
    // The units the edits show their values in.
    int m_nUnit = kUnitPixels;
    int m_nResolutionUnit = kPerInch;

    C_FloatEdit* m_pWidth = nullptr;
    C_FloatEdit* m_pHeight = nullptr;
    C_FloatEdit* m_pResolution = nullptr;
    QComboBox* m_pUnit = nullptr;
    QComboBox* m_pResolutionUnit = nullptr;
    QComboBox* m_pColors = nullptr;
    QComboBox* m_pBackground = nullptr;
};
