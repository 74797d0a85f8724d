#pragma once
// The dialog base: a QDialog on a numeric template id whose controls carry
// their numeric ids as object names. Subclasses build their controls in the
// constructor, move values in and out in DoDataExchange, and react in
// OnInitDialog, OnOK and OnCancel. Buttons with ids IDOK (1) and IDCANCEL (2)
// are wired to OnOK and OnCancel.
//
// Placement: unless turned off, the dialog's placement is restored after
// OnInitDialog and saved when it ends, through the hooks the settings layer
// installs (SetDialogPlacementHooks). User-interface thread only.

#include <QDialog>
#include <string>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

class QCloseEvent;

class CDialog : public QDialog {
public:
    explicit CDialog(UINT templateId, QWidget* parent = nullptr);

    UINT GetTemplateId() const { return m_nIDTemplate; }

    QWidget* GetDlgItem(int id) const { return FindDlgItem(this, id); }
    template <class T>
    T* GetDlgItem(int id) const {
        return FindDlgItem<T>(this, id);
    }
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;

    // Runs DoDataExchange; false when it refused (a subclass returns false from it).
    bool UpdateData(bool save = true);

    // Modal: initialises, shows and returns IDOK, IDCANCEL or the EndDialog value.
    // A dialog that ends in OnInitDialog returns its result without showing.
    int DoModal();
    // Modeless: initialises and shows; false when it already runs or ended in OnInitDialog.
    bool Create();
    // Ends a modal or modeless dialog with a result; saves the placement.
    void EndDialog(int result);
    // True from the start of the initialisation until the dialog ends.
    bool IsRunning() const { return m_bRunning; }
    // Ends a modeless dialog for good.
    void DestroyWindow() { EndDialog(IDCANCEL_RESULT); }

    // The dialog's own message handlers (see platform/ui/Messages.h).
    void OnMessage(UINT message, MessageHandler handler) {
        SetMessageHandler(this, message, std::move(handler));
    }
    void OnCommand(int id, UINT code, std::function<void()> handler) {
        SetCommandHandler(this, id, code, std::move(handler));
    }

    // Whether the base restores and saves the placement (default on).
    void SetKeepPlacement(bool keep) { m_bKeepPlacement = keep; }

    using PlacementHook = void (*)(QWidget* window, UINT dialogId);
    static void SetDialogPlacementHooks(PlacementHook restore, PlacementHook save);

protected:
    // False from DoDataExchange(true) keeps the dialog open on OK.
    virtual bool DoDataExchange(bool save);
    // Default: loads the controls (UpdateData(false)).
    virtual bool OnInitDialog();
    // Default: saves the controls and ends with IDOK.
    virtual void OnOK();
    // Default: ends with IDCANCEL.
    virtual void OnCancel();
    // Called once as the dialog ends, before the placement is saved.
    virtual void OnDestroy() {}

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    UINT m_nIDTemplate;

private:
    static constexpr int IDCANCEL_RESULT = 2;
    void InitDialog();
    bool m_bKeepPlacement = true;
    bool m_bRunning = false;
};
