#pragma once
// A combo box of the font face names the main frame collected at start-up.
// User-interface thread only.

#include <QComboBox>

class C_FontCombo : public QComboBox {
public:
    explicit C_FontCombo(QWidget* parent = nullptr);
    ~C_FontCombo() override;

    // Stores the owner and has the main frame fill the list, the first name selected.
    void Fill(QWidget* ownerWindow);
    QWidget* GetOwner() const { return owner; }

private:
    QWidget* owner = nullptr;  // not owned
};
