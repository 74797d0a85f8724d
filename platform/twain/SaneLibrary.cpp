/*
 * Opens the SANE library and fills the function table of a SaneLibrary, which owns the module from
 * construction to destruction.
 */
#include "platform/twain/SaneLibrary.h"

#include <dlfcn.h>
#include <stdlib.h>

namespace sane_library {

template <typename Function>
bool Resolve(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(module, name));
    return function != nullptr;
}

}  // namespace sane_library

std::unique_ptr<SaneLibrary> SaneLibrary::Load() {
    const char* file = ::getenv(kSaneLibraryVariable);
    // A variable set to an empty text counts as unset.
    return Load(file != nullptr && *file != '\0' ? file : kSaneLibraryFile);
}

std::unique_ptr<SaneLibrary> SaneLibrary::Load(const std::string& file) {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return nullptr;
    // The object takes the module before the lookups, so returning null below also closes it. The
    // constructor is private, out of make_unique's reach.
    std::unique_ptr<SaneLibrary> library(new SaneLibrary(module));
    using sane_library::Resolve;
    const bool complete =
        Resolve(module, "sane_init", library->init) && Resolve(module, "sane_exit", library->exit) &&
        Resolve(module, "sane_get_devices", library->getDevices) &&
        Resolve(module, "sane_open", library->open) && Resolve(module, "sane_close", library->close) &&
        Resolve(module, "sane_get_option_descriptor", library->getOptionDescriptor) &&
        Resolve(module, "sane_control_option", library->controlOption) &&
        Resolve(module, "sane_get_parameters", library->getParameters) &&
        Resolve(module, "sane_start", library->start) && Resolve(module, "sane_read", library->read) &&
        Resolve(module, "sane_cancel", library->cancel);
    if (!complete)
        return nullptr;
    return library;
}

// Pointers copied from the table are dead after this, and exit is not called here.
SaneLibrary::~SaneLibrary() {
    ::dlclose(m_module);
}
