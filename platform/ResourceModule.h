#pragma once
// ResourceModule: what a module handle names, the resources of one program.
// Its RC_DATA blocks are Qt resources under the program's own prefix
// (":/<prefix>/<id>"); its strings are a table compiled into it. Tests make
// modules of their own. Modules are static data; handles only observe them.

#include <cstddef>
#include <vector>

#include "platform/Win32Types.h"

struct ModuleString {
    UINT id;
    const char* text;
};

struct ResourceModule {
    // Qt resource folder of the RC_DATA blocks, without ":/" (e.g. "purgix/rcdata").
    const char* rcDataPrefix;
    // String table; need not be sorted.
    const ModuleString* strings;
    std::size_t stringCount;
    // Qt resource folder of the icons ("<id>.png"), without ":/"; null: none.
    const char* iconPrefix = nullptr;
};

// The module's string with that id, or null (also for a null module).
const char* FindModuleString(const ResourceModule* module, UINT id);

// The bytes of RC_DATA block id; false (bytes emptied) when the module has no
// such block.
bool LoadModuleRcData(const ResourceModule* module, UINT id, std::vector<BYTE>& bytes);
