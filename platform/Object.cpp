/*
 * Maps class names to run-time classes in one mutex-guarded table, filled by registration objects
 * and searched by FromName; kinship tests instead follow the base-class links.
 */
#include "platform/Object.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct ClassTable {
    std::mutex lock;
    std::unordered_map<std::string, const CRuntimeClass*> byName;
};

// Built on first use, so registrations run by static initializers in other source files find it
// ready in any order.
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // Starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == base) {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    ClassTable& t = Classes();
    std::lock_guard guard(t.lock);
    auto it = t.byName.find(std::string(name));
    return it == t.byName.end() ? nullptr : it->second;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* cls) {
    ClassTable& t = Classes();
    std::lock_guard guard(t.lock);
    // The first class registered under a name stays; emplace ignores a later duplicate.
    t.byName.emplace(cls->m_lpszClassName, cls);
}
