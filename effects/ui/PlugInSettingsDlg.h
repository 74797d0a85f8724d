#pragma once
// "Plug-In Filter Settings" (dialog 2511): the folders searched for filter
// plug-ins and the three search flags. The palette fills it with SetSettings
// before DoModal and reads it with GetSettings after IDOK; Cancel changes
// nothing. The folder list keeps itself sorted; a folder already listed
// (compared without case) is refused with 2481. The placement is restored
// and saved under the dialog id. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/ui/Dialog.h"

class QListWidget;

class C_PlugInSettingsDlg : public CDialog {
public:
    explicit C_PlugInSettingsDlg(QWidget* parent = nullptr);

    // folderList: the paths, each followed by a NUL (count of them, length
    // in bytes with the NULs).
    void SetSettings(const std::string& folderList, std::int32_t folderCount, std::int32_t listLength,
                     std::int32_t includeSubfolders, std::int32_t only8bf, std::int32_t ownHostOnly);
    // After IDOK: the new folder list (empty for none), its count and length
    // and the three flags.
    std::string GetSettings(std::int32_t* folderCount, std::int32_t* listLength,
                            std::int32_t* includeSubfolders, std::int32_t* only8bf,
                            std::int32_t* ownHostOnly) const;

    QListWidget* GetFolderList() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateRemove();
    void OnRemove();
    void OnBrowse();

    QListWidget* m_pList = nullptr;  // control 1414
    std::string m_folderList;
    std::int32_t m_folderCount = 0;
    std::int32_t m_listLength = 0;
    std::int32_t m_includeSubfolders = 1;
    std::int32_t m_only8bf = 1;
    std::int32_t m_ownHostOnly = 1;
};
