#pragma once
// PaperSizeCombo: an editable combo box in which the user picks one of five
// paper sizes or types any width and height in inches; the text carries the
// size (its first two numbers). When the field loses the focus the text is
// normalised: a size of a listed paper shows that paper's label, any other
// size (clamped to the limits) the custom label, unreadable text the first
// paper. User-interface thread only.

#include <QComboBox>
#include <string>

// Reads the first two unsigned decimal numbers of the text as width and
// height; they start as 8.5 and 11. True only when both were read (one
// number sets the width alone).
bool ParsePaperSize(const std::string& text, double& width, double& height);

class PaperSizeCombo : public QComboBox {
public:
    static constexpr int kPaperCount = 5;

    explicit PaperSizeCombo(QWidget* parent = nullptr);
    ~PaperSizeCombo() override;

    void SetLimits(double maximumWidth, double maximumHeight, double minimumWidth, double minimumHeight);
    // The five papers (an entry whose string is missing repeats the previous
    // text), then the text, normalised.
    void Fill(const std::string& text);
    bool GetSize(double& width, double& height) const;
    bool GetItemSize(int index, double& width, double& height) const;
    static void FormatCustom(std::string& text, double width, double height);
    void Normalize();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    double m_maximumWidth = 20.0;
    double m_maximumHeight = 20.0;
    double m_minimumWidth = 2.0;
    double m_minimumHeight = 2.0;
};
