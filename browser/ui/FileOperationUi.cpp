/*
 * Carries out a file operation on a list of paths and talks to the user while it runs.
 * RunFileOperation keeps the dialog object and the operation on the stack for one call; the
 * operation reports through the dialog object, and its failed paths are shown in one warning after
 * the run.
 */
#include "browser/ui/FileOperationUi.h"

#include <QApplication>

#include "common/ui/ProgressDlg.h"
#include "platform/Keys.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/BrowserDropIds.h"

C_FileOperationDlgUi::C_FileOperationDlgUi(QWidget* owner) : m_owner(owner) {}

C_FileOperationDlgUi::~C_FileOperationDlgUi() {
    // Closes a window still open at the end; after an earlier Finished the pointer is null and
    // nothing happens.
    Finished();
}

C_FileOperationUi::Answer C_FileOperationDlgUi::AskExisting(const std::string& source,
                                                            const std::string& target) {
    // The target fills the first placeholder and the source the second, the reverse of the
    // parameters.
    const std::string text = LoadStrFilled(IDS_FILEOP_REPLACE_EXISTING, {target, source});
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Replace;
        case IDNO:
            return Skip;
        default:
            return Stop;
    }
}

bool C_FileOperationDlgUi::Progress(int done, int total) {
    if (!m_progress) {
        m_progress = std::make_unique<C_ProgressDlg>(m_owner);
        m_progress->Create();
        m_progress->show();
    }
    m_progress->SetProgress(done, total);
    // Lets the window repaint while the run holds this thread; user input stays queued, so no
    // command starts in the middle.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window says Escape cancels; it ignores the key itself.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0;
}

void C_FileOperationDlgUi::Finished() {
    if (m_progress) {
        m_progress->DestroyWindow();
        m_progress.reset();
    }
}

FileOperationResult RunFileOperation(QWidget* owner, FileOperationKind kind,
                                     const std::vector<std::string>& paths, const std::string& folder) {
    C_FileOperationDlgUi ui(owner);
    C_FileOperation operation(&ui);
    FileOperationResult result = operation.Run(kind, paths, folder);
    if (!result.failed.empty()) {
        std::string names;
        for (const std::string& path : result.failed)
            names += path + "\n";
        AfxMessageBox(LoadStrFilled(IDS_FILEOP_FAILED, {names}), MB_OK | MB_ICONWARNING);
    }
    return result;
}
