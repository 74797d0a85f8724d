#pragma once
// The lower pane of the Layer Palette as the palette sees it: the tabbed
// layer property pages (C_LayerPropertiesView), which build themselves.
// User-interface thread only.

#include "platform/ui/View.h"

class C_LayerPropertiesPane : public CView {
public:
    using CView::CView;
    // Once, after the palette's splitter holds the pane: the pages are made.
    virtual void CreatePages() = 0;
    // The palette's refresh and state refresh: the pages show the active layer.
    virtual void Refresh() = 0;
    virtual void RefreshState() = 0;
};

// Makes the layer property pages' view as a child of parent (which owns
// it). Built with the layer property pages.
C_LayerPropertiesPane* CreateLayerPropertiesView(QWidget* parent);
