#pragma once
// Texts of the formula engine by string id: status texts, constant and
// function names.

#include <string>

#include "platform/Win32Types.h"

// The text, or "" for an id the engine does not know.
std::string ExpressionText(UINT id);
