#pragma once
// The browser's side of C_FileOperation: an existing name is asked about in a
// message box (Yes replaces, No skips, Cancel stops), a long run shows the
// progress window and stops when Escape is held, and the names that failed are listed at the end.
// User-interface thread only.

#include <memory>
#include <string>
#include <vector>

#include "browser/FileOperations.h"

class C_ProgressDlg;
class QWidget;

class C_FileOperationDlgUi : public C_FileOperationUi {
public:
    explicit C_FileOperationDlgUi(QWidget* owner);
    ~C_FileOperationDlgUi() override;

    Answer AskExisting(const std::string& source, const std::string& target) override;
    bool Progress(int done, int total) override;
    void Finished() override;

private:
    QWidget* m_owner;                           // observed
    std::unique_ptr<C_ProgressDlg> m_progress;  // while a long run shows it
};

// Runs the operation with the dialogs above; failures are reported in a message.
FileOperationResult RunFileOperation(QWidget* owner, FileOperationKind kind,
                                     const std::vector<std::string>& paths, const std::string& folder);
