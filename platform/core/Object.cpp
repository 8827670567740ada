/*
 * Keeps a name-to-class registry that serialisable classes fill at static initialisation, and
 * walks base-class chains for kind tests.
 */
#include "Object.h"

#include <cstring>
#include <map>
#include <string>

namespace {
// A function-local static is built on first use, so Register called from any static initialiser
// finds it constructed, whatever the order of initialisation.
std::map<std::string, const CRuntimeClass*>& Registry() {
    static std::map<std::string, const CRuntimeClass*> registry;
    return registry;
}
}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

// The walk includes the class itself and stops at the first null base, as CObject has.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    auto it = Registry().find(name ? name : "");
    return it == Registry().end() ? nullptr : it->second;
}

// A later class registered under the same name replaces the earlier one.
void CRuntimeClass::Register(const CRuntimeClass* cls) { Registry()[cls->m_lpszClassName] = cls; }
