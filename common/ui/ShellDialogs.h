#pragma once
// The standard open/save prompt, the folder picker and the warning box.
// User-interface thread only.

#include <string>

#include "platform/Win32Types.h"

class QWidget;

// Open or save dialog with the title, default extension and filter ("|"-
// separated, e.g. "Curves files (*.kzv)|*.kzv|All Files (*.*)|*.*||") taken
// from the string table; starts in the folder of initialPath with its file
// name. Shows nothing and returns false when a string is missing. On OK the
// chosen full path goes to path and the result is true; otherwise path is
// unchanged.
bool PromptFileName(bool open, const std::string& initialPath, UINT titleId, UINT defaultExtId, UINT filterId,
                    QWidget* parent, std::string& path, bool mustExist);

// The folder picker; on OK folder receives the chosen folder and the result
// is true; on cancel folder keeps its content.
bool BrowseForFolder(const std::string& title, std::string& folder, QWidget* owner);

// A box with an OK button and the exclamation icon; returns its result.
int WarningBox(const std::string& text);
int ShowWarning(const std::string& text);

// Qt's filter list ("Curves files (*.kzv);;All Files (*.*)") from a "|"-separated one.
std::string QtFileFilter(const std::string& filter);
