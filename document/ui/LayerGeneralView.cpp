/*
 * Shows and edits the active layer's name, undraw method, display duration and transparency flag.
 * Refresh copies the layer's values into the controls; each control's handler looks up the active
 * image again and writes its one value straight back. The handlers hang on signals that only user
 * input raises, so filling the controls doesn't write to the layer. The duration is stored on a
 * spin step or when its edit loses the focus, not on each keystroke.
 */
#include "document/ui/LayerGeneralView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "document/ui/LayerPagesSupport.h"
#include "document/ui/LayerTreeView.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kPreserveBit = kLayerFlagPreserveTransparency;

// A blank is a space here, as the title's trimming sees it.
std::string TrimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Empty or all-space text has no first character to keep and gives an empty name.
    if (first == std::string::npos)
        return {};
    // For "  a b " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters
    // remain: "a b". Inner spaces stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

C_LayerGeneralView::C_LayerGeneralView(QWidget* parent) : CView(parent) {
    SetDlgCtrlID(this, static_cast<int>(IDD));
    m_pTitle = new QLineEdit(this);
    SetDlgCtrlID(m_pTitle, IDC_GENERAL_TITLE);
    auto* titleLabel = new QLabel(QStringLiteral("Title:"), this);
    titleLabel->setBuddy(m_pTitle);

    auto* group = new QGroupBox(QStringLiteral("Animation"), this);
    m_pUndraw = new QComboBox(group);
    SetDlgCtrlID(m_pUndraw, IDC_UNDRAW_METHOD);
    // The item order is part of the data: the index is passed to the layer as the undraw method
    // and set from it in Refresh, so items can't be reordered or inserted freely.
    m_pUndraw->addItems({QStringLiteral("Undefined"), QStringLiteral("Leave"),
                         QStringLiteral("Restore Bkgnd"), QStringLiteral("Restore Previous")});
    auto* undrawLabel = new QLabel(QStringLiteral("Undraw method:"), group);
    undrawLabel->setBuddy(m_pUndraw);

    // The edit and its spin-slider share a box of their own: the spin-slider
    // finds its buddy and sends its steps there.
    auto* box = new QWidget(group);
    box->setFixedSize(90, 30);
    m_pDuration = new C_IntEdit(box);
    SetDlgCtrlID(m_pDuration, IDC_DISPLAY_DURATION);
    m_pDuration->setGeometry(0, 2, 90, 24);
    m_pSlider = new C_SpinSliderCtrl(box);
    // The spin-slider lies over the right end of the edit: 74 + 16 = 90, the edit's full width.
    m_pSlider->setGeometry(74, 0, 16, 28);
    m_pSlider->Attach(box, IDC_DURATION_SLIDER);
    // A step is applied first and the duration stored after it, because OnDurationChanged reads
    // the number from the edit. Other notifications are answered with 1 and change nothing.
    SetMessageHandler(box, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm == nullptr || nm->hdr.code != UDN_DELTAPOS)
            return 1;
        OnSpinSliderDeltaPos(nm, true);
        OnDurationChanged(GetSpinBuddyId(nm));
        return 0;
    });
    m_pDuration->installEventFilter(this);
    auto* durationLabel = new QLabel(QStringLiteral("Display duration:"), group);
    durationLabel->setBuddy(m_pDuration);
    auto* unit = new QLabel(QStringLiteral("1/100 sec."), group);

    auto* grid = new QGridLayout(group);
    grid->addWidget(undrawLabel, 0, 0);
    grid->addWidget(m_pUndraw, 0, 1, 1, 2);
    grid->addWidget(durationLabel, 1, 0);
    grid->addWidget(box, 1, 1);
    grid->addWidget(unit, 1, 2);

    m_pPreserve = new QCheckBox(QStringLiteral("Preserve transparency"), this);
    SetDlgCtrlID(m_pPreserve, IDC_GENERAL_PRESERVE);

    auto* title = new QHBoxLayout;
    title->addWidget(titleLabel);
    title->addWidget(m_pTitle, 1);
    // Keeps the layout clear of the edge that OnDraw paints around the page.
    setContentsMargins(layerpages::kClientEdge, layerpages::kClientEdge, layerpages::kClientEdge,
                       layerpages::kClientEdge);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(group);
    layout->addWidget(m_pPreserve);
    layout->addStretch(1);

    m_pTitle->installEventFilter(this);
    // textEdited, unlike textChanged, is not raised by setText, so Refresh can fill in the title
    // without renaming the layer. The activated and clicked signals below are likewise limited to
    // user actions.
    QObject::connect(m_pTitle, &QLineEdit::textEdited, this, [this] { OnTitleChanged(); });
    QObject::connect(m_pUndraw, &QComboBox::activated, this, [this](int index) { OnUndrawChanged(index); });
    QObject::connect(m_pPreserve, &QCheckBox::clicked, this, [this] { OnPreserve(); });
}

