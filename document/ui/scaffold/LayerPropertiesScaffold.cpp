// Temporary: an empty lower pane until the layer property pages exist.
#include "document/ui/LayerPropertiesPane.h"

namespace {

class EmptyPropertiesPane : public C_LayerPropertiesPane {
public:
    using C_LayerPropertiesPane::C_LayerPropertiesPane;
    void CreatePages() override {}
    void Refresh() override {}
    void RefreshState() override {}
};

}  // namespace

C_LayerPropertiesPane* CreateLayerPropertiesView(QWidget* parent) {
    return new EmptyPropertiesPane(parent);
}
