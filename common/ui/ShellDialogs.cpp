/*
 * Runs modal Qt file and folder pickers and hands the choice back through reference parameters,
 * which are written after the last check has passed, so a cancelled or refused dialog leaves the
 * caller's string alone. The file prompt first loads its texts from the string table and has
 * QtFileFilter turn the "|"-separated filter into Qt's form. The warning functions pass their text
 * to a message box and return its answer.
 */
#include "common/ui/ShellDialogs.h"

#include <QFileDialog>

#include "common/Paths.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"

// Cuts the text at each bar, then reads the parts in pairs of label and patterns; a last part
// without a partner is dropped.
std::string QtFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;  // the "||" that ends the list
        std::string patterns = parts[i + 1];
        // Qt separates the patterns inside the parentheses with spaces, so "*.a;*.b" becomes "*.a
        // *.b".
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        std::string entry = parts[i];
        const std::string tail = "(" + patterns + ")";
        // Qt takes the patterns from the parentheses at the end of the entry. "Images" with
        // "*.a;*.b" becomes "Images (*.a *.b)", while a label that already ends in its own pattern
        // list is kept as it is.
        if (entry.size() < tail.size() || entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
            entry += " " + tail;
        if (!result.empty())
            result += ";;";
        result += entry;
    }
    return result;
}

bool PromptFileName(bool open, const std::string& initialPath, UINT titleId, UINT defaultExtId, UINT filterId,
                    QWidget* parent, std::string& path, bool mustExist) {
    std::string defaultExt, title, filter;
    if (!LoadString(defaultExtId, defaultExt) || !LoadString(titleId, title) || !LoadString(filterId, filter))
        return false;
    std::string fileName = initialPath, folder = initialPath;
    StripFolder(fileName);
    StripFileName(folder);

    QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(folder),
                       QString::fromStdString(QtFileFilter(filter)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // mustExist counts for opening alone; a save prompt accepts a new name whatever it says.
    dialog.setFileMode(open && mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // ".kzv" is passed on as "kzv". Reading element 0 of an empty std::string gives a null
    // character, so an empty extension goes through unchanged.
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt));
    if (!fileName.empty())
        dialog.selectFile(QString::fromStdString(fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    std::string chosenFolder = chosen;
    StripFileName(chosenFolder);
    // A typed name can point into a folder that is not there; the prompt then ends like a
    // cancelled one, with path untouched.
    if (!chosenFolder.empty() && !IsFolder(chosenFolder))
        return false;  // the path must exist
    path = chosen;
    return true;
}

bool BrowseForFolder(const std::string& title, std::string& folder, QWidget* owner) {
    QFileDialog dialog(owner, QString::fromStdString(title), QString::fromStdString(folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().front().toStdString();
    return true;
}

int WarningBox(const std::string& text) {
    return AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int ShowWarning(const std::string& text) {
    return WarningBox(text);
}
