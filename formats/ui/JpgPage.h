#pragma once
// C_JpgPage: the JPEG page (dialog 1914, "JPG") of the "File Format Options"
// sheet: progressive, entropy optimisation, greyscale, quality (20..95, kept
// in range when the edit loses the focus) and whether Exif is preserved.
// The up-down control 1349 is the edit's buddy: moving it writes the edit.

#include <QObject>

#include "formats/JpgOptions.h"
#include "formats/ui/FormatOptionsPage.h"

class QAbstractButton;
class QLineEdit;
class QSpinBox;

class C_JpgPage : public C_FormatOptionsPage {
public:
    C_JpgPage();

    const JpgOptions& GetOptions() const { return m_options; }

    // EN_KILLFOCUS of the quality edit: a value outside 20..95 is replaced
    // by the nearer limit.
    void OnKillFocusQuality();
    // BN_CLICKED of the Exif box: nothing to do.
    void OnClickedKeepExif() {}

protected:
    bool DoDataExchange(bool save) override;
    void SaveOptions() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    JpgOptions m_options;
    QAbstractButton* m_keepExifButton = nullptr;  // control 1350
    QLineEdit* m_quality = nullptr;
    QSpinBox* m_qualitySpin = nullptr;
};
