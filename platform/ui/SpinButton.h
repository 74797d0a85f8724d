#pragma once
// The up-down control: two arrow buttons that step a position within a
// 32-bit range, next to a buddy control. Each step first sends UDN_DELTAPOS
// (an NMUPDOWN with the current position and the step) to the handler the
// owner installs; a handler answering true refuses the step, otherwise the
// position moves by the step, clamped to the range. The buddy's text is left
// to the handler. User-interface thread only.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class QToolButton;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

class CSpinButtonCtrl : public QWidget {
public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);

    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // Returns the previous position.
    int SetPos32(int pos);
    int GetPos32() const { return pos_; }
    // Returns the previous buddy.
    QWidget* SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const { return buddy_; }

    using DeltaPosHandler = std::function<bool(NMUPDOWN*)>;
    void SetDeltaPosHandler(DeltaPosHandler handler) { handler_ = std::move(handler); }

    // One step as an arrow click or arrow key makes it.
    void Step(int delta);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
    QWidget* buddy_ = nullptr;
    DeltaPosHandler handler_;
    QToolButton* up_;
    QToolButton* down_;
};
