#pragma once
// CPathEditView: the browser's path bar: a "..." button offering the recent
// folders and a field for a typed path; Enter in the field, or a folder picked
// from the button's menu, browses there through the document. The bar's row
// is kept as high as the field. User-interface thread only.

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <string>

#include "platform/gdi/Font.h"
#include "platform/ui/View.h"

// The path field: Enter goes to the bar as a key of its own; Enter and
// Escape never reach the field (no character, no beep, no clearing).
class C_PathEdit : public QLineEdit {
public:
    explicit C_PathEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

class CPathEditView : public CView {
public:
    static constexpr int kPathLimit = 520;
    static constexpr int kButtonWidth = 20;  // before the first size
    static constexpr int kGap = 4;           // between the button and the field
    static constexpr int kFontTenths = 70;   // "Helv" at 7 points

    explicit CPathEditView(QWidget* parent = nullptr);
    ~CPathEditView() override;

    void SetPathText(const std::string& path);
    // The field's text trimmed at both ends; TRUE when it is not empty.
    BOOL GetPathText(std::string& path) const;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;

    C_PathEdit* GetEdit() const { return m_pEdit; }
    QPushButton* GetButton() const { return m_pButton; }
    // The recent-folder menu (tests watch it open).
    QMenu* GetRecentMenu() { return &m_recentMenu; }
    bool IsCreated() const { return m_created != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnEnter();
    void OnRecentButton();
    void OnRecentFolder(UINT id);
    void SelectWholeText();
    void LayoutControls();

    C_PathEdit* m_pEdit = nullptr;     // child, id 1515
    QPushButton* m_pButton = nullptr;  // child, id 1152
    QMenu m_recentMenu;                // filled while it drops down
    CFont m_font;
    int m_created = 0;
};
