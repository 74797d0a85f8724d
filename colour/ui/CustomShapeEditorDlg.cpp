/*
 * Edits a private copy of a set of selection shapes and gives the result back only when the dialog
 * is accepted. SetShapes fills m_shapes before the dialog opens, OnInitDialog makes one list item
 * per shape, and from then on the list and m_shapes change together, tied by the raw pointer in
 * each item. Handlers find their target through Selected and change that shape in place; shapes
 * that are made, cloned, renamed or read from a file enter through AddShape. OnOK moves the shapes
 * out in list order for TakeShapes, and OnCancel drops them.
 */
#include "colour/ui/CustomShapeEditorDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>
#include <new>

#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NamePromptDlg.h"
#include "common/ui/ShellDialogs.h"
#include "objects/BezierPath.h"
#include "objects/SelectionShapeFile.h"
#include "platform/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/EffectsIds.h"

namespace {

// One less than the size of m_name, which leaves a byte for the closing zero. The prompt's limit
// and the cut in AskName both use it.
constexpr int kMaxNameLength = C_SelectionShape::kNameSize - 1;
constexpr char kPathFileKey[] = "PathFileName";
constexpr char kShapeFileKey[] = "ShapeIOFileName";
constexpr int kPadSize = 180;

// Items sort by name whatever the case, as the shapes' list always has.
class ShapeItem : public QListWidgetItem {
public:
    // The text is a converted copy of the code page 1252 name, so a later change of m_name does
    // not reach it; OnDefaults sets the text again for that reason.
    ShapeItem(const C_SelectionShape* shape)
        : QListWidgetItem(QString::fromStdString(Cp1252ToUtf8(shape->m_name))), m_shape(shape) {}
    // The sorted list uses this to place its items. "arrow" comes before "Box", which a comparison
    // of plain character codes would reverse.
    bool operator<(const QListWidgetItem& other) const override {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
    // The pointer is also the item's identity: Selected, RemoveItem, OnDefaults and OnOK match it
    // against m_shapes, whose order differs from that of the rows.
    const C_SelectionShape* m_shape;  // owned by the dialog
};

void SetName(C_SelectionShape& shape, const std::string& cp1252Name) {
    // strncpy writes no closing zero when the name fills the limit, so the array is cleared first
    // and its last byte stays zero. This also wipes the tail of a longer earlier name.
    std::memset(shape.m_name, 0, sizeof shape.m_name);
    std::strncpy(shape.m_name, cp1252Name.c_str(), kMaxNameLength);
}

bool SameRef(const C_ShapeRef& a, const C_ShapeRef& b) {
    return a.node == b.node && a.sub == b.sub;
}

// Sets ref to the node; when the node is the pair's other reference, that one
// takes ref's old value, so a pair never names one node twice.
void SetPairRef(C_ShapeRef& ref, C_ShapeRef& other, const C_ShapeRef& node) {
    // With ref at node 0 and other at node 3 of the same sub-path, choosing node 3 for ref moves
    // other to node 0, so the two swap. Choosing node 0 again changes nothing.
    if (SameRef(node, other)) {
        other = ref;
    }
    ref = node;
}

std::unique_ptr<C_SelectionShape> CopyOf(const C_SelectionShape& shape) {
    auto copy = std::make_unique<C_SelectionShape>();
    copy->CopyFrom(shape);
    return copy;
}

}  // namespace

C_CustomShapeEditorDlg::C_CustomShapeEditorDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Custom Shape Editor"));
    BuildControls();
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_SHAPE_PREVIEW || item == nullptr || item->pDC == nullptr)
            return FALSE;
        // With nothing selected no shape is drawn, but the message still counts as handled.
        if (C_SelectionShape* shape = Selected())
            shape->DrawPreview(m_pPad, item->pDC);
        return TRUE;
    });
    OnMessage(UM_PREVIEW_PAD_MOUSE, [this](WPARAM x, LPARAM y) -> LRESULT {
        // WPARAM is unsigned, so x goes through the signed LPARAM before it is narrowed; a
        // negative coordinate keeps its sign.
        OnPadClick(static_cast<int>(static_cast<LPARAM>(x)), static_cast<int>(y));
        return 0;
    });
}

