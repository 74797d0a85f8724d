/*
 * Edits copies of the host's gradients: the list picks one, and two bars edit its colour stops and
 * its opacity stops. m_gradients owns the copies, list items only point at them, and m_current is
 * the gradient that the bars' stops belong to. Newer edits live in the bars alone, so Store has to
 * write them back before a gradient is copied, saved or left, and Load fills the bars afterwards.
 * Where Store must not write, m_current is set to null first. The host gets the result in OnOK
 * only.
 */
#include "paint/ui/GradientEditorDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <new>

#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NamePromptDlg.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/ShellDialogs.h"
#include "common/ui/SpinSliderCtrl.h"
#include "paint/FileResults.h"
#include "paint/GradientFile.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/GradientGroups.h"
#include "platform/TextCodec.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/EffectsIds.h"

namespace {

// The opacity bar shows opacity as grey, from black for 0 % to white for 100 %.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

// Items sort by name whatever the case.
class GradientItem : public QListWidgetItem {
public:
    explicit GradientItem(C_GradientModel* gradient)
        : QListWidgetItem(QString::fromStdString(Cp1252ToUtf8(gradient->name))), m_gradient(gradient) {}
    bool operator<(const QListWidgetItem& other) const override {
        // FindName ignores case as well, so names that differ only in case count as the same.
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
    C_GradientModel* m_gradient;  // owned by the dialog
};

C_GradientModel* GradientOf(QListWidgetItem* item) {
    // The cast is unchecked: every item put into the list has to be a GradientItem.
    return item ? static_cast<GradientItem*>(item)->m_gradient : nullptr;
}

void SetGradientName(C_GradientModel& gradient, const std::string& cp1252Name) {
    // The array is zeroed in full, so no bytes of the former name stay behind the new one.
    std::memset(gradient.name, 0, sizeof gradient.name);
    std::strncpy(gradient.name, cp1252Name.c_str(), GRADIENT_NAME_MAX);
}

}  // namespace

C_GradientEditorDlg::C_GradientEditorDlg(C_GradientListHost* host, QWidget* parent)
    : CDialog(IDD, parent), m_host(host) {
    setWindowTitle(QStringLiteral("Color Gradient Editor"));
    BuildControls();
    OnMessage(UM_GRADIENT_BAR_CHANGED, [this](WPARAM id, LPARAM) -> LRESULT {
        OnBarChanged(static_cast<int>(id));
        return 0;
    });
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        // A newly picked colour acts like a press of the third kind button: the selected stop gets
        // kind 2 and this colour.
        m_pKinds[2]->update();
        OnKind(2, m_pSwatch->GetColor());
        return 0;
    });
}

C_GradientEditorDlg::~C_GradientEditorDlg() = default;

