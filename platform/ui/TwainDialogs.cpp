/*
 * Runs two dialogs: a modal list that returns the row of the chosen source, and a modeless
 * settings dialog that reports a scan or a cancel through callbacks. Each moves its data through a
 * DoDataExchange whose flag gives the direction, false into the controls and true out of them. The
 * settings dialog reads its controls into a fresh copy, so the settings it was given stay
 * unchanged. A resolution from a range is snapped to the device's steps both on the way in and on
 * the way out.
 */
#include "platform/ui/TwainDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/TwainControls.h"

namespace twain_dialogs {

QString Text(UINT id) {
    return QString::fromStdString(LoadStr(id));
}

// What the device says of itself, in one line: "Noname frontend-tester virtual device".
QString DeviceLine(const TwainSourceEntry& entry) {
    QStringList words;
    // Empty parts are left out, so the line has no leading or doubled spaces.
    for (const std::string* part : {&entry.vendor, &entry.model, &entry.type})
        if (!part->empty())
            words << QString::fromStdString(*part);
    return words.join(QLatin1Char(' '));
}

// A resolution inside the range and on its steps (counted from the lower end).
int SnapResolution(int low, int high, int step, int dpi) {
    // std::clamp needs its lower bound not to exceed the upper one, so a reversed range is put in
    // order first.
    if (high < low)
        std::swap(low, high);
    dpi = std::clamp(dpi, low, high);
    if (step > 0) {
        // The distance between two ints can exceed an int, so the arithmetic on the steps is done
        // in 64 bits.
        const long long offset = static_cast<long long>(dpi) - low;
        // Adding half a step before the integer division rounds to the nearest step. With low 100,
        // high 600 and step 150, 260 has the offset 160, and (160 + 75) / 150 = 1 gives 250.
        long long snapped = low + (offset + step / 2) / step * step;
        // Rounding up can pass an upper end that is off the steps. With 100 to 250 in steps of
        // 100, 250 rounds to 300 and falls back to 200. One step back is enough, because dpi was
        // already clamped to high.
        if (snapped > high)
            snapped -= step;
        dpi = static_cast<int>(snapped);
    }
    return dpi;
}

int SnapResolution(const TwainScanSettings& s, int dpi) {
    return SnapResolution(s.resolutionMin, s.resolutionMax, s.resolutionStep, dpi);
}

// The entry of a list nearest to a resolution.
int NearestResolution(const std::vector<int>& list, int dpi) {
    // The comparison is strict, so the earlier entry wins a tie: 150 against 100, 200 and 300
    // gives index 0. An empty list also gives 0, so the caller has to make sure that the list has
    // entries before using the index.
    int best = 0;
    for (int i = 1; i < static_cast<int>(list.size()); ++i)
        if (std::llabs(static_cast<long long>(list[i]) - dpi) <
            std::llabs(static_cast<long long>(list[best]) - dpi))
            best = i;
    return best;
}

// The range's spin box: the arrows keep to the device's steps too (a maximum
// off the steps is never reached by them).
class ResolutionSpin : public QSpinBox {
public:
    // The range is kept here: the spin box may still see its focus leave while its dialog goes.
    ResolutionSpin(const TwainScanSettings& settings, QWidget* parent)
        : QSpinBox(parent),
          m_low(std::min(settings.resolutionMin, settings.resolutionMax)),
          m_high(std::max(settings.resolutionMin, settings.resolutionMax)),
          m_step(settings.resolutionStep) {
        setRange(m_low, m_high);
        // With a step of 0 or less Snap only clamps, and the arrows then move by 1.
        setSingleStep(std::max(m_step, 1));
        // A typed value outside the range goes to the nearer end instead of back to the previous
        // value; Snap then moves it onto the steps.
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // A typed resolution moves onto the steps once typing ends.
        connect(this, &QSpinBox::editingFinished, this, [this] { setValue(Snap(value())); });
    }

    int Snap(int dpi) const { return SnapResolution(m_low, m_high, m_step, dpi); }

