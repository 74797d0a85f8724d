#pragma once
// "Font Characters" (dialog 2598): a modeless picker showing the character
// codes 32..255 of a font face in a grid of 28 columns and 8 rows. A click on
// a cell posts UM_FONT_CHAR_PICKED to the owner (wParam the code); the close
// box and Cancel (Escape) only hide the window and post UM_FONT_CHARS_CLOSED.
// The owner creates the window (Create), shows and hides it and destroys it.
// Codes are Windows-1252 bytes. User-interface thread only.

#include <QPointer>
#include <memory>
#include <string>

#include "platform/gdi/Font.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/TextDialogsIds.h"

class C_EffectPreviewWnd;

constexpr UINT UM_FONT_CHAR_PICKED = WM_USER + 0x1E;   // wParam the character code
constexpr UINT UM_FONT_CHARS_CLOSED = WM_USER + 0x1F;  // the picker was hidden

class C_FontCharsDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_FONT_CHARS;
    static constexpr int kColumns = 28;
    static constexpr int kRows = 8;
    static constexpr int kFirstCode = 32;
    static constexpr int kLastCode = 255;

    explicit C_FontCharsDlg(QWidget* parent = nullptr);
    ~C_FontCharsDlg() override;

    // The window to notify (observed; null: none) and the face, before creation.
    void SetOwnerAndFont(QWidget* owner, const std::string& faceName);
    // Makes the font of the face anew, repaints the grid at once and takes
    // the face as the title.
    void SetFontName(const std::string& faceName);
    const std::string& GetFontName() const { return m_faceName; }
    // The font the grid is drawn with.
    CFont* GetFont() { return &m_font; }

    C_EffectPreviewWnd* GetGrid() const { return m_pGrid; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void MakeFont();
    void DrawGrid(CDC& dc, const RECT& client);
    void OnGridClick(int x, int y);

    C_EffectPreviewWnd* m_pGrid = nullptr;  // child
    QPointer<QWidget> m_owner;
    std::string m_faceName;
    CFont m_font;
};
