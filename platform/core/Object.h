/*
 * Gives each class a static CRuntimeClass record, reached through the virtual GetRuntimeClass, so
 * that IsKindOf can walk the base chain and the archive can create objects by registered name. The
 * DECLARE_ macros go in the class body and the matching IMPLEMENT_ macros once at namespace scope.
 * The SERIAL pair adds a creator, a schema, an extraction operator that reads through the archive,
 * and registration by name.
 */
#pragma once
// CObject with run-time class information and creation by class name, as the archive needs.
#include "WinTypes.h"

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    // The sizeof of the class, filled in by the IMPLEMENT macros.
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF for classes that are not serialisable
    // Null for classes made with IMPLEMENT_DYNAMIC; CreateObject then returns null.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A DYNCREATE class has a creator but schema 0xFFFF, so only SERIAL classes pass.
    bool IsSerializable() const { return m_wSchema != 0xFFFF && m_pfnCreateObject != nullptr; }

    // Serialisable classes register themselves by name at static initialisation.
    static const CRuntimeClass* FromName(const char* name);
    static void Register(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static const CRuntimeClass classCObject;

protected:
    // A CObject cannot be made or copied on its own, only as part of a derived object.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// RUNTIME_CLASS(CDoc) becomes &CDoc::classCDoc, so the class must have such a member, as the
// DECLARE_ macros give it.
#define RUNTIME_CLASS(cls) (&cls::class##cls)

// Ends in public access: members written after it in the class body are public.
#define DECLARE_DYNAMIC(cls)                          \
public:                                               \
    static const CRuntimeClass class##cls;            \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
    DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(cls) \
    DECLARE_DYNCREATE(cls)  \
    friend CArchive& operator>>(CArchive& ar, cls*& pOb);

// The base passed must have its own runtime class record, since RUNTIME_CLASS(base) names its
// static member.
#define QUELT_IMPLEMENT_RUNTIMECLASS(cls, base, schema, create)                                   \
    const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), schema, create,   \
                                           RUNTIME_CLASS(base)};                                   \
    const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) QUELT_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                          \
    CObject* cls::CreateObject() { return new cls; }            \
    QUELT_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, cls::CreateObject)

// A serialisable class: registered by name so that the archive reader can find it; the reader
// still accepts it only where the caller expects this class (see CArchive::ReadObject).
#define IMPLEMENT_SERIAL(cls, base, schema)                                           \
    CObject* cls::CreateObject() { return new cls; }                                  \
    QUELT_IMPLEMENT_RUNTIMECLASS(cls, base, schema, cls::CreateObject)                \
    CArchive& operator>>(CArchive& ar, cls*& pOb) {                                   \
        pOb = static_cast<cls*>(ar.ReadObject(RUNTIME_CLASS(cls)));                   \
        return ar;                                                                    \
    }                                                                                 \
    static const bool quelt_registered_##cls = (CRuntimeClass::Register(RUNTIME_CLASS(cls)), true);
