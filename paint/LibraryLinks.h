#pragma once
// What the pattern and texture libraries need of the program around them:
// the owner of the fill styles that refer to library items, which renumbers
// them when items move, and the name prompt that a user-interface library
// installs. User-interface thread only.

#include <functional>
#include <string>

#include "platform/Win32Types.h"

class C_ImageLibrary;

// The main frame: it keeps fill styles (global styles, tool settings, an open
// Styles dialog) whose pattern and texture references index its libraries.
class C_ImageLibraryHost {
public:
    virtual ~C_ImageLibraryHost() = default;
    // The library's items moved: mode 0 after a sort (each item's sortTag is
    // its index before it), mode 1 after item index was deleted. The host
    // applies library.UpdatePatternRefs (or UpdateTextureRefs) to every fill
    // style pair it keeps and refreshes what shows them. A library the host
    // does not own is its to ignore.
    virtual void RemapPatternIndexes(const C_ImageLibrary& library, int mode, int index) = 0;
    virtual void RemapTextureIndexes(const C_ImageLibrary& library, int mode, int index) = 0;
};

// Null until the main frame installs itself (and after it leaves): nothing
// then refers to library items, so nothing is renumbered.
C_ImageLibraryHost* GetImageLibraryHost();
void SetImageLibraryHost(C_ImageLibraryHost* host);

// Asks for an item name: shows message messageId first when it is not 0, then
// the "Name:" prompt titled titleId, starting from name and taking at most
// maxLength characters. True with the entered name on OK, false on Cancel.
using LibraryNamePrompt = std::function<bool(UINT messageId, UINT titleId, std::string& name, int maxLength)>;

// Installed by the user-interface library (tests install their own); an
// empty prompt restores the default, which answers Cancel.
void SetLibraryNamePrompt(LibraryNamePrompt prompt);
bool PromptLibraryName(UINT messageId, UINT titleId, std::string& name, int maxLength);