void C_GradientEditorDlg::BuildControls() {
    auto button = [this](const char* text, int id, void (C_GradientEditorDlg::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(b, id);
        // Keeps Enter in a field from pressing one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };

    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, IDC_GRADIENT_LIST);
    // A new item lands at its sorted row, not at the end, so row numbers have to be looked up
    // after each insertion.
    m_pList->setSortingEnabled(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click makes the row current before it selects it, a key selects
    // before it makes current: either way the second change loads it.
    const auto selectionChanged = [this] {
        // Selected() is null while a row is only current or only selected. The first of the two
        // signals therefore saves the old gradient and leaves m_current null, and the second finds
        // the new one.
        Store();
        Load();
    };
    connect(m_pList, &QListWidget::currentRowChanged, this, selectionChanged);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, selectionChanged);
    auto* gradients = new QGroupBox(QStringLiteral("Gradients"), this);
    auto* gradientsLayout = new QGridLayout(gradients);
    gradientsLayout->addWidget(m_pList, 0, 0, 1, 2);
    gradientsLayout->addWidget(button("New", IDC_GRADIENT_NEW, &C_GradientEditorDlg::OnNew), 1, 0);
    gradientsLayout->addWidget(button("Clone", IDC_GRADIENT_CLONE, &C_GradientEditorDlg::OnClone), 1, 1);
    gradientsLayout->addWidget(button("Rename", IDC_GRADIENT_RENAME, &C_GradientEditorDlg::OnRename), 2, 0);
    m_pDelete = button("Delete", IDC_GRADIENT_DELETE, &C_GradientEditorDlg::OnDelete);
    gradientsLayout->addWidget(m_pDelete, 2, 1);
    gradientsLayout->addWidget(button("Open...", IDC_GRADIENT_OPEN, &C_GradientEditorDlg::OnOpen), 3, 0);
    gradientsLayout->addWidget(button("Save...", IDC_GRADIENT_SAVE, &C_GradientEditorDlg::OnSave), 3, 1);

    // Kind 0 stands for the foreground colour, 1 for the background colour and 2 for a colour of
    // the stop's own, which the swatch shows.
    const GradientColourGroup color = AddGradientColourGroup(
        this, QStringLiteral("Color"), [this] { return currentKind; },
        [this](int kind) { return kind == 0   ? foreColor
                                  : kind == 1 ? backColor
                                              : m_pSwatch->GetColor(); },
        [this](int kind) {
            OnKind(kind, kind == 0 ? foreColor : kind == 1 ? backColor : m_pSwatch->GetColor());
        },
        [this] { OnColorLocation(); });
    m_pKinds = color.kinds.buttons;
    m_pSwatch = color.kinds.swatch;
    colorBar = color.bar;
    m_pColorLocation = color.location;
    // The bar posts to its own parent, not to the dialog, so the group box has to pass the
    // messages on to the handlers set in the constructor.
    ForwardGradientMessages(color.box, this);

    const GradientTransparencyGroup transparency = AddGradientTransparencyGroup(
        this, QStringLiteral("Transparency"), [this] { OnOpacity(); }, [this] { OnOpacityLocation(); });
    opacityBar = transparency.bar;
    m_pOpacity = transparency.opacity;
    m_pOpacitySpin = transparency.opacitySpin;
    m_pOpacitySpin->SetRange(0, 100, true);
    m_pOpacityLocation = transparency.location;
    ForwardGradientMessages(transparency.box, this);

    auto* right = new QVBoxLayout;
    right->addWidget(color.box);
    right->addWidget(transparency.box);
    auto* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); });
    auto* side = new QVBoxLayout;
    side->addWidget(buttons);
    side->addWidget(button("Defaults", IDC_GRADIENT_DEFAULTS, &C_GradientEditorDlg::OnDefaults));
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gradients);
    layout->addLayout(right);
    layout->addLayout(side);
}

bool C_GradientEditorDlg::OnInitDialog() {
    m_current = nullptr;
    int count = 0;
    int index = 0;
    const C_GradientModel* stored = m_host ? m_host->GetGradients(styleSide, count, index) : nullptr;
    std::vector<C_GradientModel*> byStore;
    {
        // Adding rows must not run Store and Load while the list is half filled.
        const QSignalBlocker block(m_pList);
        for (int b = 0; stored && b < count; ++b) {
            auto copy = std::make_unique<C_GradientModel>();
            // Work goes on in copies, so Cancel can simply drop them.
            copy->CopyFrom(stored[b]);
            // The gradient's place in the host's list; gradients without one carry -1.
            copy->storeIndex = b;
            // Keeps the host's order, because the list sorts by name: the host's gradient 2 may
            // well stand in row 0.
            byStore.push_back(copy.get());
            m_pList->addItem(new GradientItem(copy.get()));
            m_gradients.push_back(std::move(copy));
        }
    }
    auto rowOf = [this](const C_GradientModel* gradient) {
        for (int row = 0; row < m_pList->count(); ++row) {
            if (GradientOf(m_pList->item(row)) == gradient)
                return row;
        }
        return -1;
    };
    if (!byStore.empty()) {
        // An index outside the host's list falls back to its nearest end.
        const int selected = std::clamp(index, 0, static_cast<int>(byStore.size()) - 1);
        SelectRow(rowOf(byStore[static_cast<size_t>(selected)]));
    }
    // This is a row of the sorted list, not an index of the host, and it wins over the host's
    // selection.
    if (initialSelection >= 0 && initialSelection < m_pList->count())
        SelectRow(initialSelection);
    // With an empty list nothing was loaded, and these calls disable the controls.
    UpdateColorControls();
    UpdateOpacityControls();
    UpdateDelete();
    return true;
}