C_CustomShapeEditorDlg::~C_CustomShapeEditorDlg() = default;

void C_CustomShapeEditorDlg::BuildControls() {
    // Makes a push button with its control id and ties its click to a member handler.
    auto button = [this](const char* text, int id, void (C_CustomShapeEditorDlg::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(b, id);
        // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter would then
        // press whichever of them has the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    auto radio = [this](const char* text, int id, QButtonGroup* group) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(r, id);
        group->addButton(r);
        return r;
    };

    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, IDC_SHAPE_LIST);
    // With sorting on, the list chooses the row of an added item itself. Code that needs an item's
    // row has to look for it and must not assume the end of the list.
    m_pList->setSortingEnabled(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fires for changes made by code as well as by the user. Steps that pass through a
    // half-changed list therefore block the list's signals and refresh the controls themselves
    // afterwards.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });

    auto* shapes = new QGridLayout;
    shapes->addWidget(new QLabel(QStringLiteral("Shapes"), this), 0, 0, 1, 2);
    shapes->addWidget(m_pList, 1, 0, 1, 2);
    shapes->addWidget(button("New", IDC_SHAPE_NEW, &C_CustomShapeEditorDlg::OnNew), 2, 0);
    shapes->addWidget(button("Clone", IDC_SHAPE_CLONE, &C_CustomShapeEditorDlg::OnClone), 2, 1);
    shapes->addWidget(button("Rename", IDC_SHAPE_RENAME, &C_CustomShapeEditorDlg::OnRename), 3, 0);
    m_pDelete = button("Delete", IDC_SHAPE_DELETE, &C_CustomShapeEditorDlg::OnDelete);
    shapes->addWidget(m_pDelete, 3, 1);
    shapes->addWidget(button("Open...", IDC_SHAPE_OPEN, &C_CustomShapeEditorDlg::OnOpen), 4, 0);
    shapes->addWidget(button("Save...", IDC_SHAPE_SAVE, &C_CustomShapeEditorDlg::OnSave), 4, 1);

    m_pPad = new C_EffectPreviewWnd(this);
    SetDlgCtrlID(m_pPad, IDC_SHAPE_PREVIEW);
    m_pPad->SetNoCapture(1);
    m_pPad->setFixedSize(kPadSize, kPadSize);

    // Radio buttons with the same parent exclude one another by default. The three groups let fill
    // rule, drag method and node choice each keep a checked button of their own.
    auto* fill = new QButtonGroup(this);
    m_pWinding = radio("&Winding", IDC_SHAPE_WINDING, fill);
    m_pAlternate = radio("&Alternate", IDC_SHAPE_ALTERNATE, fill);
    // clicked comes only from the user, not from setChecked, so ShowSettings can set these buttons
    // without writing back into the shape.
    connect(m_pWinding, &QRadioButton::clicked, this, [this] { OnFillRule(1); });
    connect(m_pAlternate, &QRadioButton::clicked, this, [this] { OnFillRule(0); });
    auto* drag = new QButtonGroup(this);
    m_pPoints = radio("&Points", IDC_SHAPE_POINTS, drag);
    m_pEdges = radio("Ed&ges", IDC_SHAPE_EDGES, drag);
    connect(m_pPoints, &QRadioButton::clicked, this, [this] { OnDragMethod(0); });
    connect(m_pEdges, &QRadioButton::clicked, this, [this] { OnDragMethod(1); });
    auto* nodes = new QButtonGroup(this);
    const char* nodeTexts[4] = {"Horizontal &Start", "Horizontal &End", "&Vertical Start", "Vertical En&d"};
    // The ids are counted up from IDC_SHAPE_HORZ_START, so the four node ids must be consecutive
    // and in the order of nodeTexts. OnPadClick relies on the same order.
    for (int k = 0; k < 4; ++k)
        m_pNodeRadios[k] = radio(nodeTexts[k], IDC_SHAPE_HORZ_START + k, nodes);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("Shape Settings"), this), 0, 0, 1, 3);
    settings->addWidget(m_pPad, 1, 0, 1, 3);
    settings->addWidget(new QLabel(QStringLiteral("Fill style:"), this), 2, 0);
    settings->addWidget(m_pWinding, 2, 1);
    settings->addWidget(m_pAlternate, 2, 2);
    settings->addWidget(new QLabel(QStringLiteral("Drag method:"), this), 3, 0);
    settings->addWidget(m_pPoints, 3, 1);
    settings->addWidget(m_pEdges, 3, 2);
    settings->addWidget(new QLabel(QStringLiteral("Click image to select:"), this), 4, 0, 1, 3);
    settings->addWidget(m_pNodeRadios[0], 5, 1);
    settings->addWidget(m_pNodeRadios[1], 5, 2);
    settings->addWidget(m_pNodeRadios[2], 6, 1);
    settings->addWidget(m_pNodeRadios[3], 6, 2);
    settings->addWidget(button("Defaults", IDC_SHAPE_DEFAULTS, &C_CustomShapeEditorDlg::OnDefaults), 7, 0);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(shapes);
    layout->addLayout(settings);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); }));
}

