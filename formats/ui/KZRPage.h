#pragma once
// KZRPage: the native format's page (dialog 1928, "Quorvista") of the
// "File Format Options" sheet: the JPEG quality of the stored images
// (20..95, kept in range when the edit loses the focus) and which print
// areas get a stored JPEG copy.

#include <QObject>

#include "formats/NativeOptions.h"
#include "formats/ui/FormatOptionsPage.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class KZRPage : public C_FormatOptionsPage {
public:
    KZRPage();

    const NativeFormatOptions& GetOptions() const { return m_options; }
    void OnKillFocusQuality();

protected:
    bool DoDataExchange(bool save) override;
    void SaveOptions() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NativeFormatOptions m_options;
    QLineEdit* m_quality = nullptr;
    QSpinBox* m_qualitySpin = nullptr;
    QComboBox* m_mode = nullptr;
};
