#pragma once
// The spin-slider: an integer chooser at the right end of an integer edit
// (its buddy, the control before it in the dialog's tab order). It changes the
// value three ways: its own up-down arrows, a thin value strip under the edit
// (C_SpinSliderTrack, a child of the dialog with id 999) and a popup slider
// that drops from the control (C_PopupSlider). Every change reaches the
// dialog as WM_NOTIFY with UDN_DELTAPOS and an NMUPDOWN (hwndFrom the
// spin-slider, iPos the popup's value before the change, iDelta the step to
// the new, clamped value); the dialog's answer decides: 0 means the dialog
// applied it itself (normally through OnSpinSliderDeltaPos, which sets the
// position), anything else lets the popup apply it.
//
// While the popup is open the frame window around the dialog receives
// UM_POPUP_SLIDER_STATE (wParam 0 opened, 1 closed). The popup closes after 3
// seconds without key or button activity, on Tab and Esc, and when it loses
// the keyboard focus. User-interface thread only.

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SpinButton.h"
#include "resources/ids/CommonControls.h"

class C_SpinSliderCtrl;

constexpr UINT UM_POPUP_SLIDER_STATE = WM_USER + 25;

// The popup slider: a bordered strip with a track and a thumb.
class C_PopupSlider : public QWidget {
public:
    C_PopupSlider(C_SpinSliderCtrl* owner, QWidget* dialog, int buddyId);
    ~C_PopupSlider() override;

    void SetRange(int minimum, int maximum);
    void GetRange(int& minimum, int& maximum) const;
    // Clamps the value; an unchanged value does nothing. With notify (unless
    // noNotify is set) the dialog is asked first and an answer of 0 leaves the
    // rest to it; otherwise the popup takes the value, the buddy shows it and
    // the spin-slider follows. Returns the old value.
    int SetPos(int value, bool notify);
    int GetPos() const { return m_value; }
    void SetNoNotify(bool noNotify) { m_noNotify = noNotify; }
    bool GetNoNotify() const { return m_noNotify; }

    // Drops below the buddy (above it near the screen's bottom edge) and starts the 3-second close.
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsDragging() const { return m_dragging; }

    // Client geometry (inside the one-pixel border).
    int ClientWidth() const { return width() - 2; }
    int ValueToX(int value) const;
    int XToValue(int x) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EndDrag();
    void SendState(WPARAM state);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    C_SpinSliderCtrl* m_owner;
    QPointer<QWidget> m_dialog;
    int m_buddyId;
    bool m_dragging = false;
    bool m_captured = false;
    bool m_noNotify = false;
    bool m_open = false;
    QBasicTimer m_timer;  // timer 1: the 3-second close
};

// The value strip under the buddy: black up to the value, white after it.
class C_SpinSliderTrack : public QWidget {
public:
    C_SpinSliderTrack(C_SpinSliderCtrl* owner, QWidget* dialog, int buddyId);

    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    int GetValue() const { return m_value; }
    // The value under a client x, clamped to the range.
    int ValueAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    C_SpinSliderCtrl* m_owner;
    QPointer<QWidget> m_dialog;
    int m_buddyId;
    bool m_captured = false;
};

class C_SpinSliderCtrl : public QWidget {
public:
    explicit C_SpinSliderCtrl(QWidget* parent = nullptr);
    ~C_SpinSliderCtrl() override;

    // Takes the place of the dialog's control with the id, then attaches.
    // False when already attached or there is no such control.
    bool SubclassDlgItem(int id, QWidget* dialog);
    // Binds to the dialog: the buddy is the tab stop before this control;
    // the buddy narrows for the control and the track, and the spin, track
    // and popup are made. Without a buddy only the dialog is stored. Done
    // once; every other operation attaches first when it has not been done.
    void Attach(QWidget* dialog, int ownId);
    bool IsAttached() const { return m_dialog != nullptr; }

    // Clamps the value into the range; with linkBuddy the buddy (a C_IntEdit)
    // takes the range and follows this control.
    void SetRange(int minimum, int maximum, bool linkBuddy = false, bool popupNoNotify = false);
    // A value outside the range is not taken; the popup, spin, track and the
    // buddy's text follow the value in any case. Returns the old value.
    int SetPos(int value);
    int GetPos();
    void GetRange(int& minimum, int& maximum);
    QWidget* GetBuddy();
    int GetBuddyId() const { return m_buddyId; }
    // Follows the buddy's number.
    void SyncFromBuddy();

    // The popup opened by a left button press on the control, and its ends.
    void DropDown();
    void EndDrop();
    void SyncSpin();
    bool IsPressed() const { return m_pressed; }

    // A step from the spin (id 100) or the track (id 999); true refuses the spin's own change.
    bool OnChildDeltaPos(NMUPDOWN* notification);

    QWidget* GetDialog() const { return m_dialog; }
    C_PopupSlider* GetPopup() const { return m_popup; }
    CSpinButtonCtrl* GetSpin() const { return m_spin; }
    C_SpinSliderTrack* GetTrack() const { return m_track; }

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void EnsureAttached();

    QPointer<QWidget> m_dialog;
    int m_buddyId = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    int m_ownWidth = 0;
    bool m_pressed = false;
    // Made by Attach; the dialog owns the popup and the track, this control the spin.
    QPointer<C_PopupSlider> m_popup;
    QPointer<CSpinButtonCtrl> m_spin;
    QPointer<C_SpinSliderTrack> m_track;
};