C_GradientModel* C_GradientEditorDlg::Selected() const {
    QListWidgetItem* item = m_pList->currentItem();
    // Both conditions count, since the list changes the current row and the selection in two
    // separate steps.
    return item && item->isSelected() ? GradientOf(item) : nullptr;
}

QListWidgetItem* C_GradientEditorDlg::FindName(const std::string& cp1252Name) const {
    const QString name = QString::fromStdString(Cp1252ToUtf8(cp1252Name));
    for (int row = 0; row < m_pList->count(); ++row) {
        if (m_pList->item(row)->text().compare(name, Qt::CaseInsensitive) == 0)
            return m_pList->item(row);
    }
    return nullptr;
}

void C_GradientEditorDlg::SelectRow(int row) {
    m_pList->setCurrentRow(row);  // stores and loads through the selection change
    // The list sends no signal when the row was already current, for instance after a change made
    // with signals blocked. m_current then still differs from the row's gradient, and it is loaded
    // here.
    if (row >= 0 && m_current != GradientOf(m_pList->item(row))) {
        Store();
        Load();
    }
}

void C_GradientEditorDlg::AddGradient(std::unique_ptr<C_GradientModel> gradient) {
    // The item takes the plain pointer before ownership moves to m_gradients; the gradient itself
    // stays where it is in memory.
    auto* item = new GradientItem(gradient.get());
    m_gradients.push_back(std::move(gradient));
    {
        const QSignalBlocker block(m_pList);
        m_pList->addItem(item);
    }
    // The row is looked up only now, after the sorted insertion, and selecting it loads the
    // gradient into the bars.
    SelectRow(m_pList->row(item));
    UpdateDelete();
}

void C_GradientEditorDlg::RemoveItem(QListWidgetItem* item) {
    const C_GradientModel* gradient = GradientOf(item);
    // Otherwise the next Store would write the bars' stops into a deleted gradient.
    if (gradient == m_current)
        m_current = nullptr;
    // takeItem hands the item to the caller, who has to delete it. It goes before the gradient it
    // points at.
    delete m_pList->takeItem(m_pList->row(item));
    std::erase_if(m_gradients, [gradient](const auto& g) { return g.get() == gradient; });
}

bool C_GradientEditorDlg::AskName(UINT titleId, const std::string& initial, std::string& cp1252Name) {
    // Lives outside the loop, so after a clash the prompt opens again with the name just typed.
    std::string text = Cp1252ToUtf8(initial);
    for (;;) {
        C_NamePromptDlg prompt(this);
        prompt.Setup(static_cast<int>(titleId), text, GRADIENT_NAME_MAX);
        if (prompt.DoModal() != IDOK)
            return false;
        prompt.GetName(text);
        cp1252Name = Utf8ToCp1252(text);
        // The limit counts bytes of code page 1252, so the name is cut after the conversion and
        // before the search, which then tests the name as it will be stored.
        if (cp1252Name.size() > static_cast<size_t>(GRADIENT_NAME_MAX))
            cp1252Name.resize(static_cast<size_t>(GRADIENT_NAME_MAX));
        if (FindName(cp1252Name) == nullptr)
            return true;
        AfxMessageBox(IDS_GRADIENT_NAME_TAKEN, MB_OK | MB_ICONEXCLAMATION);
    }
}

void C_GradientEditorDlg::Store() {
    // On a selection change the list has already moved on while the bars still hold the former
    // gradient's stops, so these go to m_current before it takes the new selection. If the
    // selection changed, Load must follow, or the next Store would write the old stops into the
    // new gradient.
    if (m_current) {
        colorBar->GetGradient(m_current->colorStops);
        opacityBar->GetGradient(m_current->opacityStops);
    }
    m_current = Selected();
}

