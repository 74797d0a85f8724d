/*
 * Gives the slide show one place to ask for application services such as the file prompt: the host
 * set by SetSlideShowAppHost, or a default one.
 */
#include "slideshow/ui/SlideShowAppHost.h"

#include <QFileDialog>

#include "common/ui/ShellDialogs.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// Not owned: nothing here deletes it, so it must stay alive while it is set.
C_SlideShowAppHost* g_pSlideShowAppHost = nullptr;

}  // namespace

BOOL C_SlideShowAppHost::PromptImageFileName(QWidget* parent, std::string& fileName, UINT titleId) {
    // The plain open dialog over every file: the readers decide what opens.
    const QString start = QString::fromStdString(fileName);
    QFileDialog dialog(parent, QString::fromStdString(LoadStr(titleId)), start,
                       QString::fromStdString(QtFileFilter(LoadStr(IDS_ALL_FILES_FILTER))));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!fileName.empty())
        dialog.selectFile(start);
    // On cancel fileName keeps what the caller passed in.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    fileName = dialog.selectedFiles().front().toStdString();
    return TRUE;
}

void SetSlideShowAppHost(C_SlideShowAppHost* host) {
    g_pSlideShowAppHost = host;
}

C_SlideShowAppHost& GetSlideShowAppHost() {
    // Created on first use; setting a null host brings it back.
    static C_SlideShowAppHost defaultHost;
    return g_pSlideShowAppHost ? *g_pSlideShowAppHost : defaultHost;
}
