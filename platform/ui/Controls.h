#pragma once
// Thin control classes with the class library's interfaces over Qt widgets,
// attached to a dialog's control by id.

#include <QProgressBar>

class CProgressCtrl {
public:
    void Attach(QProgressBar* bar) { bar_ = bar; }
    QProgressBar* GetControl() const { return bar_; }
    void SetRange(int lower, int upper) {
        if (bar_)
            bar_->setRange(lower, upper);
    }
    // Returns the previous position.
    int SetPos(int pos) {
        const int old = GetPos();
        if (bar_)
            bar_->setValue(pos);
        return old;
    }
    int GetPos() const { return bar_ ? bar_->value() : 0; }
    // Returns the previous step.
    int SetStep(int step) {
        const int old = step_;
        step_ = step;
        return old;
    }
    int GetStep() const { return step_; }
    // Advances by the step, wrapping to the lower end past the upper one.
    int StepIt() {
        const int old = GetPos();
        if (bar_) {
            int next = old + step_;
            if (next > bar_->maximum())
                next = bar_->minimum() + (next - bar_->maximum());
            bar_->setValue(next);
        }
        return old;
    }

private:
    QProgressBar* bar_ = nullptr;
    int step_ = 10;
};