void C_GradientEditorDlg::Load() {
    C_GradientModel* gradient = Selected();
    m_current = gradient;
    if (m_host)
        m_host->GetCurrentColors(foreColor, backColor);
    // Without a selection the bars keep their old stops, but m_current is null, so Store ignores
    // them and the updates below disable the fields.
    if (gradient) {
        colorBar->SetForeBackColors(foreColor, backColor);
        colorBar->SetGradient(gradient->colorStops);
        colorBar->SetNotifyParent(true);
        colorBar->SetNewStopColor(0, foreColor);
        opacityBar->SetForeBackColors(kWhite, kBlack);
        opacityBar->SetGradient(gradient->opacityStops);
        // Has to follow SetGradient, as it works on the stops just loaded; opacity is read from
        // each stop's own colour.
        opacityBar->SetAllOwnColor();
        opacityBar->SetNotifyParent(true);
        opacityBar->SetNewStopColor(2, kWhite);
        // SetGradient selects stop 0 in either bar. Clearing this one leaves a single selection
        // across both bars, the colour bar's.
        opacityBar->ClearSelection();
    }
    // Comes before UpdateColorControls, which replaces it when the selected stop has a colour of
    // its own.
    m_pSwatch->SetColor(foreColor);
    UpdateColorControls();
    UpdateOpacityControls();
    colorBar->Redraw();
    opacityBar->Redraw();
}

void C_GradientEditorDlg::UpdateColorControls() {
    const C_GradientStopArray& stops = colorBar->GetStops();
    const int stop = colorBar->GetSelectedStop();
    const int midpoint = colorBar->GetSelectedMidpoint();
    if (m_current && stop >= 0 && stop < stops.GetCount()) {
        m_pColorLocation->setEnabled(true);
        SetWindowInt(m_pColorLocation, stops.stops[stop].position);
        // Stops of kind 0 and 1 follow the foreground and background colours, so the swatch keeps
        // its last colour for them.
        if (stops.stops[stop].kind == 2)
            m_pSwatch->SetColor(stops.stops[stop].color);
        currentKind = stops.stops[stop].kind;
        for (C_GradientKindButton* b : m_pKinds)
            b->update();
    } else if (m_current && midpoint >= 0 && midpoint < stops.GetCount()) {
        m_pColorLocation->setEnabled(true);
        SetWindowInt(m_pColorLocation, stops.stops[midpoint].midpoint);
    } else {
        // The field keeps its old number and is only disabled.
        m_pColorLocation->setEnabled(false);
    }
}

void C_GradientEditorDlg::UpdateOpacityControls() {
    // Showing a value is no edit of the stop.
    const bool wasUpdating = m_updating;
    // OnOpacity returns while this is set. Percent has 101 steps for 256 byte values, so writing
    // the shown number back could change the stop's grey.
    m_updating = true;
    const C_GradientStopArray& stops = opacityBar->GetStops();
    const int stop = opacityBar->GetSelectedStop();
    const int midpoint = opacityBar->GetSelectedMidpoint();
    const bool hasStop = m_current && stop >= 0 && stop < stops.GetCount();
    const bool hasMidpoint = m_current && !hasStop && midpoint >= 0 && midpoint < stops.GetCount();
    m_pOpacityLocation->setEnabled(hasStop || hasMidpoint);
    m_pOpacity->setEnabled(hasStop);
    m_pOpacitySpin->setEnabled(hasStop);
    if (hasStop) {
        SetWindowInt(m_pOpacityLocation, stops.stops[stop].position);
        // Opacity stops are grey, so red stands for all three channels.
        const int opacity = ByteToPercent(GetRValue(stops.stops[stop].color));
        SetWindowInt(m_pOpacity, opacity);
        m_pOpacitySpin->SetPos(opacity);
    } else if (hasMidpoint) {
        SetWindowInt(m_pOpacityLocation, stops.stops[midpoint].midpoint);
    }
    // Puts the former value back instead of false, so a caller that had raised the flag keeps it
    // raised.
    m_updating = wasUpdating;
}

void C_GradientEditorDlg::UpdateDelete() {
    // The last gradient cannot be deleted; OnDelete tests the same condition.
    m_pDelete->setEnabled(m_pList->count() > 1);
}