void C_CustomShapeEditorDlg::SetShapes(const std::vector<std::unique_ptr<C_SelectionShape>>& table,
                                       int current) {
    // The items point into m_shapes, so the list is emptied before the shapes are freed.
    m_pList->clear();
    m_shapes.clear();
    // Empty slots are left out, so m_shapes starts without null pointers and OnInitDialog can
    // build an item from each entry. The copies are separate objects, which keeps the caller's
    // table unchanged while the dialog edits.
    for (const auto& shape : table) {
        if (shape)
            m_shapes.push_back(CopyOf(*shape));
    }
    m_initialCurrent = current;
}

bool C_CustomShapeEditorDlg::TakeShapes(std::vector<std::unique_ptr<C_SelectionShape>>& shapes,
                                        int& current) {
    // The result can be taken once: the flag is cleared below, and a second call returns false and
    // leaves the caller's variables as they were.
    if (!m_hasResult)
        return false;
    shapes = std::move(m_result);
    current = m_resultCurrent;
    m_result.clear();
    m_hasResult = false;
    return true;
}

bool C_CustomShapeEditorDlg::OnInitDialog() {
    m_pNodeRadios[0]->setChecked(true);
    {
        // Filling the list sends no change signals; the settings are shown once, when the starting
        // shape has been chosen.
        const QSignalBlocker block(m_pList);
        for (const auto& shape : m_shapes)
            m_pList->addItem(new ShapeItem(shape.get()));
    }
    // The current shape by its place in the table, the last when past the end.
    const int count = static_cast<int>(m_shapes.size());
    if (count > 0) {
        const int index = m_initialCurrent >= 0 && m_initialCurrent < count ? m_initialCurrent : count - 1;
        const C_SelectionShape* current = m_shapes[static_cast<size_t>(index)].get();
        // The row has to be searched for, because the list is sorted and the table need not be.
        // With a table of "Star", "Arrow" and current index 0, the shape to select is in row 1.
        for (int row = 0; row < m_pList->count(); ++row) {
            if (static_cast<ShapeItem*>(m_pList->item(row))->m_shape == current)
                m_pList->setCurrentRow(row);
        }
    }
    // Called here as well as through the selection signal, since an empty list selects nothing and
    // sends none.
    ShowSettings();
    UpdateDelete();
    return true;
}

C_SelectionShape* C_CustomShapeEditorDlg::Selected() const {
    auto* item = static_cast<ShapeItem*>(m_pList->currentItem());
    // Qt keeps the current item and the selection apart. An item that is current but not selected
    // counts as no selection.
    if (item == nullptr || !item->isSelected())
        return nullptr;
    // The item holds a const pointer; looking it up in m_shapes gives the owned object that the
    // handlers may change.
    for (const auto& shape : m_shapes) {
        if (shape.get() == item->m_shape)
            return shape.get();
    }
    return nullptr;
}

