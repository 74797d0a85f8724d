#pragma once
// Run-time class information and the root object class: lets stored records
// name their class and have it constructed by that name.

#include <memory>
#include <string_view>

class CArchive;
class CObject;

// Or'ed into a class's schema: objects stored with another schema are still
// read, and Serialize asks the archive which one (CArchive::GetObjectSchema).
constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    const char* m_lpszClassName;
    unsigned m_wSchema;  // stored version of the class
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of this class, or null when it has no dynamic creation.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(std::string_view name);
};

// Adds a class to the by-name table; used by QV_IMPLEMENT_SERIAL.
struct CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    // Classes with a stored form override this; the root stores nothing.
    virtual void Serialize(CArchive& archive);

    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }
};

// In the class body: run-time class information with dynamic creation.
#define QV_DECLARE_SERIAL(ClassName)                       \
public:                                                    \
    static const CRuntimeClass class##ClassName;           \
    const CRuntimeClass* GetRuntimeClass() const override; \
    static CObject* CreateObject();                        \
    static const CRuntimeClass* GetThisClass() {           \
        return &class##ClassName;                          \
    }

#define QV_RUNTIME_CLASS(ClassName) (&ClassName::class##ClassName)

// In one source file.
#define QV_IMPLEMENT_SERIAL(ClassName, BaseName, schema)                                             \
    CObject* ClassName::CreateObject() {                                                             \
        return new ClassName;                                                                        \
    }                                                                                                \
    const CRuntimeClass ClassName::class##ClassName = {#ClassName, schema, &ClassName::CreateObject, \
                                                       &BaseName::class##BaseName};                  \
    const CRuntimeClass* ClassName::GetRuntimeClass() const {                                        \
        return &class##ClassName;                                                                    \
    }                                                                                                \
    static const CRuntimeClassRegistration qvRegistration##ClassName(&ClassName::class##ClassName);
