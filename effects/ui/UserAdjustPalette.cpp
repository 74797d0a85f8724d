#include "effects/ui/UserAdjustPalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

namespace {

constexpr UINT kStrSelectFirst = 2147;  // "First you must select an operation from the list"
constexpr UINT kStrAskDelete = 2085;    // "Do you really want to delete the selected user defined operation?"
constexpr UINT kStrNoMemory = 42001;

class PreviewBox : public QWidget {
public:
    PreviewBox(QWidget* parent, std::function<void(CDC&)> paint)
        : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override { PaintThroughDC(this, true, m_paint); }

private:
    std::function<void(CDC&)> m_paint;
};

QPushButton* AddButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(button, id);
    button->setAutoDefault(false);
    // Close (IDOK) is wired by the dialog base.
    if (id != IDOK)
        QObject::connect(button, &QPushButton::clicked, button,
                         [button] { SendCommandToParent(button, BN_CLICKED); });
    return button;
}

QLabel* AddLabel(QWidget* parent, int id, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (id != 0)
        SetDlgCtrlID(label, id);
    return label;
}

}  // namespace

// EN_KILLFOCUS of the value edits.
class C_UserAdjustPalette::FocusWatcher : public QObject {
public:
    explicit FocusWatcher(C_UserAdjustPalette* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && !m_dialog->m_bClosing)
            m_dialog->OnValueEdited(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    C_UserAdjustPalette* m_dialog;
};

C_UserAdjustPalette::C_UserAdjustPalette(C_AdjustPaletteFrame* host, int kind, UINT title, int help,
                                         QWidget* parent)
    : CDialog(kTemplateId, parent), m_pHost(host), m_nKind(kind), m_nHelp(help) {
    setWindowTitle(QString::fromStdString(LoadStr(title)));
    m_pWatcher = new FocusWatcher(this);

    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, kList);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* selectLabel = AddLabel(this, 0, "&Select:");
    selectLabel->setBuddy(m_pList);
    m_pAutoRevert = new QCheckBox(QStringLiteral("&Revert before Apply"), this);
    SetDlgCtrlID(m_pAutoRevert, kAutoRevert);
    m_pPreview = new PreviewBox(this, [this](CDC& dc) { DrawPreview(dc); });
    SetDlgCtrlID(m_pPreview, kPreview);
    m_pPreview->setFixedSize(120, 120);

