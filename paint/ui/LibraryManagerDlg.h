#pragma once
// The pattern and texture library manager: one of the main frame's two
// libraries (reached through the control services) in a picker, with single
// item files, renaming, deleting and the built-in items. Every change goes
// straight into the library; there is no Cancel. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"

class C_ImageLibrary;
class C_PatternComboBox;
class QLabel;
class QPushButton;

class C_LibraryManagerDlg : public CDialog {
public:
    explicit C_LibraryManagerDlg(QWidget* parent = nullptr);
    ~C_LibraryManagerDlg() override;

    // Before DoModal: FALSE manages the patterns, TRUE the textures; the item selected on opening.
    void SetMode(BOOL textureMode, int selection);
    // After Close: the item selected at the end (else the one it opened on).
    int GetSelection() const { return selection; }

    // Null before the dialog opens.
    C_PatternComboBox* GetPicker() const { return picker; }

protected:
    bool OnInitDialog() override;
    // "Close".
    void OnOK() override;

private:
    C_ImageLibrary* Library() const;
    // The label and the buttons from the picker's selection.
    void UpdateControls();
    // After the library changed: the picker's list first, then the controls.
    void Refresh();
    void OnOpen();
    void OnSave();
    void OnRename();
    void OnDelete();
    void OnDefaults();
    // The item file path remembered for the mode.
    UINT PathKey() const;

    BOOL textureMode = FALSE;
    int selection = 0;
    C_PatternComboBox* picker = nullptr;  // made on opening; the dialog's child
    QLabel* nameLabel = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* deleteButton = nullptr;
};
