#include "platform/Modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/ModuleImage.h"

struct QvModule {
    std::string path;
    void* library = nullptr;  // dlopen handle of a loaded module; null for a data module
    std::vector<BYTE> bytes;  // the file of a data module (the resources point into it)
    ModuleResourceTable resources;
    std::once_flag resourcesRead;  // a loaded module reads its file on first use

    ~QvModule() {
        if (library != nullptr)
            ::dlclose(library);
    }
};

namespace module_registry {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const QvModule*, std::unique_ptr<QvModule>> live;
};

// Never destroyed: a module may be freed from another static object's destructor at exit.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

HMODULE Register(std::unique_ptr<QvModule> module) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    QvModule* handle = module.get();
    registry.live.emplace(handle, std::move(module));
    return handle;
}

// The module behind a handle, or null when the handle is not a live one.
QvModule* Live(HMODULE handle) {
    if (handle == nullptr)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.live.count(handle) != 0 ? handle : nullptr;
}

// A loaded module's resources come from its file; one that cannot be read has none.
const ModuleResourceTable& ResourcesOf(QvModule& module) {
    if (module.library != nullptr) {
        std::call_once(module.resourcesRead, [&module] {
            if (!ReadModuleFile(module.path.c_str(), module.bytes) ||
                !ReadElfResources(module.bytes.data(), module.bytes.size(), module.resources)) {
                module.resources.clear();
                module.bytes.clear();
            }
        });
    }
    return module.resources;
}

const ModuleResourceType* FindType(const ModuleResourceTable& table, LPCSTR type) {
    if (type == nullptr)
        return nullptr;
    const ModuleResourceKey key = ModuleResourceKeyOf(type);
    for (const ModuleResourceType& entry : table)
        if (SameModuleResourceKey(entry.key, key))
            return &entry;
    return nullptr;
}

// Whether a resource handle lies in the module's table.
bool Owns(const ModuleResourceTable& table, const QvModuleResource* resource) {
    for (const ModuleResourceType& type : table) {
        if (type.names.empty())
            continue;
        const QvModuleResource* first = type.names.data();
        if (resource >= first && resource < first + type.names.size())
            return true;
    }
    return false;
}

