#pragma once
// Pieces the program's dialogs build alike: the OK, Cancel and Help buttons,
// a column of three radio buttons, an edit stepped by a spin control, and the
// check of an integer typed into an edit. User-interface thread only.

#include <qnamespace.h>
#include <functional>
#include <string>

class CDialog;
class CSpinButtonCtrl;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QWidget;

// OK (the default), Cancel and Help with their standard ids; the base dialog
// wires OK and Cancel by id, Help calls onHelp.
QDialogButtonBox* AddOkCancelHelpButtons(CDialog* dialog, Qt::Orientation orientation,
                                         std::function<void()> onHelp);

// A group box of the title holding three radio buttons in a column, one for
// each id and text (UTF-8), in that order; the caller lays the box out.
QGroupBox* AddRadioColumn(QWidget* parent, const char* title, const int (&ids)[3],
                          const char* const (&texts)[3]);

// The spin's arrows step from what the edit shows (the spin's position when
// it shows no number), kept within low..high, and write the result back.
void StepEditWithSpin(CSpinButtonCtrl* spin, QLineEdit* edit, int low, int high);

// The edit's integer when it lies within low..high. Otherwise shows
// notInteger or outOfRange, selects the edit's text and returns false.
bool ReadIntegerEdit(QLineEdit* edit, int low, int high, const std::string& notInteger,
                     const std::string& outOfRange, int& value);
// The same with the dialogs' standard texts ("Please enter an integer." and
// "Please enter an integer between low and high.").
bool ReadIntegerEditInRange(QLineEdit* edit, int low, int high, int& value);
