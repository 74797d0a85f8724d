#pragma once
// The OK, Cancel and Help buttons of the image-operation dialogs. Help asks
// for the topic the function gives when it is pressed.

#include <functional>

class CDialog;
class QDialogButtonBox;

QDialogButtonBox* AddOkCancelHelp(CDialog* dialog, std::function<int()> helpContext);
