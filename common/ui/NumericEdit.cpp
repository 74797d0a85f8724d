/*
 * Keeps numbers as edit text and corrects that text when the focus leaves, with helpers that read
 * and write integers through any window's text. The real and integer edits store no number of
 * their own: each read parses the text, so uncorrected input stays visible to callers until a
 * correction runs. The colour edit does store its value, which fills in for digits the text lacks.
 * The focusOutEvent overrides rewrite the text before calling the base, because QLineEdit emits
 * editingFinished there and its slots should read the corrected text.
 */
#include "common/ui/NumericEdit.h"

#include <algorithm>
#include <string>

#include "common/TextFormats.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Window.h"

// C_FloatEdit ----------------------------------------------------------------

C_FloatEdit::C_FloatEdit(QWidget* parent) : QLineEdit(parent) {}
C_FloatEdit::~C_FloatEdit() = default;

void C_FloatEdit::SetFormat(int width, int decimals) {
    m_width = std::max(width, 1);
    // Bounded by the width just stored, so the order matters: SetFormat(3, 5) ends with three
    // decimals.
    m_decimals = std::min(std::max(decimals, 0), m_width);
}

// Stores the bounds without touching the text; a new range shows at the next SetValue or focus
// loss.
void C_FloatEdit::SetRange(double minimum, double maximum) {
    m_minimum = std::min(minimum, maximum);
    m_maximum = maximum;
}

double C_FloatEdit::GetRawValue() const {
    return TextToReal(text().toStdString());
}

double C_FloatEdit::GetValue() const {
    double value = GetRawValue();
    if (value < m_minimum)
        value = m_minimum;
    if (value > m_maximum)
        value = m_maximum;
    return value;
}

void C_FloatEdit::SetText(double value) {
    std::string out;
    FormatReal(value, m_width, m_decimals, out);
    // The cut drops characters from the right without rounding: width 4 with 2 decimals allows 5,
    // so "123.45" becomes "123.4". Values up to 1, negative ones included, keep the text as
    // formatted.
    if (value > 1.0) {
        const size_t limit = static_cast<size_t>(m_decimals > 0 ? m_width + 1 : m_width);
        if (out.size() > limit)
            out.resize(limit);
    }
    setText(QString::fromStdString(out));
}

void C_FloatEdit::SetValue(double value) {
    SetText(value);
    // Reads back the text just shown, so the range is applied to the rounded number the user sees:
    // with 0 to 100, 150 is shown first and then 100.
    SetText(GetValue());
}

void C_FloatEdit::focusOutEvent(QFocusEvent* event) {
    SetText(GetValue());
    QLineEdit::focusOutEvent(event);
}

// C_HexColorEdit -------------------------------------------------------------

C_HexColorEdit::C_HexColorEdit(QWidget* parent) : QLineEdit(parent) {}
C_HexColorEdit::~C_HexColorEdit() = default;

void C_HexColorEdit::SetColor(COLORREF color) {
    m_color = color;
    std::string out;
    FormatHexColor(out, m_color);
    setText(QString::fromStdString(out));
}

COLORREF C_HexColorEdit::ParseText() const {
    return ParseHexColor(text().toStdString(), m_color);
}

void C_HexColorEdit::focusOutEvent(QFocusEvent* event) {
    // Parsing comes first, while the old colour is still there to supply missing digits; SetColor
    // then replaces it.
    SetColor(ParseText());
    QLineEdit::focusOutEvent(event);
}

// C_IntEdit ------------------------------------------------------------------

C_IntEdit::C_IntEdit(QWidget* parent) : QLineEdit(parent) {}
C_IntEdit::~C_IntEdit() = default;

void C_IntEdit::SetRange(int minimum, int maximum) {
    m_minimum = std::min(minimum, maximum);
    m_maximum = maximum;
}

void C_IntEdit::Validate() {
    // Handled apart because an empty text reads as 0, which a range such as -10 to 10 would
    // accept, leaving the field blank.
    if (text().isEmpty()) {
        setText(QString::number(m_minimum));
    } else {
        const int value = TextToInt(text().toStdString());
        const int corrected = std::min(std::max(value, m_minimum), m_maximum);
        if (corrected != value)
            setText(QString::number(corrected));
    }
    // Runs even when the text was left alone, since a valid number just typed is also news to the
    // slider.
    if (m_spinSlider != nullptr)
        m_spinSlider->SyncFromBuddy();
}

void C_IntEdit::focusOutEvent(QFocusEvent* event) {
    Validate();
    QLineEdit::focusOutEvent(event);
}

// Window integers ------------------------------------------------------------

int GetWindowInt(const QWidget* window) {
    return TextToInt(GetWindowText(window));
}

void SetWindowInt(QWidget* window, int value) {
    SetWindowText(window, std::to_string(value));
    if (auto* edit = dynamic_cast<C_IntEdit*>(window))
        edit->Validate();
}

// Writes the text only; unlike SetWindowInt it does not run Validate on a C_IntEdit.
void SetDlgItemInt(QWidget* dialog, int id, int value) {
    if (QWidget* item = FindDlgItem(dialog, id))
        SetWindowText(item, std::to_string(value));
}

int GetDlgItemInt(const QWidget* dialog, int id) {
    const QWidget* item = FindDlgItem(dialog, id);
    return item ? GetWindowInt(item) : 0;
}
