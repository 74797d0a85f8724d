#pragma once
// Modules: plug-in files opened the way the filter host asks for them.
//
// LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE) reads a file as data
// and runs none of its code: a PE32 or PE32+ file gives the resources of its
// resource directory (type, name, language; the first language of a name is
// the one found), an ELF64 file the records of its resource section (layout
// in platform/ModuleResources.h). Anything else, a damaged file or one larger
// than kMaxModuleFileSize gives null. LoadLibraryA (or LoadLibraryExA without
// the flag) loads an ELF shared object with dlopen (RTLD_NOW | RTLD_LOCAL), so
// its start-up code runs; a PE file cannot load here and gives null. A loaded
// ELF module also answers the resource calls (read from its file on first use).
//
// Handles are our own objects, owned by a process-wide registry: a handle is
// valid from its load until FreeLibrary; an unknown or freed handle makes each
// call fail (null, 0 or FALSE). HRSRC and the LoadResource/LockResource
// pointers stay valid until their module is freed; the bytes are read-only.
// Resource types and string names compare without regard to ASCII case;
// "#123" names the numeric id 123. String names of PE files are handed out as
// UTF-8. Any thread may call; a module must not be freed while another thread
// uses it.

#include <cstdint>

#include "platform/Win32Types.h"

struct QvModule;
struct QvModuleResource;

using HMODULE = QvModule*;
using HINSTANCE = HMODULE;
using HRSRC = QvModuleResource*;
using HGLOBAL = void*;
using HANDLE = void*;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
// The generic function pointer type: a cast to the real entry type draws no warning.
using FARPROC = void (*)();

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;

// Files above this size are refused by the data reader (and by ModuleExportsEntry for PE files).
constexpr std::uint64_t kMaxModuleFileSize = 128ull * 1024 * 1024;

// A numeric resource id in place of a name or type (ids are 16 bits).
inline LPSTR MAKEINTRESOURCEA(ULONG_PTR id) {
    return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(const void* name) {
    return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

// Null on failure (see above). hFile must be null.
HMODULE LoadLibraryExA(LPCSTR path, HANDLE hFile, DWORD flags);
HMODULE LoadLibraryA(LPCSTR path);
// dlclose for a loaded module, release for a data module; FALSE for an unknown handle.
BOOL FreeLibrary(HMODULE module);
// dlsym of a loaded module; null for a data module, an unknown handle, a numeric name or a missing symbol.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Called once per name of the type, in the file's order; numeric names come as
// MAKEINTRESOURCEA(id). Returning FALSE stops the enumeration.
using ENUMRESNAMEPROCA = BOOL (*)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
// FALSE when the type is absent (or the handle unknown) or the callback stopped it; TRUE when it ran through.
BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param);

// Null when absent. Names and types: text, "#123" or MAKEINTRESOURCEA(123).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// 0 for a null or foreign resource.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The resource's bytes (read-only), valid until the module is freed; null for a null or foreign resource.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);

// Whether the file exports a function of that name: an ELF file is loaded
// (dlopen, so its start-up code runs), looked up with dlsym and freed; a PE
// file's export directory names it (read as data, nothing runs). FALSE for
// anything else or a damaged file.
BOOL ModuleExportsEntry(LPCSTR path, LPCSTR entryName);
