/*
 * Turns free text into a paper size and back, with the combo's edit text as the only store of the
 * current size. ParsePaperSize serves both the edit text and the list labels, so Normalize matches
 * a typed size to a paper by its numbers and not by its spelling. Fill adds the labels and
 * normalises the starting text, and each focus loss normalises again. SetLimits only stores the
 * bounds, so it has to come before Fill to affect that first text.
 */
#include "common/ui/PaperSizeCombo.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace paper_size_combo {

// This order is the list order, and the first entry is the one unreadable text falls back to.
constexpr UINT kPaperIds[PaperSizeCombo::kPaperCount] = {IDS_PAPER_LETTER, IDS_PAPER_LEGAL, IDS_PAPER_A4,
                                                         IDS_PAPER_POSTCARD, IDS_PAPER_TABLOID};

}  // namespace paper_size_combo

// A small state machine in which other characters merely separate numbers. In "8.5 x 11" the space
// completes 8.5 as the width, the x is skipped, and the appended letter completes 11 as the
// height. Signs are skipped too, so no result is negative.
bool ParsePaperSize(const std::string& text, double& width, double& height) {
    width = 8.5;
    height = 11.0;
    enum { kBetween, kInteger, kFraction } state = kBetween;
    double value = 0.0;
    double scale = 0.1;
    int read = 0;
    // The closing letter completes a number at the very end.
    const std::string scanned = text + "A";
    for (const char c : scanned) {
        const bool digit = c >= '0' && c <= '9';
        bool completed = false;
        switch (state) {
            case kBetween:
                if (digit) {
                    value = c - '0';
                    state = kInteger;
                } else if (c == '.') {
                    value = 0.0;
                    scale = 0.1;
                    state = kFraction;
                }
                break;
            case kInteger:
                if (digit) {
                    value = value * 10 + (c - '0');
                } else if (c == '.') {
                    scale = 0.1;
                    state = kFraction;
                } else {
                    completed = true;
                }
                break;
            case kFraction:
                if (digit) {
                    // Each decimal weighs a tenth of the one before: "8.25" builds up as 8 + 2 x
                    // 0.1 + 5 x 0.01.
                    value += (c - '0') * scale;
                    scale *= 0.1;
                } else {
                    completed = true;
                }
                break;
        }
        if (!completed)
            continue;
        // The character that ends a number is used up and starts nothing new, so "8.5.11" gives
        // 8.5 and 11.
        state = kBetween;
        if (read == 0) {
            width = value;
            value = 0.0;
            read = 1;
        } else {
            height = value;
            return true;
        }
    }
    return false;
}

PaperSizeCombo::PaperSizeCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Otherwise Enter would add the typed text to the list, where Normalize would then find it as
    // if it were a paper.
    setInsertPolicy(QComboBox::NoInsert);
}

PaperSizeCombo::~PaperSizeCombo() = default;

void PaperSizeCombo::SetLimits(double maximumWidth, double maximumHeight, double minimumWidth,
                               double minimumHeight) {
    m_maximumWidth = maximumWidth;
    m_maximumHeight = maximumHeight;
    m_minimumWidth = minimumWidth;
    m_minimumHeight = minimumHeight;
}

// Appends without clearing, so a second call would list the papers twice.
void PaperSizeCombo::Fill(const std::string& text) {
    std::string entry;
    for (const UINT id : paper_size_combo::kPaperIds) {
        const std::string loaded = LoadStr(id);
        if (!loaded.empty())
            entry = loaded;
        // An item is added even for a missing string, which keeps item indexes in step with
        // kPaperIds.
        addItem(QString::fromStdString(entry));
    }
    // Has to follow the items: adding the first item to an empty combo box selects it and
    // overwrites the edit text.
    setEditText(QString::fromStdString(text));
    Normalize();
}

bool PaperSizeCombo::GetSize(double& width, double& height) const {
    return ParsePaperSize(currentText().toStdString(), width, height);
}

bool PaperSizeCombo::GetItemSize(int index, double& width, double& height) const {
    return ParsePaperSize(itemText(index).toStdString(), width, height);
}

void PaperSizeCombo::FormatCustom(std::string& text, double width, double height) {
    char buffer[96];
    // The string resource is the format itself and must hold exactly two conversions for doubles,
    // width first. Longer results are cut to 95 characters.
    std::snprintf(buffer, sizeof buffer, LoadStr(IDS_PAPER_CUSTOM).c_str(), width, height);
    text = buffer;
}

void PaperSizeCombo::Normalize() {
    double width = 0.0;
    double height = 0.0;
    std::string text;
    if (!GetSize(width, height)) {
        text = itemText(0).toStdString();
    } else {
        // Limits set the wrong way round give the maximum, not undefined behaviour.
        width = std::min(std::max(width, m_minimumWidth), m_maximumWidth);
        height = std::min(std::max(height, m_minimumHeight), m_maximumHeight);
        // Exact comparison works because equal digits go through the same parser. Clamping came
        // first, so with the default limits 30 x 1 is looked up as 20 x 2. Width and height are
        // compared in order: 11 x 8.5 does not match a label of 8.5 x 11.
        for (int i = 0; i < count() && text.empty(); ++i) {
            double itemWidth = 0.0;
            double itemHeight = 0.0;
            if (GetItemSize(i, itemWidth, itemHeight) && itemWidth == width && itemHeight == height)
                text = itemText(i).toStdString();
        }
        if (text.empty())
            FormatCustom(text, width, height);
    }
    setEditText(QString::fromStdString(text));
}

void PaperSizeCombo::focusOutEvent(QFocusEvent* event) {
    Normalize();
    QComboBox::focusOutEvent(event);
}
