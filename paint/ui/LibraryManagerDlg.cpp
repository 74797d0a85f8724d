/*
 * Runs a modal dialog over one image library, with a picker that is made only on opening, when the
 * mode is known. The button handlers follow one path: get the library through the picker, do the
 * operation, then bring the picker's list and the controls back in line with the library. SetMode
 * has to come before the dialog opens, because the mode decides the picker's class, the texts and
 * the settings key. The picker is given no custom image here, so its selection index is also the
 * library's item index.
 */
#include "paint/ui/LibraryManagerDlg.h"

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <new>
#include <string>

#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ShellDialogs.h"
#include "paint/FileResults.h"
#include "paint/ImageLibrary.h"
#include "paint/ui/PatternComboBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/StylesControls.h"

C_LibraryManagerDlg::C_LibraryManagerDlg(QWidget* parent) : CDialog(IDD_LIBRARY_MANAGER, parent) {
    setFixedSize(330, 196);

    nameLabel = new QLabel(this);
    SetDlgCtrlID(nameLabel, IDC_LIBRARY_ITEM_NAME);
    nameLabel->setGeometry(10, 8, 200, 20);

    // The template control the picker takes the place of on opening.
    auto* placeholder = new QWidget(this);
    SetDlgCtrlID(placeholder, IDC_LIBRARY_PICKER);
    placeholder->setGeometry(10, 32, 200, 154);

    // The table drives the loop below. A non-null keep stores the button in a member so that
    // UpdateControls can enable or disable it; Open and Defaults do not depend on the selection
    // and have none.
    const struct {
        int id;
        const char* text;
        QPushButton** keep;
        void (C_LibraryManagerDlg::*handler)();
    } buttons[] = {
        {IDC_LIBRARY_OPEN, "&Open...", nullptr, &C_LibraryManagerDlg::OnOpen},
        {IDC_LIBRARY_SAVE, "&Save...", &saveButton, &C_LibraryManagerDlg::OnSave},
        {IDC_LIBRARY_RENAME, "&Rename", &renameButton, &C_LibraryManagerDlg::OnRename},
        {IDC_LIBRARY_DELETE, "&Delete", &deleteButton, &C_LibraryManagerDlg::OnDelete},
        {IDC_LIBRARY_DEFAULTS, "De&faults", nullptr, &C_LibraryManagerDlg::OnDefaults},
    };
    // Five buttons 28 pixels apart start at 8 and leave y at 148, so Close sits at 152, set off by
    // 4 extra pixels.
    int y = 8;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        SetDlgCtrlID(button, b.id);
        button->setGeometry(225, y, 95, 24);
        // Qt makes push buttons in a dialog auto-default; with that off, a focused button does not
        // take Enter away from Close.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        if (b.keep)
            *b.keep = button;
        y += 28;
    }
    // Close has no click handler connected here: it carries the OK id, and OnOK is its way out.
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetDlgCtrlID(close, IDC_OK);
    close->setGeometry(225, y + 4, 95, 24);
    close->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    SetDlgCtrlID(help, ID_HELP);
    help->setGeometry(225, y + 4 + 28, 95, 24);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(IDD_LIBRARY_MANAGER); });
}

C_LibraryManagerDlg::~C_LibraryManagerDlg() = default;

void C_LibraryManagerDlg::SetMode(BOOL mode, int initialSelection) {
    textureMode = mode;
    selection = initialSelection;
}

// Handlers can run without a picker, so they test this for null first; a non-null result also
// means that picker is set.
C_ImageLibrary* C_LibraryManagerDlg::Library() const {
    return picker ? picker->GetLibrary() : nullptr;
}

// Patterns and textures remember their last file separately, under two keys of the same section.
UINT C_LibraryManagerDlg::PathKey() const {
    return textureMode ? IDS_KEY_TEXIOFILENAME : IDS_KEY_PATIOFILENAME;
}

bool C_LibraryManagerDlg::OnInitDialog() {
    // Held by the smart pointer until the control is bound, so a failed binding destroys the combo
    // and leaves picker null.
    std::unique_ptr<C_PatternComboBox> made;
    try {
        made = textureMode ? std::make_unique<C_TextureComboBox>() : std::make_unique<C_PatternComboBox>();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return false;
    }
    if (!made->SubclassDlgItem(IDC_LIBRARY_PICKER, this))
        return false;
    picker = made.release();  // the dialog's child from now on
    // Follows the user's later choices; the first state of the label and buttons comes from the
    // UpdateControls call below.
    OnCommand(IDC_LIBRARY_PICKER, CBN_SELCHANGE, [this] { UpdateControls(); });
    picker->SelectItem(selection, false, false);
    setWindowTitle(
        QString::fromStdString(LoadStr(textureMode ? IDS_LIBRARY_TEXTURES : IDS_LIBRARY_PATTERNS)));
    UpdateControls();
    return CDialog::OnInitDialog();
}

