/*
 * Steps an integer position from arrow clicks, their auto-repeat and the Up and Down keys, all of
 * which meet in Step. Step offers the change to the installed handler first and moves the position
 * only if that is not refused. Setting the range or the position neither calls the handler nor
 * clamps.
 */
#include "platform/ui/SpinButton.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/Window.h"

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setFocusPolicy(Qt::StrongFocus);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
}

int CSpinButtonCtrl::SetPos32(int pos) {
    const int old = pos_;
    pos_ = pos;
    return old;
}

QWidget* CSpinButtonCtrl::SetBuddy(QWidget* buddy) {
    QWidget* old = buddy_;
    buddy_ = buddy;
    return old;
}

void CSpinButtonCtrl::Step(int delta) {
    // The record carries the position before the step, so a handler that shows the new value has
    // to add iDelta itself.
    NMUPDOWN nm{{this, GetDlgCtrlID(this), UDN_DELTAPOS}, pos_, delta};
    if (handler_ && handler_(&nm))
        return;
    // The range may run either way (lower above upper reverses the arrows).
    const std::int64_t lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
    // The sum is taken in 64 bits, so a step near the int limits cannot overflow before the clamp;
    // in 0 to 100, 100 + 1 stays 100.
    pos_ = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(pos_) + delta, lo, hi));
}

void CSpinButtonCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        Step(1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        QWidget::keyPressEvent(event);
}