    void stepBy(int steps) override {
        // The base class stops at the range's ends, which may be off the steps. With 100 to 250 in
        // steps of 100, going up from 200 lands on 250, and Snap returns it to 200.
        QSpinBox::stepBy(steps);
        setValue(Snap(value()));
    }

private:
    int m_low;
    int m_high;
    int m_step;
};

void FillCombo(QComboBox* combo, const std::vector<std::string>& items) {
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
}

// The list of sources: OK or a double click ends it on the selected row.
class SourceListDialog : public CDialog {
public:
    SourceListDialog(QWidget* parent, const std::vector<TwainSourceEntry>& sources, int current)
        : CDialog(0, parent), m_sources(sources), m_current(current) {
        SetKeepPlacement(false);
        setWindowTitle(Text(IDS_TWAIN_SELECT_SOURCE));

        auto* label = new QLabel(Text(IDS_TWAIN_SOURCES), this);
        SetDlgCtrlID(label, IDC_TWAIN_SOURCE_LIST_LABEL);
        m_list = new QTreeWidget(this);
        SetDlgCtrlID(m_list, IDC_TWAIN_SOURCE_LIST);
        label->setBuddy(m_list);
        m_list->setColumnCount(2);
        m_list->setHeaderLabels({Text(IDS_TWAIN_COLUMN_NAME), Text(IDS_TWAIN_COLUMN_DEVICE)});
        m_list->setRootIsDecorated(false);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setAllColumnsShowFocus(true);
        // Rows are added in the order of m_sources and the tree is not sorted, so a row's index is
        // also the index of its source.
        for (const TwainSourceEntry& entry : m_sources)
            new QTreeWidgetItem(m_list, {QString::fromStdString(entry.name), DeviceLine(entry)});
        m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        auto* none = new QLabel(Text(IDS_TWAIN_NO_SOURCE), this);
        SetDlgCtrlID(none, IDC_TWAIN_NO_SOURCE);

        auto* buttons = new QDialogButtonBox(this);
        m_ok = buttons->addButton(Text(IDS_TWAIN_OK), QDialogButtonBox::AcceptRole);
        QPushButton* cancel = buttons->addButton(Text(IDS_TWAIN_CANCEL), QDialogButtonBox::RejectRole);
        SetDlgCtrlID(m_ok, IDC_OK);
        SetDlgCtrlID(cancel, IDC_CANCEL);  // the base wires OK and Cancel by id

        // Without a source there is nothing to choose: the message and Cancel.
        const bool empty = m_sources.empty();
        label->setHidden(empty);
        m_list->setHidden(empty);
        m_ok->setHidden(empty);
        none->setHidden(!empty);
        (empty ? cancel : m_ok)->setDefault(true);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(m_list);
        layout->addWidget(none);
        layout->addWidget(buttons);

        // OK follows the selection, in line with DoDataExchange, which refuses to save without a
        // selected row.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this,
                [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
    }

    int Chosen() const { return m_current; }

protected:
    bool DoDataExchange(bool save) override {
        if (save) {
            // The selection is what counts here, not the current item. Without one the save fails
            // and m_current keeps its earlier value.
            const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
            if (selected.isEmpty())
                return false;
            m_current = m_list->indexOfTopLevelItem(selected.front());
            return true;
        }
        // An empty list has no row to select, and this still counts as a successful load so that
        // the message can be shown.
        if (m_sources.empty())
            return true;
        // The current source, else the first.
        const int row = m_current >= 0 && m_current < static_cast<int>(m_sources.size()) ? m_current : 0;
        m_list->setCurrentItem(m_list->topLevelItem(row));
        return true;
    }

private:
    // Held by reference, so the caller's vector must outlive the dialog; RunTwainSourceList keeps
    // the dialog within its own call.
    const std::vector<TwainSourceEntry>& m_sources;
    int m_current;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace twain_dialogs

// Returns an index into sources, or -1 when the dialog ends in any way but acceptance. Callers
// must test for -1 and not for 0, which is the first source.
int RunTwainSourceList(QWidget* parent, const std::vector<TwainSourceEntry>& sources, int current) {
    twain_dialogs::SourceListDialog dialog(parent, sources, current);
    if (dialog.DoModal() != QDialog::Accepted)
        return -1;
    return dialog.Chosen();
}

// The source dialog's controls; a setting the device lacks has its row hidden.
struct CTwainSourceDialog::Controls {
    QLabel* modeLabel = nullptr;
    QComboBox* mode = nullptr;
    QLabel* resolutionLabel = nullptr;
    QComboBox* resolutionList = nullptr;
    QSpinBox* resolutionRange = nullptr;
    QLabel* dpi = nullptr;
    QLabel* sourceLabel = nullptr;
    QComboBox* source = nullptr;
    QPushButton* scan = nullptr;
    QPushButton* cancel = nullptr;

    // Moves the settings into the controls, or the controls' choice into the settings.
    void DoDataExchange(TwainScanSettings& settings, bool save) const;
};

// The settings themselves decide which controls take part: an empty list or a resolution of 0
// skips the control and leaves its field as it was. The constructor hides rows by the same tests,
// so the two must change together or a hidden control would write into the result.
void CTwainSourceDialog::Controls::DoDataExchange(TwainScanSettings& settings, bool save) const {
    using twain_dialogs::NearestResolution;
    using twain_dialogs::SnapResolution;
    const bool hasResolution = settings.resolution != 0;
    const bool resolutionIsList = !settings.resolutions.empty();
    if (save) {
        if (!settings.modes.empty())
            settings.mode = mode->currentIndex();
        if (!settings.sources.empty())
            settings.source = source->currentIndex();
        // A combo box without a choice reports -1, which becomes 0 here; that is a valid index
        // because the list is known to have entries.
        if (hasResolution && resolutionIsList)
            settings.resolution =
                settings.resolutions[static_cast<std::size_t>(std::max(resolutionList->currentIndex(), 0))];
        else if (hasResolution)
            settings.resolution = SnapResolution(settings, resolutionRange->value());
        return;
    }
    // An index that does not fit its list falls back to the first entry, so a mode of 3 with two
    // modes selects entry 0.
    auto inRange = [](int index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size ? index : 0;
    };
    if (!settings.modes.empty())
        mode->setCurrentIndex(inRange(settings.mode, settings.modes.size()));
    if (!settings.sources.empty())
        source->setCurrentIndex(inRange(settings.source, settings.sources.size()));
    // The current resolution need not be in the list, so the nearest entry is taken: 240 against
    // 100, 200 and 300 selects 200.
    if (hasResolution && resolutionIsList)
        resolutionList->setCurrentIndex(NearestResolution(settings.resolutions, settings.resolution));
    else if (hasResolution)
        resolutionRange->setValue(SnapResolution(settings, settings.resolution));
}

// Creates every control whatever the device offers and then hides those it lacks, so
// DoDataExchange and SetBusy need no null checks. It ends by showing the dialog, so the caller
// does not have to.
CTwainSourceDialog::CTwainSourceDialog(QWidget* parent, const std::string& title,
                                       const TwainScanSettings& settings,
                                       std::function<void(const TwainScanSettings&)> onScan,
                                       std::function<void()> onCancel)
    : QDialog(parent),
      m_controls(std::make_unique<Controls>()),
      m_settings(settings),
      m_onScan(std::move(onScan)),
      m_onCancel(std::move(onCancel)) {
    using twain_dialogs::Text;
    setModal(false);
    setWindowTitle(QString::fromStdString(title));
    Controls& c = *m_controls;

    c.modeLabel = new QLabel(Text(IDS_TWAIN_MODE), this);
    SetDlgCtrlID(c.modeLabel, IDC_TWAIN_MODE_LABEL);
    c.mode = new QComboBox(this);
    SetDlgCtrlID(c.mode, IDC_TWAIN_MODE);
    c.modeLabel->setBuddy(c.mode);
    twain_dialogs::FillCombo(c.mode, m_settings.modes);

    c.resolutionLabel = new QLabel(Text(IDS_TWAIN_RESOLUTION), this);
    SetDlgCtrlID(c.resolutionLabel, IDC_TWAIN_RESOLUTION_LABEL);
    c.resolutionList = new QComboBox(this);
    SetDlgCtrlID(c.resolutionList, IDC_TWAIN_RESOLUTION_LIST);
    // Entries keep the order of the vector, because DoDataExchange uses the combo box index to
    // look up the resolution.
    for (int dpi : m_settings.resolutions)
        c.resolutionList->addItem(QString::number(dpi));
    c.resolutionRange = new twain_dialogs::ResolutionSpin(m_settings, this);
    SetDlgCtrlID(c.resolutionRange, IDC_TWAIN_RESOLUTION_RANGE);
    c.dpi = new QLabel(Text(IDS_TWAIN_DPI), this);
    SetDlgCtrlID(c.dpi, IDC_TWAIN_DPI);

    c.sourceLabel = new QLabel(Text(IDS_TWAIN_PAPER_SOURCE), this);
    SetDlgCtrlID(c.sourceLabel, IDC_TWAIN_PAPER_SOURCE_LABEL);
    c.source = new QComboBox(this);
    SetDlgCtrlID(c.source, IDC_TWAIN_PAPER_SOURCE);
    c.sourceLabel->setBuddy(c.source);
    twain_dialogs::FillCombo(c.source, m_settings.sources);

    auto* buttons = new QDialogButtonBox(this);
    // This role does not close the dialog: after a scan it stays open unless the callback closes
    // it.
    c.scan = buttons->addButton(Text(IDS_TWAIN_SCAN), QDialogButtonBox::ActionRole);
    c.cancel = buttons->addButton(Text(IDS_TWAIN_CANCEL), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(c.scan, IDC_TWAIN_SCAN);
    SetDlgCtrlID(c.cancel, IDC_CANCEL);
    c.scan->setDefault(true);

    // Only what the device has is shown; its resolutions are a list or a range.
    const bool hasMode = !m_settings.modes.empty();
    // A resolution of 0 stands for a device without that setting. When there is a list, it takes
    // precedence over the range.
    const bool hasResolution = m_settings.resolution != 0;
    const bool resolutionIsList = !m_settings.resolutions.empty();
    const bool hasSource = !m_settings.sources.empty();
    c.modeLabel->setHidden(!hasMode);
    c.mode->setHidden(!hasMode);
    c.resolutionLabel->setHidden(!hasResolution);
    c.resolutionList->setHidden(!hasResolution || !resolutionIsList);
    c.resolutionRange->setHidden(!hasResolution || resolutionIsList);
    // The label's shortcut has to lead to whichever of the two controls is visible. The cast gives
    // both branches one common pointer type.
    c.resolutionLabel->setBuddy(resolutionIsList ? static_cast<QWidget*>(c.resolutionList)
                                                 : c.resolutionRange);
    c.dpi->setHidden(!hasResolution);
    c.sourceLabel->setHidden(!hasSource);
    c.source->setHidden(!hasSource);

    auto* grid = new QGridLayout;
    grid->addWidget(c.modeLabel, 0, 0);
    grid->addWidget(c.mode, 0, 1);
    grid->addWidget(c.resolutionLabel, 1, 0);
    // The list and the spin box share one cell, which works because at most one of them is
    // visible.
    grid->addWidget(c.resolutionList, 1, 1);
    grid->addWidget(c.resolutionRange, 1, 1);
    grid->addWidget(c.dpi, 1, 2);
    grid->addWidget(c.sourceLabel, 2, 0);
    grid->addWidget(c.source, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(buttons);

    connect(c.scan, &QPushButton::clicked, this, [this] {
        // The callback may close the dialog: it runs on copies.
        const TwainScanSettings chosen = GetSettings();
        const auto onScan = m_onScan;
        if (onScan)
            onScan(chosen);
    });
    connect(c.cancel, &QPushButton::clicked, this, &CTwainSourceDialog::reject);

    // This has to come after the combo boxes are filled, since an index cannot be selected in an
    // empty one.
    c.DoDataExchange(m_settings, false);
    show();
}

// Controls is a complete type at this point, which destroying it through a unique_ptr requires.
CTwainSourceDialog::~CTwainSourceDialog() = default;

TwainScanSettings CTwainSourceDialog::GetSettings() const {
    // Starting from a copy carries over the fields that have no visible control, such as the lists
    // and the range.
    TwainScanSettings settings = m_settings;
    m_controls->DoDataExchange(settings, true);
    return settings;
}

void CTwainSourceDialog::SetBusy(bool busy) {
    const Controls& c = *m_controls;
    // Cancel is not among these, so the user can still leave while the dialog is busy. The casts
    // give the list a single element type.
    for (QWidget* control : {static_cast<QWidget*>(c.mode), static_cast<QWidget*>(c.resolutionList),
                             static_cast<QWidget*>(c.resolutionRange), static_cast<QWidget*>(c.source),
                             static_cast<QWidget*>(c.scan)})
        control->setEnabled(!busy);
}

// The Cancel button, Esc and closing the window all arrive here, because QDialog sends the last
// two through this virtual method. The cancel callback therefore needs no other call site.
void CTwainSourceDialog::reject() {
    // Hidden first, so that the close that follows Esc or Cancel is not a second cancel;
    // the callback may destroy the dialog, so it runs last, on a copy.
    QDialog::reject();
    const auto onCancel = m_onCancel;
    if (onCancel)
        onCancel();
}