void C_GradientEditorDlg::OnNew() {
    std::string name;
    if (!AskName(IDS_NEW_GRADIENT, "", name))
        return;
    // Runs after the prompt, so a cancelled one changes nothing.
    Store();
    try {
        auto gradient = std::make_unique<C_GradientModel>();
        SetGradientName(*gradient, name);
        gradient->colorStops.Reset();
        gradient->opacityStops.Reset();
        // The default stops become white ones of their own colour, so a new gradient starts fully
        // opaque.
        for (int i = 0; i < gradient->opacityStops.count; ++i) {
            gradient->opacityStops.kinds[i] = 2;
            gradient->opacityStops.colors[i] = kWhite;
        }
        gradient->storeIndex = -1;
        // The edits were saved above; with null here the selection change in AddGradient stores
        // nothing more.
        m_current = nullptr;
        AddGradient(std::move(gradient));
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    }
}

void C_GradientEditorDlg::OnClone() {
    const C_GradientModel* source = Selected();
    if (source == nullptr)
        return;
    // Brings the bars' latest edits into the source before it is copied.
    Store();
    std::string name;
    if (!AskName(IDS_CLONE_GRADIENT, source->name, name))
        return;
    try {
        auto copy = std::make_unique<C_GradientModel>();
        copy->CopyFrom(*source);
        // The clone carries the source's index, unlike a new or an opened gradient, which gets -1.
        copy->storeIndex = source->storeIndex;
        SetGradientName(*copy, name);
        m_current = nullptr;
        AddGradient(std::move(copy));
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    }
}

void C_GradientEditorDlg::OnRename() {
    C_GradientModel* gradient = Selected();
    if (gradient == nullptr)
        return;
    std::string name;
    if (!AskName(IDS_RENAME_GRADIENT, gradient->name, name))
        return;
    // Load at the end refills the bars from the gradient, so unsaved edits would be lost without
    // this.
    Store();
    SetGradientName(*gradient, name);
    // Out and in again, so that it moves to its sorted place.
    QListWidgetItem* item = m_pList->currentItem();
    {
        const QSignalBlocker block(m_pList);
        // Only the list item is replaced; the gradient stays in m_gradients, and the new item
        // points at the same object.
        delete m_pList->takeItem(m_pList->row(item));
        auto* renamed = new GradientItem(gradient);
        m_pList->addItem(renamed);
        m_pList->setCurrentItem(renamed);
    }
    // The signals were blocked, so the bars and m_current are brought up to date by hand.
    Load();
}

void C_GradientEditorDlg::OnDelete() {
    if (m_pList->count() < 2 || Selected() == nullptr)
        return;
    // Read before the removal, because the next gradient then moves up into this row. Of five
    // rows, deleting row 2 selects row 2 again and deleting row 4 selects row 3.
    const int row = m_pList->currentRow();
    {
        const QSignalBlocker block(m_pList);
        RemoveItem(m_pList->currentItem());
        m_current = nullptr;
    }
    // The list may have made this row current already while its signals were blocked; SelectRow
    // loads it in that case too.
    SelectRow(row < m_pList->count() ? row : m_pList->count() - 1);
    UpdateDelete();
}

