#pragma once
// What C_ObjectEditor::DoProperties runs: the object property sheet, which
// lives above this library (objects/ui) and is installed at start-up through
// a factory. The factory builds the sheet with an empty caption, the main
// frame as parent and the first page shown; the controller prepares it for
// its selection, runs it modally and destroys it. The sheet changes the live
// objects (Apply, some controls at once) and never records undo steps: the
// controller keeps a copy and puts it back on Cancel. User-interface thread
// only.

#include <memory>

#include "platform/Win32Types.h"

class C_ObjectEditor;
class C_VectorObject;

class C_ObjectPropertiesSheet {
public:
    virtual ~C_ObjectPropertiesSheet() = default;
    // Prepares the sheet for the selection of the controller; FALSE when
    // memory runs out.
    virtual BOOL SetObjectForEditor(C_ObjectEditor* editor, C_VectorObject* selection, BOOL hoverEnabled) = 0;
    // Runs the sheet modally: IDOK, or IDCANCEL (also after a failed apply).
    virtual int DoModal() = 0;
};

// Makes a new sheet (the caller owns it); null when it cannot be made.
using ObjectPropertiesSheetFactory = std::unique_ptr<C_ObjectPropertiesSheet> (*)();
// Installs the factory (null: none); returns the previous one.
ObjectPropertiesSheetFactory SetObjectPropertiesSheetFactory(ObjectPropertiesSheetFactory factory);
// Null while no factory is installed.
std::unique_ptr<C_ObjectPropertiesSheet> CreateObjectPropertiesSheet();