    auto* params = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        m_pParamLabel[i] = AddLabel(this, kParamLabel[i], "");
        const SpinEditField field = AddSpinEdit(this, kParamEdit[i], kParamSpin[i], [this, i] {
            if (!m_bClosing)
                OnValueEdited(m_pParamEdit[i]);
        });
        m_pParamBox[i] = field.box;
        m_pParamEdit[i] = field.edit;
        m_pParamSpin[i] = field.spin;
        m_pParamEdit[i]->installEventFilter(m_pWatcher);
        m_pParamLabel[i]->setBuddy(field.edit);
        params->addWidget(m_pParamLabel[i], i, 0);
        params->addWidget(field.box, i, 1);
    }

    m_pBlendLabel = AddLabel(this, kBlendLabel, "Blending mode:");
    m_pBlend = new QComboBox(this);
    SetDlgCtrlID(m_pBlend, kBlend);
    m_pOpacityLabel = AddLabel(this, kOpacityLabel, "Opacity:");
    m_pDissolveLabel = AddLabel(this, kDissolveLabel, "Dissolve %");
    const SpinEditField opacity = AddSpinEdit(this, kOpacity, kOpacitySpin, [this] {
        if (!m_bClosing)
            OnValueEdited(m_pOpacity);
    });
    m_pOpacityBox = opacity.box;
    m_pOpacity = opacity.edit;
    m_pOpacitySpin = opacity.spin;
    const SpinEditField dissolve = AddSpinEdit(this, kDissolve, kDissolveSpin, [this] {
        if (!m_bClosing)
            OnValueEdited(m_pDissolve);
    });
    m_pDissolveBox = dissolve.box;
    m_pDissolve = dissolve.edit;
    m_pDissolveSpin = dissolve.spin;
    for (QWidget* edit : {static_cast<QWidget*>(m_pOpacity), static_cast<QWidget*>(m_pDissolve)})
        edit->installEventFilter(m_pWatcher);
    auto* blending = new QGridLayout;
    blending->addWidget(m_pBlendLabel, 0, 0);
    blending->addWidget(m_pBlend, 0, 1);
    blending->addWidget(m_pOpacityLabel, 1, 0);
    blending->addWidget(m_pOpacityBox, 1, 1);
    blending->addWidget(m_pDissolveLabel, 2, 0);
    blending->addWidget(m_pDissolveBox, 2, 1);

    auto* edits = new QHBoxLayout;
    edits->addWidget(AddButton(this, kNew, "New"));
    edits->addWidget(AddButton(this, kEdit, "Edit"));
    edits->addWidget(AddButton(this, kDelete, "Delete"));

    auto* left = new QVBoxLayout;
    left->addWidget(selectLabel);
    left->addWidget(m_pList, 1);
    left->addLayout(edits);
    left->addWidget(m_pAutoRevert);
    left->addLayout(params);

    auto* close = AddButton(this, kClose, "Close");
    close->setDefault(true);
    auto* right = new QVBoxLayout;
    right->addWidget(AddLabel(this, 0, "Preview:"));
    right->addWidget(m_pPreview);
    right->addWidget(close);
    right->addWidget(AddButton(this, kApply, "Apply"));
    right->addWidget(AddButton(this, kRevert, "Revert"));
    right->addWidget(AddButton(this, kHelp, "Help"));
    right->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(blending);

    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bClosing)
            RefreshPreview();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { Apply(); });
    connect(m_pAutoRevert, &QCheckBox::toggled, this, [this](bool on) {
        m_bRevertBeforeApply = on;
        if (!m_bClosing)
            RefreshPreview();
    });
    connect(m_pBlend, qOverload<int>(&QComboBox::activated), this, [this] { OnBlendChange(); });
    OnCommand(kApply, BN_CLICKED, [this] { Apply(); });
    OnCommand(kRevert, BN_CLICKED, [this] { Revert(); });
    OnCommand(kNew, BN_CLICKED, [this] { OnNew(); });
    OnCommand(kEdit, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(kDelete, BN_CLICKED, [this] { OnDelete(); });
    OnCommand(kHelp, BN_CLICKED, [this] { ShowHelpContext(m_nHelp); });
}

C_UserAdjustPalette::~C_UserAdjustPalette() = default;

void C_UserAdjustPalette::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                            C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                            C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                            int useMask) {
    m_ctx = C_EffectPreviewContext{};
    m_ctx.hasSelection = hasSelection;
    m_ctx.view = view;
    m_ctx.source = source;
    m_ctx.work = work;
    m_ctx.mask = useMask != 0 ? mask : nullptr;
    m_ctx.thumb = thumb;
    m_ctx.thumbOriginal = thumbOriginal;
    m_ctx.thumbResult = thumbResult;
    m_ctx.thumbMask = useMask != 0 ? thumbMask : nullptr;
    m_ctx.drawMask = thumbMask;
    m_bApplied = false;
    m_bClosing = false;
}

bool C_UserAdjustPalette::OnInitDialog() {
    m_bClosing = false;
    return CDialog::OnInitDialog();
}

int C_UserAdjustPalette::GetSelectedLine() const {
    const int row = m_pList->currentRow();
    if (row < 0 || m_pList->item(row) == nullptr || !m_pList->item(row)->isSelected())
        return -1;
    return row;
}

void C_UserAdjustPalette::FillList(const std::vector<std::string>& names, int selected) {
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    for (const std::string& name : names)
        m_pList->addItem(QString::fromStdString(name));
    SelectLine(selected);
}

void C_UserAdjustPalette::SelectLine(int line) {
    const QSignalBlocker block(m_pList);
    if (line < 0 || line >= m_pList->count()) {
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
        return;
    }
    m_pList->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
}