void C_GradientEditorDlg::OnOpen() {
    std::string path = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_GRADIENT_FILE, "");
    // String 2362 is the open prompt's title.
    if (!PromptFileName(true, path, IDS_TITLE_OPEN_GRADIENT, IDS_GRADIENT_FILE_EXT, IDS_GRADIENT_FILE_FILTER,
                        this, path, false))
        return;
    Store();
    std::unique_ptr<C_GradientModel> gradient;
    try {
        gradient = std::make_unique<C_GradientModel>();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reads into an object that is not in the list yet, so a failed read leaves the list
    // unchanged.
    const int result = LoadGradientFile(path, *gradient);
    if (result != kPaintFileOk) {
        AfxMessageBox(result == kPaintFileOpenError ? IDS_ERROR_OPENING : IDS_ERROR_READING,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (FindName(gradient->name) != nullptr) {
        AfxMessageBox(IDS_GRADIENT_NAME_TAKEN, MB_OK | MB_ICONEXCLAMATION);
        std::string name;
        // Cancelling the name prompt drops the loaded gradient.
        if (!AskName(IDS_OPEN_GRADIENT_NAME, gradient->name, name))
            return;
        SetGradientName(*gradient, name);
    }
    gradient->storeIndex = -1;
    m_current = nullptr;
    AddGradient(std::move(gradient));
    // The path is remembered only after a successful open; OnSave does the same after a successful
    // write.
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_GRADIENT_FILE, path);
}

void C_GradientEditorDlg::OnSave() {
    if (Selected() == nullptr)
        return;
    std::string path = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_GRADIENT_FILE, "");
    if (!PromptFileName(false, path, IDS_SAVE_GRADIENT, IDS_GRADIENT_FILE_EXT, IDS_GRADIENT_FILE_FILTER, this,
                        path, false))
        return;
    // The gradient is written from memory, so the bars' edits have to be in it first.
    Store();
    const C_GradientModel* gradient = Selected();
    if (gradient == nullptr)
        return;
    const int result = SaveGradientFile(path, *gradient);
    if (result != kPaintFileOk) {
        AfxMessageBox(result == kPaintFileCreateError ? IDS_ERROR_CREATING : IDS_ERROR_WRITING,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_GRADIENT_FILE, path);
}

void C_GradientEditorDlg::OnDefaults() {
    Store();
    {
        const QSignalBlocker block(m_pList);
        m_pList->clearSelection();
        m_pList->setCurrentItem(nullptr);
    }
    // Store has just set this to the selected gradient. It must be null, because a built-in may
    // overwrite that gradient below, and the Store inside SelectRow would then put the old stops
    // back.
    m_current = nullptr;
    C_GradientList builtin;
    const bool found = LoadBuiltinGradients(builtin);
    const C_GradientModel* defaultGradient = nullptr;
    {
        const QSignalBlocker block(m_pList);
        for (size_t k = 0; found && k < builtin.gradients.size(); ++k) {
            C_GradientModel* now = nullptr;
            // A gradient with a built-in's name is overwritten in place, a missing one is added,
            // and all others stay as they are.
            if (QListWidgetItem* item = FindName(builtin.gradients[k].name)) {
                now = GradientOf(item);
                // Kept across CopyFrom, so the overwritten gradient holds on to its place in the
                // host's list.
                const std::int32_t storeIndex = now->storeIndex;
                now->CopyFrom(builtin.gradients[k]);
                now->storeIndex = storeIndex;
                // The built-in name may differ in case from the one shown.
                item->setText(QString::fromStdString(Cp1252ToUtf8(now->name)));
            } else {
                auto copy = std::make_unique<C_GradientModel>();
                copy->CopyFrom(builtin.gradients[k]);
                copy->storeIndex = -1;
                now = copy.get();
                m_pList->addItem(new GradientItem(now));
                m_gradients.push_back(std::move(copy));
            }
            if (static_cast<int>(k) == builtin.defaultIndex)
                defaultGradient = now;
        }
    }
    // Without a default gradient the first row is selected, or none in an empty list.
    int select = m_pList->count() > 0 ? 0 : -1;
    for (int row = 0; row < m_pList->count(); ++row) {
        if (GradientOf(m_pList->item(row)) == defaultGradient)
            select = row;
    }
    SelectRow(select);
    UpdateDelete();
}

void C_GradientEditorDlg::OnKind(int kind, COLORREF color) {
    // Stops added later by a click under the strip get this kind and colour too, even when no stop
    // is selected now.
    colorBar->SetNewStopColor(kind, color);
    C_GradientStopArray& stops = colorBar->GetStops();
    const int stop = colorBar->GetSelectedStop();
    if (m_current && stop >= 0 && stop < stops.GetCount()) {
        stops.stops[stop].kind = kind;
        stops.stops[stop].color = color;
        // Redraw posts no message, so this change does not come back through OnBarChanged.
        colorBar->Redraw();
    }
    currentKind = kind;
    for (C_GradientKindButton* b : m_pKinds)
        b->update();
}

void C_GradientEditorDlg::OnColorLocation() {
    C_GradientStopArray& stops = colorBar->GetStops();
    const int value = std::clamp(GetWindowInt(m_pColorLocation), 0, 100);
    const int stop = colorBar->GetSelectedStop();
    const int midpoint = colorBar->GetSelectedMidpoint();
    if (stop >= 0 && stop < stops.GetCount()) {
        stops.stops[stop].position = static_cast<BYTE>(value);
        // The typed position may pass a neighbour; the sort keeps the same stop selected.
        colorBar->SortKeepingSelection();
    } else if (midpoint >= 0 && midpoint < stops.GetCount()) {
        stops.stops[midpoint].midpoint = static_cast<BYTE>(value);
    } else {
        return;
    }
    colorBar->Redraw();
}

void C_GradientEditorDlg::OnOpacityLocation() {
    C_GradientStopArray& stops = opacityBar->GetStops();
    const int value = std::clamp(GetWindowInt(m_pOpacityLocation), 0, 100);
    const int stop = opacityBar->GetSelectedStop();
    const int midpoint = opacityBar->GetSelectedMidpoint();
    if (stop >= 0 && stop < stops.GetCount()) {
        stops.stops[stop].position = static_cast<BYTE>(value);
        // As in the colour bar, a changed position can alter the order of the stops, while a
        // midpoint, being relative to its neighbours, cannot.
        opacityBar->SortKeepingSelection();
    } else if (midpoint >= 0 && midpoint < stops.GetCount()) {
        stops.stops[midpoint].midpoint = static_cast<BYTE>(value);
    } else {
        return;
    }
    opacityBar->Redraw();
}

void C_GradientEditorDlg::OnOpacity() {
    if (m_updating)
        return;
    C_GradientStopArray& stops = opacityBar->GetStops();
    const int stop = opacityBar->GetSelectedStop();
    if (stop < 0 || stop >= stops.GetCount())
        return;
    const int v = PercentToByte(std::clamp(GetWindowInt(m_pOpacity), 0, 100));
    // Repeats the byte in all three channels: 0x80 becomes 0x808080.
    stops.stops[stop].color = static_cast<COLORREF>(v) * 0x010101;
    opacityBar->Redraw();
}

void C_GradientEditorDlg::OnBarChanged(int id) {
    // The id names the bar that changed. The other one loses its selection, so the fields refer to
    // one bar at a time. Neither call below posts a message, so the bars cannot keep answering
    // each other.
    C_GradientBarCtrl* other = id == IDC_GRADIENT_COLOR_BAR ? opacityBar : colorBar;
    other->ClearSelection();
    other->Redraw();
    UpdateColorControls();
    UpdateOpacityControls();
}

void C_GradientEditorDlg::mousePressEvent(QMouseEvent* event) {
    // A left press that reaches the dialog itself drops both selections, which disables the
    // location and opacity fields.
    if (event->button() == Qt::LeftButton) {
        colorBar->ClearSelection();
        opacityBar->ClearSelection();
        colorBar->Redraw();
        opacityBar->Redraw();
        UpdateColorControls();
        UpdateOpacityControls();
    }
    CDialog::mousePressEvent(event);
}

void C_GradientEditorDlg::OnOK() {
    Store();
    try {
        // Copies in row order, so the host gets the gradients sorted by name, and the selected
        // index counts in that same order.
        std::vector<C_GradientModel> list(static_cast<size_t>(m_pList->count()));
        for (int row = 0; row < m_pList->count(); ++row)
            list[static_cast<size_t>(row)].CopyFrom(*GradientOf(m_pList->item(row)));
        const int selected = Selected() ? m_pList->currentRow() : 0;
        if (m_host)
            m_host->SetGradients(styleSide, list.data(), static_cast<int>(list.size()), selected);
    } catch (const std::bad_alloc&) {
        // The dialog stays open with the edits intact, so the user can try again.
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // From here on nothing may be stored: the gradients are about to go, and the blocked signals
    // keep clear() from running Store and Load.
    m_current = nullptr;
    {
        const QSignalBlocker block(m_pList);
        m_pList->clear();
    }
    // Follows the list, whose items point at these gradients.
    m_gradients.clear();
    EndDialog(IDOK);
}

void C_GradientEditorDlg::OnCancel() {
    // There is no Store on this path: the copies are dropped and the host is not called.
    m_current = nullptr;
    {
        const QSignalBlocker block(m_pList);
        m_pList->clear();
    }
    m_gradients.clear();
    CDialog::OnCancel();
}