void C_LibraryManagerDlg::UpdateControls() {
    C_ImageLibrary* library = Library();
    // The selection can be -1, either without a picker or when the picker's list is empty. The
    // valid flag rejects that and any index at or past the count, and its short circuit keeps
    // CanDelete and CanRename from being asked about such an index.
    const int current = picker ? picker->GetCurSel() : -1;
    nameLabel->setText(QString::fromStdString(library ? library->GetName(current) : std::string()));
    const bool valid = library && current >= 0 && current < library->GetCount();
    deleteButton->setEnabled(valid && library->CanDelete(current));
    // The texture library's fixed item has no file of its own.
    saveButton->setEnabled(valid && !(textureMode && current == 0));
    renameButton->setEnabled(valid && library->CanRename(current));
}

void C_LibraryManagerDlg::Refresh() {
    if (picker)
        picker->RefreshList();
    UpdateControls();
}

void C_LibraryManagerDlg::OnOpen() {
    C_ImageLibrary* library = Library();
    if (!library)
        return;
    // One string is both the suggestion and the answer: the last path goes into the prompt and the
    // chosen one comes back in it.
    std::string path = ReadSettingString(IDS_SEC_DRAW_OPTIONS, PathKey(), "");
    if (!PromptFileName(true, path, textureMode ? IDS_OPEN_TEXTURE_FILE : IDS_OPEN_PATTERN_FILE,
                        textureMode ? IDS_TEXTURE_FILE_EXT : IDS_PATTERN_FILE_EXT,
                        textureMode ? IDS_TEXTURE_FILE_FILTER : IDS_PATTERN_FILE_FILTER, this, path, true))
        return;
    std::string name;
    bool cancelled = false;
    // The result doubles as the string id of the error message, hence the cast below. A cancelled
    // opening can still return kPaintFileOk, so the flag is tested separately before the selection
    // moves.
    const int result = library->OpenItemFile(path, name, cancelled);
    if (result != kPaintFileOk) {
        AfxMessageBox(static_cast<UINT>(result), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Remembered only after the file was opened, so a path that failed is not offered next time.
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, PathKey(), path);
    if (picker && !cancelled) {
        // The count has to be renewed before the new item is selected. With an old count of 5, a
        // new item at index 5 would lie outside the list and the picker would give it no name or
        // preview.
        picker->RefreshList();
        const int added = library->FindByName(name);
        if (added >= 0)
            picker->SelectItem(added, false, false);
    }
    Refresh();
}

void C_LibraryManagerDlg::OnSave() {
    C_ImageLibrary* library = Library();
    // The button's enabled state is the test here, so the rules for what can be saved stay in
    // UpdateControls alone.
    if (!library || !saveButton->isEnabled())
        return;
    std::string path = ReadSettingString(IDS_SEC_DRAW_OPTIONS, PathKey(), "");
    if (!PromptFileName(false, path, textureMode ? IDS_SAVE_TEXTURE_FILE : IDS_SAVE_PATTERN_FILE,
                        textureMode ? IDS_TEXTURE_FILE_EXT : IDS_PATTERN_FILE_EXT,
                        textureMode ? IDS_TEXTURE_FILE_FILTER : IDS_PATTERN_FILE_FILTER, this, path, false))
        return;
    const int result = library->SaveItem(picker->GetCurSel(), path);
    if (result != kPaintFileOk) {
        AfxMessageBox(static_cast<UINT>(result), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, PathKey(), path);
}

void C_LibraryManagerDlg::OnRename() {
    C_ImageLibrary* library = Library();
    if (!library || !library->CanRename(picker->GetCurSel()))
        return;
    // Starts empty and is filled in by the library; it is the key for finding the item after the
    // sort.
    std::string name;
    library->RenameItem(picker->GetCurSel(), name);
    // Renaming sorts: the item is found again by its (possibly new) name.
    picker->RefreshList();
    const int moved = library->FindByName(name);
    // When the name is not found the selection index stays as it was.
    if (moved >= 0)
        picker->SelectItem(moved, false, false);
    Refresh();
}

void C_LibraryManagerDlg::OnDelete() {
    C_ImageLibrary* library = Library();
    if (!library || !library->CanDelete(picker->GetCurSel()))
        return;
    // The selection index is not moved, so the following item takes the deleted one's place. When
    // the last of 5 items goes, index 4 is past the new count of 4 and Refresh brings it back to
    // 3.
    library->Delete(picker->GetCurSel());
    Refresh();
}

void C_LibraryManagerDlg::OnDefaults() {
    C_ImageLibrary* library = Library();
    if (!library)
        return;
    if (!library->RestoreDefaults())
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    // Runs after a failure too, so the list matches whatever the library then holds.
    Refresh();
}

// Without a picker the selection given to SetMode is kept, so GetSelection still has an answer.
void C_LibraryManagerDlg::OnOK() {
    if (picker)
        selection = picker->GetCurSel();
    EndDialog(IDOK);
}
