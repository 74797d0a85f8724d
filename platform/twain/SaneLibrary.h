#pragma once
// The SANE library, loaded at run time so that the program starts on a
// machine without it: every function the manager calls, resolved by name.
// Load fails when the library or any of the functions is missing.

#include <sane/sane.h>

#include <memory>
#include <string>

// Names the SANE library file to load in place of the system's (tests point
// it at a missing file to see the manager without SANE).
constexpr const char* kSaneLibraryVariable = "QV_SANE_LIBRARY";
constexpr const char* kSaneLibraryFile = "libsane.so.1";

class SaneLibrary {
public:
    // The file named by QV_SANE_LIBRARY, or libsane.so.1; null when it cannot
    // be loaded or lacks a function.
    static std::unique_ptr<SaneLibrary> Load();
    static std::unique_ptr<SaneLibrary> Load(const std::string& file);
    ~SaneLibrary();
    SaneLibrary(const SaneLibrary&) = delete;
    SaneLibrary& operator=(const SaneLibrary&) = delete;

    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) getDevices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) getOptionDescriptor = nullptr;
    decltype(&::sane_control_option) controlOption = nullptr;
    decltype(&::sane_get_parameters) getParameters = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;

private:
    explicit SaneLibrary(void* module) : m_module(module) {}
    void* m_module;
};