C_LayerGeneralView::~C_LayerGeneralView() = default;

// Handles the title gaining the focus and the duration losing it; other events go to the base
// class unchanged.
bool C_LayerGeneralView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTitle && event->type() == QEvent::FocusIn) {
        // After the edit's own handling, which selects everything on Tab.
        static_cast<QObject*>(m_pTitle)->event(event);
        OnTitleFocus();
        // The edit has already had the event through the direct call, so it is stopped here to
        // avoid handling it twice.
        return true;
    }
    // Stores a typed duration on leaving the edit, then lets the event go on to the edit as usual.
    if (watched == m_pDuration && event->type() == QEvent::FocusOut)
        OnDurationChanged(IDC_DISPLAY_DURATION);
    return CView::eventFilter(watched, event);
}

// The initial values are what the page shows without an active layer: empty title, first undraw
// method, duration 0, box unchecked.
void C_LayerGeneralView::Refresh() {
    std::string name;
    int method = 0;
    int duration = 0;
    bool preserve = false;
    C_LayeredImage* image = layerpages::ActiveImage();
    if (C_LayerProps* props = image ? image->GetActiveLayerProps() : nullptr) {
        name = props->m_name;
        method = image->GetActiveLayerUndrawMethod();
        duration = image->GetActiveLayerDisplayDuration();
        preserve = (image->GetActiveLayerFlags() & kPreserveBit) != 0;
    }
    m_pTitle->setText(QString::fromStdString(name));
    // setText leaves the caret at the end, so a long name would show its tail; this moves it back
    // to the start.
    OnTitleFocus();
    m_pUndraw->setCurrentIndex(method);
    m_pSlider->SetRange(0, kMaxDuration, true);
    m_pSlider->SetPos(duration);
    m_pDuration->setText(QString::number(duration));
    m_pPreserve->setChecked(preserve);
}

// Runs on each edit of the title. Only the stored name is trimmed, not the text in the edit: "Sky
// " is stored as "Sky" while the space stays, so the user can go on to type "Sky 2".
void C_LayerGeneralView::OnTitleChanged() {
    C_LayeredImage* image = layerpages::ActiveImage();
    C_LayerProps* props = image ? image->GetActiveLayerProps() : nullptr;
    if (props == nullptr)
        return;
    props->m_name = TrimSpaces(m_pTitle->text().toStdString());
    // The list and the frame titles are updated after the name is stored, and the list may be
    // absent.
    if (C_LayerTreeView* list = layerpages::PaletteLayerList(this))
        list->update();
    image->UpdateFrameTitles();
}

void C_LayerGeneralView::OnTitleFocus() {
    // No selection; the caret where the text shows from its start.
    m_pTitle->deselect();
    m_pTitle->setCursorPosition(0);
}

void C_LayerGeneralView::OnUndrawChanged(int index) {
    if (C_LayeredImage* image = layerpages::ActiveImage())
        image->SetActiveLayerUndrawMethod(index);
}

void C_LayerGeneralView::OnDurationChanged(int controlId) {
    // The spin handler passes on the id of whichever edit the step belonged to; only the duration
    // edit is stored.
    if (controlId != IDC_DISPLAY_DURATION)
        return;
    if (C_LayeredImage* image = layerpages::ActiveImage())
        image->SetActiveLayerDisplayDuration(GetWindowInt(m_pDuration));
}

void C_LayerGeneralView::OnPreserve() {
    C_LayeredImage* image = layerpages::ActiveImage();
    if (image == nullptr || image->GetActiveLayerProps() == nullptr)
        return;
    // Flips the bit from the layer's own flag rather than copying the check box. The two agree as
    // long as Refresh has run since the flag was last changed elsewhere.
    image->SetActiveLayerFlagBits(kPreserveBit, (image->GetActiveLayerFlags() & kPreserveBit) ? FALSE : TRUE);
}

void C_LayerGeneralView::OnDraw(CDC* dc) {
    layerpages::DrawClientEdge(this, dc);
}
