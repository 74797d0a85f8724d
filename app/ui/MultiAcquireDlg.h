#pragma once
// "Multiple TWAIN Acquire" (dialog 2607): the naming rule under which a
// Multiple Acquire run saves each scanned image: destination folder, file
// name prefix, first counter value, least number of counter digits and file
// format (types 1 to 9, entry i - 1 of the combo standing for type i). A
// counter value or digit count that is not a positive number becomes 1.
// Cancel leaves the caller's values alone. The dialog reopens where it was
// left. User-interface thread only.

#include <string>

#include "platform/ui/Dialog.h"
#include "resources/ids/AppControls.h"

class QComboBox;
class QLabel;
class QLineEdit;

class MultiAcquireDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_MULTI_ACQUIRE;

    explicit MultiAcquireDlg(QWidget* parent = nullptr);

    // Before the dialog runs.
    void Setup(const std::string& folder, const std::string& prefix, int start, int digits, int format);
    // After OK.
    void GetResults(std::string& folder, std::string& prefix, int& start, int& digits, int& format) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void OnBrowseFolder();
    void OnFormatOptions();
    void OnHelp();

    std::string m_strFolder;
    std::string m_strPrefix;
    int m_nStart = 1;
    int m_nDigits = 1;
    int m_nFormat = 1;

    QLabel* m_pFolder = nullptr;  // children
    QLineEdit* m_pPrefix = nullptr;
    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pDigits = nullptr;
    QComboBox* m_pFormat = nullptr;
};
