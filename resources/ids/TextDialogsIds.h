#pragma once
// Dialog, control and string ids of the Font Characters window, the object
// gradient dialogs and the Add Text dialog. Controls are numbered per dialog:
// a dialog's controls follow its IDD_ line. The gradient dialogs use the
// Color Gradient Editor's control names (GradientEditorIds.h), which carry the
// same numbers; the Add Text dialog uses the Draw Options bar's text control
// names (AppControls.h) for its font, size, style, alignment and anti-alias
// controls.

#include "platform/Win32Types.h"

// Titles the object pages give the gradient dialog.
constexpr UINT IDS_BUTTONIZE_GRADIENT_TITLE = 815;  // "Object Buttonize Color Gradient"
constexpr UINT IDS_OUTLINE_GRADIENT_TITLE = 2515;   // "Outline Color Gradient"

// "Interior Color Gradient": colour and transparency stops of an object.
constexpr UINT IDD_INTERIOR_GRADIENT = 2560;
// "Gradient Settings": the colour half of the dialog above on its own.
constexpr UINT IDD_GRADIENT_SETTINGS = 2555;

// "Font Characters": the character picker.
constexpr UINT IDD_FONT_CHARS = 2598;
constexpr int IDC_FONT_CHARS_GRID = 1152;

// "Add Text"
constexpr UINT IDD_ADD_TEXT = 1863;
constexpr int IDC_ADD_TEXT_TEXT = 1744;
constexpr int IDC_ADD_TEXT_CHARACTERS = 1178;  // ". . ." shows or hides Font Characters
constexpr int IDC_ADD_TEXT_AS_OBJECT = 1590;
constexpr int IDC_ADD_TEXT_AS_PATH = 1516;
constexpr int IDC_ADD_TEXT_AS_SELECTION = 1665;