bool IsRegularFile(const char* path) {
    struct stat status {};
    return path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// The first bytes of a regular file (fewer when it is shorter); empty when it cannot be read.
std::vector<BYTE> FileStart(const char* path, std::size_t count) {
    std::vector<BYTE> bytes;
    if (!IsRegularFile(path))
        return bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block the open
    if (fd < 0)
        return bytes;
    bytes.resize(count);
    const ssize_t got = ::pread(fd, bytes.data(), count, 0);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// dlopen looks a bare name up on the library path: a bare name means the file in the current folder.
std::string DlopenPath(const char* path) {
    std::string result(path);
    if (result.find('/') == std::string::npos)
        result.insert(0, "./");
    return result;
}

// Only an ELF file is handed to dlopen.
void* OpenElfLibrary(const char* path) {
    const std::vector<BYTE> start = FileStart(path, 64);
    if (!LooksLikeElf(start.data(), start.size()))
        return nullptr;
    return ::dlopen(DlopenPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace module_registry

HMODULE LoadLibraryExA(LPCSTR path, HANDLE hFile, DWORD flags) {
    if (path == nullptr || hFile != nullptr)
        return nullptr;
    if ((flags & LOAD_LIBRARY_AS_DATAFILE) == 0)
        return LoadLibraryA(path);
    auto module = std::make_unique<QvModule>();
    module->path = path;
    if (!ReadModuleFile(path, module->bytes))
        return nullptr;
    const BYTE* bytes = module->bytes.data();
    const std::size_t size = module->bytes.size();
    bool read = false;
    if (LooksLikePe(bytes, size))
        read = ReadPeResources(bytes, size, module->resources);
    else if (LooksLikeElf(bytes, size))
        read = ReadElfResources(bytes, size, module->resources);
    if (!read)
        return nullptr;
    return module_registry::Register(std::move(module));
}

HMODULE LoadLibraryA(LPCSTR path) {
    if (path == nullptr)
        return nullptr;
    void* library = module_registry::OpenElfLibrary(path);
    if (library == nullptr)
        return nullptr;
    auto module = std::make_unique<QvModule>();
    module->path = path;
    module->library = library;
    return module_registry::Register(std::move(module));
}

BOOL FreeLibrary(HMODULE module) {
    std::unique_ptr<QvModule> freed;
    {
        module_registry::Registry& registry = module_registry::TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.live.find(module);
        if (it == registry.live.end())
            return FALSE;
        freed = std::move(it->second);
        registry.live.erase(it);
    }
    // dlclose runs the library's finalizers outside the lock.
    freed.reset();
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    QvModule* module = module_registry::Live(handle);
    if (module == nullptr || module->library == nullptr || name == nullptr || IS_INTRESOURCE(name))
        return nullptr;
    void* symbol = ::dlsym(module->library, name);
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL EnumResourceNamesA(HMODULE handle, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param) {
    QvModule* module = module_registry::Live(handle);
    if (module == nullptr || proc == nullptr)
        return FALSE;
    const ModuleResourceType* found = module_registry::FindType(module_registry::ResourcesOf(*module), type);
    if (found == nullptr || found->names.empty())
        return FALSE;
    // The names are copied first: a callback that frees the module leaves the loop nothing dangling.
    std::vector<ModuleResourceKey> names;
    names.reserve(found->names.size());
    for (const QvModuleResource& resource : found->names)
        names.push_back(resource.name);
    for (ModuleResourceKey& name : names) {
        const BOOL goOn = name.isId ? proc(handle, type, MAKEINTRESOURCEA(name.id), param)
                                    : proc(handle, type, name.text.data(), param);
        if (!goOn)
            return FALSE;
    }
    return TRUE;
}

HRSRC FindResourceA(HMODULE handle, LPCSTR name, LPCSTR type) {
    QvModule* module = module_registry::Live(handle);
    if (module == nullptr || name == nullptr)
        return nullptr;
    const ModuleResourceType* found = module_registry::FindType(module_registry::ResourcesOf(*module), type);
    if (found == nullptr)
        return nullptr;
    const ModuleResourceKey key = ModuleResourceKeyOf(name);
    for (const QvModuleResource& resource : found->names)
        if (SameModuleResourceKey(resource.name, key))
            return const_cast<HRSRC>(&resource);
    return nullptr;
}

DWORD SizeofResource(HMODULE handle, HRSRC resource) {
    QvModule* module = module_registry::Live(handle);
    if (module == nullptr || resource == nullptr ||
        !module_registry::Owns(module_registry::ResourcesOf(*module), resource))
        return 0;
    return resource->size;
}

HGLOBAL LoadResource(HMODULE handle, HRSRC resource) {
    QvModule* module = module_registry::Live(handle);
    if (module == nullptr || resource == nullptr ||
        !module_registry::Owns(module_registry::ResourcesOf(*module), resource))
        return nullptr;
    return const_cast<BYTE*>(resource->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

BOOL ModuleExportsEntry(LPCSTR path, LPCSTR entryName) {
    if (path == nullptr || entryName == nullptr || *entryName == '\0')
        return FALSE;
    const std::vector<BYTE> start = module_registry::FileStart(path, 64);
    if (LooksLikeElf(start.data(), start.size())) {
        void* library = ::dlopen(module_registry::DlopenPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return FALSE;
        const bool found = ::dlsym(library, entryName) != nullptr;
        ::dlclose(library);
        return found ? TRUE : FALSE;
    }
    std::vector<BYTE> bytes;
    if (!ReadModuleFile(path, bytes) || !LooksLikePe(bytes.data(), bytes.size()))
        return FALSE;
    return PeExportsName(bytes.data(), bytes.size(), entryName) ? TRUE : FALSE;
}