void C_CustomShapeEditorDlg::AddShape(std::unique_ptr<C_SelectionShape> shape) {
    // The item is made before the move, while shape still holds the pointer. Moving the unique_ptr
    // does not move the shape itself, so the item's pointer stays valid.
    auto* item = new ShapeItem(shape.get());
    m_shapes.push_back(std::move(shape));
    m_pList->addItem(item);
    // Selects by item, not by row, because sorting may have placed it anywhere.
    m_pList->setCurrentItem(item);
    ShowSettings();
    UpdateDelete();
}

QListWidgetItem* C_CustomShapeEditorDlg::FindName(const std::string& cp1252Name) const {
    // The name is converted the same way as the items' text, so both sides of the comparison have
    // the same form.
    const QString name = QString::fromStdString(Cp1252ToUtf8(cp1252Name));
    for (int row = 0; row < m_pList->count(); ++row) {
        if (m_pList->item(row)->text().compare(name, Qt::CaseInsensitive) == 0)
            return m_pList->item(row);
    }
    return nullptr;
}

void C_CustomShapeEditorDlg::RemoveItem(QListWidgetItem* item) {
    // The pointer is read before the item is deleted, since it is needed afterwards to find the
    // shape in m_shapes. The caller's item and any pointer to its shape are invalid on return.
    const C_SelectionShape* shape = static_cast<ShapeItem*>(item)->m_shape;
    delete m_pList->takeItem(m_pList->row(item));
    for (auto it = m_shapes.begin(); it != m_shapes.end(); ++it) {
        if (it->get() == shape) {
            m_shapes.erase(it);
            break;
        }
    }
}

bool C_CustomShapeEditorDlg::AskName(UINT titleId, const std::string& initial, std::string& cp1252Name) {
    std::string text = Cp1252ToUtf8(initial);
    // text lives outside the loop, so after a refused name the prompt opens again with what the
    // user typed and not with the initial name.
    for (;;) {
        C_NamePromptDlg prompt(this);
        prompt.Setup(static_cast<int>(titleId), text, kMaxNameLength);
        if (prompt.DoModal() != IDOK)
            return false;
        prompt.GetName(text);
        cp1252Name = Utf8ToCp1252(text);
        // The cut comes before the search, so the name tested is the one SetName can store.
        // Otherwise two long names differing only past the limit would both pass and end up equal.
        if (cp1252Name.size() > static_cast<size_t>(kMaxNameLength))
            cp1252Name.resize(static_cast<size_t>(kMaxNameLength));
        if (FindName(cp1252Name) == nullptr)
            return true;
        AfxMessageBox(IDS_SHAPE_NAME_TAKEN, MB_OK | MB_ICONEXCLAMATION);
    }
}

void C_CustomShapeEditorDlg::ShowSettings() {
    // With no selection the radio buttons stay as they are and only the pad is repainted.
    if (const C_SelectionShape* shape = Selected()) {
        (shape->m_fillRule != 0 ? m_pWinding : m_pAlternate)->setChecked(true);
        (shape->m_fitMode != 0 ? m_pEdges : m_pPoints)->setChecked(true);
        const bool edges = shape->m_fitMode != 0;
        // Points mode uses a single start and end pair, so the first two buttons lose the word
        // "Horizontal" and the vertical pair is hidden.
        m_pNodeRadios[0]->setText(edges ? QStringLiteral("Horizontal &Start") : QStringLiteral("&Start"));
        m_pNodeRadios[1]->setText(edges ? QStringLiteral("Horizontal &End") : QStringLiteral("&End"));
        m_pNodeRadios[2]->setVisible(edges);
        m_pNodeRadios[3]->setVisible(edges);
    }
    m_pPad->update();
}

void C_CustomShapeEditorDlg::UpdateDelete() {
    // At least one shape has to stay in the list; OnDelete tests the same condition.
    m_pDelete->setEnabled(m_pList->count() >= 2 && Selected() != nullptr);
}

void C_CustomShapeEditorDlg::OnSelChange() {
    ShowSettings();
    UpdateDelete();
}