void C_UserAdjustPalette::AppendLine(const std::string& name) {
    m_pList->addItem(QString::fromStdString(name));
    SelectLine(m_pList->count() - 1);
    RefreshPreview();
}

void C_UserAdjustPalette::RenameLine(int line, const std::string& name) {
    {
        const QSignalBlocker block(m_pList);
        m_pList->insertItem(line, QString::fromStdString(name));
        delete m_pList->takeItem(line + 1);
    }
    SelectLine(line);
    RefreshPreview();
}

int C_UserAdjustPalette::LineToDelete() {
    const int line = GetSelectedLine();
    if (line < 0) {
        ShowSelectFirst();
        return -1;
    }
    return AfxMessageBox(kStrAskDelete, MB_YESNO | MB_ICONQUESTION) == IDYES ? line : -1;
}

void C_UserAdjustPalette::RemoveLine(int line) {
    const QSignalBlocker block(m_pList);
    delete m_pList->takeItem(line);
    SelectLine(-1);
}

void C_UserAdjustPalette::ShowSelectFirst() {
    AfxMessageBox(kStrSelectFirst, MB_ICONWARNING);
}

void C_UserAdjustPalette::ShowParamRow(int row, bool show) {
    m_pParamLabel[row]->setVisible(show);
    m_pParamBox[row]->setVisible(show);
}

void C_UserAdjustPalette::RedrawView() {
    if (m_ctx.view == nullptr)
        return;
    if (m_ctx.hasSelection != 0)
        m_ctx.view->RedrawSelection(RebuildOutlineOnRedraw());
    else
        m_ctx.view->RefreshActiveLayer();
}

void C_UserAdjustPalette::Apply() {
    if (GetSelectedLine() < 0) {
        ShowSelectFirst();
        return;
    }
    if (m_ctx.source == nullptr || m_ctx.thumb == nullptr)
        return;
    if (m_bRevertBeforeApply)
        Revert();
    m_bApplied = true;
    // The preview becomes the base of the next preview.
    m_ctx.thumbResult->CopyBits(*m_ctx.thumb);
    if (!RunOnSource())
        return;
    RedrawView();
    OnSourceChanged();
    RefreshPreview();
}

void C_UserAdjustPalette::Revert() {
    if (!m_bApplied)
        return;
    m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
    m_ctx.thumbResult->CopyBits(*m_ctx.thumbOriginal);
    RefreshPreview();
    m_ctx.source->CopyBits(*m_ctx.work);
    RedrawView();
    OnSourceChanged();
    m_bApplied = false;
}

void C_UserAdjustPalette::FailForMemory() {
    AfxMessageBox(kStrNoMemory);
    OnCancel();
}

void C_UserAdjustPalette::CloseDialog() {
    m_bClosing = true;
    SaveList();
    if (m_pHost != nullptr)
        m_pHost->SetColorPickListener(nullptr);
    // Ending saves the placement.
    EndDialog(IDOK);
    if (auto* session = dynamic_cast<C_EffectSessionAccess*>(m_ctx.view))
        session->EndAdjustmentPreview(m_nKind, m_bApplied ? TRUE : FALSE);
}

void C_UserAdjustPalette::OnOK() {
    if (m_bClosing || !isVisible())
        return;
    CloseDialog();
}

void C_UserAdjustPalette::OnCancel() {
    if (m_bClosing || !isVisible())
        return;
    m_bClosing = true;
    Revert();
    CloseDialog();
}

void C_UserAdjustPalette::DrawPreview(CDC& dc) {
    const C_Image* thumb = m_ctx.thumb;
    if (thumb == nullptr)
        return;
    if (m_ctx.drawMask == nullptr || !m_display.Copy(thumb)) {
        thumb->DrawInWindow(m_pPreview, &dc);
        return;
    }
    // Painted into a copy: in the thumbnail itself partly selected pixels
    // would blend again at every repaint.
    if (m_ctx.view != nullptr)
        m_display.SetBackgroundColor(m_ctx.view->GetEffectBackgroundColor());
    m_display.FillRectMasked(0, m_ctx.drawMask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    m_display.DrawInWindow(m_pPreview, &dc);
}
