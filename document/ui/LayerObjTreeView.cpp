/*
 * Lists the active layer's vector objects as one flat row each, labelled by LayerObjectItemText.
 * Refresh rebuilds the rows and stores each object's list index in its item; a press reads that
 * index back and checks it against the live list, which may have changed since the last Refresh. A
 * double click or Return goes on to post the properties command to the main frame.
 */
#include "document/ui/LayerObjTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <cstdio>

#include "common/Fonts.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/ui/LayerObjectText.h"
#include "document/ui/LayerPagesSupport.h"
#include "document/ui/LayerPaletteHost.h"
#include "objects/VectorObject.h"
#include "platform/ui/Window.h"

namespace {

constexpr size_t kTextCut = 30;

}  // namespace

std::string LayerObjectItemText(int childCount, const std::string& name, bool isText,
                                const std::string& text) {
    if (childCount > 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Group of %d objects", childCount);
        return buffer;
    }
    std::string item = name;
    if (!isText)
        return item;
    std::string flat;
    for (char c : text) {
        // Dropping the carriage return makes a CR LF pair one space, not two: such a line break
        // between a and b gives "a b".
        if (c == '\r')
            continue;
        flat.push_back(c == '\t' || c == '\n' ? ' ' : c);
    }
    item += ": ";
    // Exactly 30 is shown whole; 31 becomes the first 30 and the dots.
    if (flat.size() > kTextCut)
        item += flat.substr(0, kTextCut) + "...";
    else
        item += flat;
    return item;
}

C_LayerObjTreeView::C_LayerObjTreeView(QWidget* parent) : CView(parent) {
    SetDlgCtrlID(this, static_cast<int>(IDD));
    m_pTree = new QTreeWidget(this);
    SetDlgCtrlID(m_pTree, IDC_OBJECT_TREE);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setDragEnabled(false);
    m_pTree->setContextMenuPolicy(Qt::PreventContextMenu);
    // Keys go to the tree when it has the focus, so the view sees Return only through this filter.
    m_pTree->installEventFilter(this);
    if (layerpages::HasMainFrame() && CreatePointFontSafe("Helv", 70, m_font))
        m_pTree->setFont(m_font.GetFont());
    QObject::connect(m_pTree, &QTreeWidget::itemPressed, this,
                     [this](QTreeWidgetItem* item, int) { HitTestObject(item); });
    QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* item, int) { OpenProperties(item); });
}

C_LayerObjTreeView::~C_LayerObjTreeView() = default;

void C_LayerObjTreeView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    const int edge = layerpages::kClientEdge;
    // Keeps the tree off the sunken edge that OnDraw paints: a width of 100 leaves 96, and a page
    // smaller than both edges gets 0 instead of a negative size.
    m_pTree->setGeometry(edge, edge, std::max(0, width() - 2 * edge), std::max(0, height() - 2 * edge));
}

bool C_LayerObjTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenProperties(m_pTree->currentItem());
            return true;
        }
    }
    return CView::eventFilter(watched, event);
}

void C_LayerObjTreeView::Refresh() {
    C_LayeredImage* image = layerpages::ActiveImage();
    if (image == nullptr) {
        m_pTree->clear();
        m_pImage = nullptr;
        return;
    }
    m_pImage = image;
    // Holds back repainting while the rows are rebuilt; no path returns before it is switched on
    // again.
    m_pTree->setUpdatesEnabled(false);
    m_pTree->clear();
    if (C_ObjectArray* objects = image->GetLayerObjectList(image->GetActiveLayerIndex())) {
        for (int i = 0; i < objects->GetCount(); ++i) {
            const C_VectorObject* object = objects->GetAt(i);
            if (object == nullptr)
                continue;
            std::string text;
            const bool isText = object->GetCount() == 0 && object->GetObjectText(&text);
            const std::string label =
                LayerObjectItemText(object->GetCount(), object->GetName(), isText, text);
            auto* item = new QTreeWidgetItem(m_pTree, {QString::fromStdString(label)});
            // The list index, not the row: null entries are skipped, so with a null at index 1 the
            // object at index 2 sits in row 1.
            item->setData(0, Qt::UserRole, i);
        }
    }
    m_pTree->setUpdatesEnabled(true);
}

int C_LayerObjTreeView::HitTestObject(QTreeWidgetItem* item) {
    if (item == nullptr)
        return -1;
    m_pTree->setCurrentItem(item);
    C_LayeredImage* image = layerpages::ActiveImage();
    if (image == nullptr)
        return -1;
    const int index = item->data(0, Qt::UserRole).toInt();
    const int layer = image->GetActiveLayerIndex();
    C_ObjectArray* objects = image->GetLayerObjectList(layer);
    if (objects == nullptr || index < 0 || index >= objects->GetCount())
        return -1;
    // Selecting the object itself (ending a running object edit, clearing
    // the object selection) comes with the object operations.
    return index;
}

void C_LayerObjTreeView::OpenProperties(QTreeWidgetItem* item) {
    HitTestObject(item);
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    // Posted, not sent, so the command runs after the mouse or key event has been dealt with.
    if (QWidget* frame = host ? host->GetFrameWindow() : nullptr)
        PostMessage(frame, WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
}

void C_LayerObjTreeView::OnDraw(CDC* dc) {
    layerpages::DrawClientEdge(this, dc);
}
