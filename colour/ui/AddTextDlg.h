#pragma once
// "Add Text" (dialog 1863): opened by the image window's text tool at the
// clicked point. The user types the text and chooses font, size, style,
// alignment and anti-aliasing, and whether the text becomes a text object,
// a path or a selection. Every change reaches the main frame's text-tool
// settings at once (they stay after Cancel) and is posted to the window to
// notify, which draws the live preview: WM_ADDTEXT_TEXTCHANGED after each
// change of the text (read back with the main frame's text-tool text),
// WM_ADDTEXT_FONTCHANGED after each change of the settings (read back with
// its GetTextSettings). The ". . ." button shows the Font Characters picker,
// whose characters are appended to the text. The add-as mode is kept under
// "Draw Options"/"TextType" when the dialog ends. User-interface thread only.

#include <QIcon>
#include <QPointer>
#include <string>

#include "colour/ui/TextToolHost.h"
#include "document/TextToolSettings.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/TextDialogsIds.h"

class C_FontCharsDlg;
class C_IntEdit;
class C_SpinSliderCtrl;
class CFont;
class QAbstractButton;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

constexpr UINT WM_ADDTEXT_TEXTCHANGED = WM_USER + 0x1C;
constexpr UINT WM_ADDTEXT_FONTCHANGED = WM_USER + 0x1D;

class C_AddTextDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_ADD_TEXT;
    // The add-as modes.
    static constexpr int kAsObject = 0;
    static constexpr int kAsPath = 1;
    static constexpr int kAsSelection = 2;

    explicit C_AddTextDlg(QWidget* parent = nullptr);
    ~C_AddTextDlg() override;

    // Before the dialog is shown: the window told of changes (observed), the
    // text shown at first and the preview's font object (observed; may be null).
    void Setup(QWidget* notifyWindow, const std::string& text, CFont* previewFont);
    // The add-as mode after IDOK.
    int GetAddAs() const { return m_nAddAs; }
    // The text as last changed (blanks at both ends removed).
    const std::string& GetText() const { return m_strText; }
    const TextToolSettings& GetSettings() const { return m_settings; }

    // The picker, made with the dialog and created when first shown.
    C_FontCharsDlg* GetFontChars() const { return m_pFontChars; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void BuildControls();
    // The font change of a click on a control (its id; 0 for the size).
    void OnFontChange(int sourceId);
    void OnTextChange();
    void OnCharacter(int code);
    void OnCharactersButton();
    void OnAddAs(int mode);
    void CheckAlignment();
    void CheckAddAs();

    QPlainTextEdit* m_pText = nullptr;  // children
    QComboBox* m_pFontCombo = nullptr;
    C_IntEdit* m_pSize = nullptr;
    C_SpinSliderCtrl* m_pSizeSpin = nullptr;
    QPushButton* m_pStyle[4] = {};  // bold, italic, underline, strikeout
    QPushButton* m_pAlign[3] = {};  // left, centre, right
    QPushButton* m_pAntiAlias = nullptr;
    QRadioButton* m_pAddAs[3] = {};
    QPushButton* m_pCharacters = nullptr;
    C_FontCharsDlg* m_pFontChars = nullptr;  // a child window
    bool m_bFontCharsCreated = false;

    std::string m_strText;
    QPointer<QWidget> m_pNotify;
    CFont* m_pPreviewFont = nullptr;  // the caller's
    TextToolSettings m_settings;
    QIcon m_bitmaps[8];
    int m_nAddAs = kAsObject;
};
