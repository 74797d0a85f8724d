#pragma once
// "Custom Shape Editor" (dialog 2517): edits a working copy of the main
// frame's selection shapes: new shapes from path files, clone, rename,
// delete, the fill rule, the drag method and its reference nodes, the
// built-in defaults, and single shapes read from or written to shape files.
// The list owns its copies; at OK they are handed over whole.
// User-interface thread only.

#include <memory>
#include <string>
#include <vector>

#include "objects/SelectionShape.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_EffectPreviewWnd;
class QAbstractButton;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

class C_CustomShapeEditorDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_CUSTOM_SHAPE_EDITOR;

    explicit C_CustomShapeEditorDlg(QWidget* parent = nullptr);
    ~C_CustomShapeEditorDlg() override;

    // Before the dialog is shown: the table to copy and its current index.
    void SetShapes(const std::vector<std::unique_ptr<C_SelectionShape>>& table, int current);
    // After IDOK: true with the list's shapes in list order and the selected
    // index when the dialog handed them over (a shape was selected and the
    // table could be made); the caller then replaces its table with them.
    bool TakeShapes(std::vector<std::unique_ptr<C_SelectionShape>>& shapes, int& current);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void BuildControls();
    // The shape of the selected item; null when none is selected.
    C_SelectionShape* Selected() const;
    // Adds an item owning the shape and selects it.
    void AddShape(std::unique_ptr<C_SelectionShape> shape);
    // The item whose name equals name, ignoring case; null when none.
    QListWidgetItem* FindName(const std::string& cp1252Name) const;
    // Removes the item and frees its shape.
    void RemoveItem(QListWidgetItem* item);
    // The name prompt, again while the name is taken; false on Cancel.
    bool AskName(UINT titleId, const std::string& initial, std::string& cp1252Name);
    void ShowSettings();
    void UpdateDelete();

    void OnSelChange();
    void OnNew();
    void OnClone();
    void OnRename();
    void OnDelete();
    void OnOpen();
    void OnSave();
    void OnFillRule(int rule);
    void OnDragMethod(int method);
    void OnPadClick(int x, int y);
    void OnDefaults();

    std::vector<std::unique_ptr<C_SelectionShape>> m_shapes;  // the list's shapes, in no order
    int m_initialCurrent = 0;
    std::vector<std::unique_ptr<C_SelectionShape>> m_result;
    int m_resultCurrent = 0;
    bool m_hasResult = false;

    QListWidget* m_pList = nullptr;  // children
    C_EffectPreviewWnd* m_pPad = nullptr;
    QAbstractButton* m_pDelete = nullptr;
    QRadioButton* m_pWinding = nullptr;
    QRadioButton* m_pAlternate = nullptr;
    QRadioButton* m_pPoints = nullptr;
    QRadioButton* m_pEdges = nullptr;
    QRadioButton* m_pNodeRadios[4] = {};
};