void C_CustomShapeEditorDlg::OnNew() {
    std::string path = ReadSettingStringNamed(IDS_SEC_SELECTIONS, kPathFileKey, "");
    if (!PromptFileName(true, path, IDS_OPEN_SHAPE_PATH_FILE, IDS_PATH_FILE_EXT, IDS_PATH_FILE_FILTER, this,
                        path, false))
        return;
    // The path is remembered even when the file then fails to load, unlike in OnOpen, which stores
    // it only after a successful read.
    WriteSettingStringNamed(IDS_SEC_SELECTIONS, kPathFileKey, path);
    auto shape = std::make_unique<C_SelectionShape>();
    if (!shape->m_outline->LoadFile(path, FALSE)) {
        AfxMessageBox(IDS_ERROR_READING, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RECT bounds{};
    shape->m_outline->GetBounds(&bounds);
    // Moves the outline so that its bounds begin at the origin: bounds with left 120 and top 40
    // are shifted by -120, -40.
    shape->m_outline->Offset(-bounds.left, -bounds.top);
    // Start: the first node of the first sub-path with nodes; end: the next
    // node at another place.
    bool haveStart = false;
    bool haveEnd = false;
    POINT startAt{};
    const int subs = shape->m_outline->GetSubPathCount();
    // Nodes lying on the start point are passed over, even across sub-paths. With nodes at (0,0),
    // (0,0), (50,0) in sub-path 0, the start is node 0 and the end is node 2. If no second
    // position exists, the shape is refused below.
    for (int sub = 0; sub < subs && !haveEnd; ++sub) {
        const C_BezierPath* path = shape->m_outline->GetSubPath(sub);
        for (int node = 0; path && node < path->GetNodeCount() && !haveEnd; ++node) {
            const POINT at{path->GetNodes()[node].x, path->GetNodes()[node].y};
            if (!haveStart) {
                shape->m_refA = {node, sub};
                startAt = at;
                haveStart = true;
            } else if (at.x != startAt.x || at.y != startAt.y) {
                shape->m_refB = {node, sub};
                haveEnd = true;
            }
        }
    }
    if (!haveEnd) {
        AfxMessageBox(IDS_SHAPE_NEEDS_TWO_POINTS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The edge references get starting values from the same two nodes, the vertical pair in
    // reverse, so the shape is usable in either drag method. Points mode is the one set.
    shape->m_horzStart = shape->m_refA;
    shape->m_horzEnd = shape->m_refB;
    shape->m_vertStart = shape->m_refB;
    shape->m_vertEnd = shape->m_refA;
    shape->m_fitMode = 0;
    std::string name;
    // On Cancel the new shape is freed with its unique_ptr and the list is untouched.
    if (!AskName(IDS_NEW_SHAPE, "", name))
        return;
    SetName(*shape, name);
    AddShape(std::move(shape));
}

void C_CustomShapeEditorDlg::OnClone() {
    const C_SelectionShape* shape = Selected();
    if (shape == nullptr)
        return;
    std::string name;
    if (!AskName(IDS_CLONE_SHAPE, shape->m_name, name))
        return;
    auto copy = CopyOf(*shape);
    // The copy carries the source's name, so it is renamed before AddShape builds the item text
    // from it.
    SetName(*copy, name);
    AddShape(std::move(copy));
}

void C_CustomShapeEditorDlg::OnRename() {
    C_SelectionShape* shape = Selected();
    if (shape == nullptr)
        return;
    std::string name;
    if (!AskName(IDS_RENAME_SHAPE, shape->m_name, name))
        return;
    // Out and in again, so that the list stays sorted.
    auto copy = CopyOf(*shape);
    // The copy is complete before RemoveItem frees the original; shape must not be used after
    // that.
    SetName(*copy, name);
    {
        // Taking the current item out makes another one current. Blocking the signal skips a
        // refresh for that passing state, and AddShape refreshes for the renamed shape.
        const QSignalBlocker block(m_pList);
        RemoveItem(m_pList->currentItem());
    }
    AddShape(std::move(copy));
}

void C_CustomShapeEditorDlg::OnDelete() {
    // Repeats the button's condition, so the list cannot become empty whatever way the handler is
    // reached.
    if (m_pList->count() < 2 || Selected() == nullptr)
        return;
    const int row = m_pList->currentRow();
    {
        const QSignalBlocker block(m_pList);
        RemoveItem(m_pList->currentItem());
        // The next shape moves up into the freed row and is selected. After deleting row 4 of
        // five, four rows remain and the selection falls back to row 3.
        m_pList->setCurrentRow(row < m_pList->count() ? row : m_pList->count() - 1);
    }
    // The signals were blocked above, so the refresh is made by hand.
    OnSelChange();
}

void C_CustomShapeEditorDlg::OnOpen() {
    std::string path = ReadSettingStringNamed(IDS_SEC_DRAW_OPTIONS, kShapeFileKey, "");
    if (!PromptFileName(true, path, IDS_OPEN_SHAPE_FILE, IDS_SHAPE_FILE_EXT, IDS_SHAPE_FILE_FILTER, this,
                        path, false))
        return;
    std::unique_ptr<C_SelectionShape> shape;
    // The return value is zero for success and otherwise the string id of the message to show.
    if (const UINT error = ReadSelectionShapeFile(path, shape)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteSettingStringNamed(IDS_SEC_DRAW_OPTIONS, kShapeFileKey, path);
    // A name read from a file can clash with one in the list. The user then has to give another,
    // and Cancel drops the shape that was read.
    if (FindName(shape->m_name) != nullptr) {
        AfxMessageBox(IDS_SHAPE_NAME_TAKEN, MB_OK | MB_ICONEXCLAMATION);
        std::string name;
        if (!AskName(IDS_OPEN_SHAPE_NAME, shape->m_name, name))
            return;
        SetName(*shape, name);
    }
    AddShape(std::move(shape));
}

void C_CustomShapeEditorDlg::OnSave() {
    const C_SelectionShape* shape = Selected();
    if (shape == nullptr)
        return;
    std::string path = ReadSettingStringNamed(IDS_SEC_DRAW_OPTIONS, kShapeFileKey, "");
    if (!PromptFileName(false, path, IDS_SAVE_SHAPE_FILE, IDS_SHAPE_FILE_EXT, IDS_SHAPE_FILE_FILTER, this,
                        path, false))
        return;
    if (const UINT error = WriteSelectionShapeFile(path, *shape)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteSettingStringNamed(IDS_SEC_DRAW_OPTIONS, kShapeFileKey, path);
}

void C_CustomShapeEditorDlg::OnFillRule(int rule) {
    if (C_SelectionShape* shape = Selected()) {
        shape->m_fillRule = rule;
        m_pPad->update();
    }
}

void C_CustomShapeEditorDlg::OnDragMethod(int method) {
    // Going back to the first node keeps a vertical button from staying checked after points mode
    // hides it.
    m_pNodeRadios[0]->setChecked(true);
    if (C_SelectionShape* shape = Selected()) {
        shape->m_fitMode = method;
        shape->m_fillRule = m_pWinding->isChecked() ? 1 : 0;
    }
    ShowSettings();
}

void C_CustomShapeEditorDlg::OnPadClick(int x, int y) {
    C_SelectionShape* shape = Selected();
    if (shape == nullptr)
        return;
    C_ShapeRef node{-1, -1};
    shape->PickNode(x, y, &node.sub, &node.node);
    if (node.sub < 0)
        return;  // an outline without nodes
    // Points mode knows two references, so any button other than the first means the end. Edges
    // mode has four, each paired with its partner so that SetPairRef can keep the two apart.
    if (shape->m_fitMode == 0) {
        if (m_pNodeRadios[0]->isChecked())
            SetPairRef(shape->m_refA, shape->m_refB, node);
        else
            SetPairRef(shape->m_refB, shape->m_refA, node);
    } else if (m_pNodeRadios[0]->isChecked()) {
        SetPairRef(shape->m_horzStart, shape->m_horzEnd, node);
    } else if (m_pNodeRadios[1]->isChecked()) {
        SetPairRef(shape->m_horzEnd, shape->m_horzStart, node);
    } else if (m_pNodeRadios[2]->isChecked()) {
        SetPairRef(shape->m_vertStart, shape->m_vertEnd, node);
    } else if (m_pNodeRadios[3]->isChecked()) {
        SetPairRef(shape->m_vertEnd, shape->m_vertStart, node);
    }
    m_pPad->update();
}

void C_CustomShapeEditorDlg::OnDefaults() {
    // The selection is dropped while signals are still live, so the controls follow. The shapes
    // may then be overwritten and rows may move under the blocker below.
    m_pList->clearSelection();
    m_pList->setCurrentItem(nullptr);
    std::vector<std::unique_ptr<C_SelectionShape>> builtin;
    int defaultIndex = 0;
    ReadBuiltinSelectionShapes(builtin, defaultIndex);
    const C_SelectionShape* defaultShape = nullptr;
    const QSignalBlocker block(m_pList);
    for (size_t k = 0; k < builtin.size(); ++k) {
        const C_SelectionShape* now = nullptr;
        // A built-in shape replaces a listed one of the same name, ignoring case; the others are
        // added. Shapes whose names are not among the built-in ones stay.
        if (QListWidgetItem* item = FindName(builtin[k]->m_name)) {
            for (const auto& shape : m_shapes) {
                if (shape.get() == static_cast<ShapeItem*>(item)->m_shape) {
                    shape->CopyFrom(*builtin[k]);
                    now = shape.get();
                }
            }
            // The built-in name may differ in case: an item "arrow" overwritten by "Arrow" has to
            // show the new spelling.
            item->setText(QString::fromStdString(Cp1252ToUtf8(now->m_name)));
        } else {
            // The raw pointer is taken before the move below and stays valid, because only
            // ownership passes to m_shapes.
            now = builtin[k].get();
            m_pList->addItem(new ShapeItem(now));
            m_shapes.push_back(std::move(builtin[k]));
        }
        // The default is remembered as a pointer, since its row can still change while later
        // shapes are sorted in.
        if (static_cast<int>(k) == defaultIndex)
            defaultShape = now;
    }
    // Falls back to the first row when the default shape is not found, and to -1, no row, for an
    // empty list.
    int select = m_pList->count() > 0 ? 0 : -1;
    for (int row = 0; row < m_pList->count(); ++row) {
        if (static_cast<ShapeItem*>(m_pList->item(row))->m_shape == defaultShape)
            select = row;
    }
    m_pList->setCurrentRow(select);
    ShowSettings();
    UpdateDelete();
}

void C_CustomShapeEditorDlg::OnOK() {
    // Without a selection there is no current index to return, so no result is made and TakeShapes
    // reports false although the dialog ends with IDOK.
    if (Selected() != nullptr) {
        try {
            std::vector<std::unique_ptr<C_SelectionShape>> table;
            // All the room is allocated before the first shape is moved. If memory runs out here,
            // m_shapes is still whole and m_hasResult stays false.
            table.reserve(m_shapes.size());
            const int selectedRow = m_pList->currentRow();
            // Walking the rows puts the table in sorted list order, so the selected row is also
            // the selected shape's index in the result. Entries already moved from are null and
            // match no item.
            for (int row = 0; row < m_pList->count(); ++row) {
                const C_SelectionShape* item = static_cast<ShapeItem*>(m_pList->item(row))->m_shape;
                for (auto& shape : m_shapes) {
                    if (shape.get() == item)
                        table.push_back(std::move(shape));
                }
            }
            // The items go before the emptied m_shapes; the shapes themselves now live in table.
            m_pList->clear();
            m_shapes.clear();
            m_result = std::move(table);
            m_resultCurrent = selectedRow;
            m_hasResult = true;
        } catch (const std::bad_alloc&) {
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    EndDialog(IDOK);
}

void C_CustomShapeEditorDlg::OnCancel() {
    // The items are removed before the shapes they point to, and m_hasResult stays false, so
    // TakeShapes gives nothing.
    m_pList->clear();
    m_shapes.clear();
    CDialog::OnCancel();
}
