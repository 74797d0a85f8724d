#pragma once
// The "Objects" page of the layer property pages: the vector objects of the
// active layer as a flat list, in list order. A click selects the object in
// the image; a double click or Return opens its properties (command 33369
// to the main frame). User-interface thread only.

#include <QTreeWidget>

#include "platform/gdi/Font.h"
#include "platform/ui/View.h"
#include "resources/ids/DocumentControls.h"
#include "resources/ids/SharedIds.h"

class C_LayeredImage;

class C_LayerObjTreeView : public CView {
public:
    static constexpr UINT IDD = IDD_LAYER_OBJECTS;

    explicit C_LayerObjTreeView(QWidget* parent = nullptr);
    ~C_LayerObjTreeView() override;

    // One item per object of the active layer; empty without an image.
    void Refresh();
    QTreeWidget* GetTree() const { return m_pTree; }

    // The item's object becomes the image's selected object; -1 (nothing
    // done) for no item or an index no longer valid.
    int HitTestObject(QTreeWidgetItem* item);

protected:
    void OnDraw(CDC* dc) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenProperties(QTreeWidgetItem* item);

    QTreeWidget* m_pTree = nullptr;  // child
    CFont m_font;
    C_LayeredImage* m_pImage = nullptr;  // observed: the image shown
};
