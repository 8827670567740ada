#pragma once
// An array of pointers to records that owns them: removing an entry or destroying the array
// deletes the record, and copying the array copies every record.
#include <memory>
#include <utility>
#include <vector>

#include "Archive.h"
#include "Collections.h"

template <class T>
class OwningArray {
public:
    OwningArray() = default;
    OwningArray(const OwningArray& other) {
        m_v.reserve(other.m_v.size());
        for (const auto& p : other.m_v) m_v.push_back(std::make_unique<T>(*p));
    }
    OwningArray& operator=(const OwningArray& other) {
        if (this != &other) {
            OwningArray copy(other);
            m_v.swap(copy.m_v);
        }
        return *this;
    }
    OwningArray(OwningArray&&) noexcept = default;
    OwningArray& operator=(OwningArray&&) noexcept = default;

    int GetSize() const { return static_cast<int>(m_v.size()); }
    bool IsEmpty() const { return m_v.empty(); }
    T* GetAt(int i) const { return m_v[Checked(i)].get(); }
    T* operator[](int i) const { return GetAt(i); }

    // The array takes ownership of p.
    int Add(T* p) { return Add(std::unique_ptr<T>(p)); }
    int Add(std::unique_ptr<T> p) {
        m_v.push_back(std::move(p));
        return GetSize() - 1;
    }
    void InsertAt(int i, T* p) {
        std::unique_ptr<T> owned(p);
        if (i < 0 || i > GetSize()) collections_detail::IndexError(i, GetSize());
        m_v.insert(m_v.begin() + i, std::move(owned));
    }
    void RemoveAt(int i) { m_v.erase(m_v.begin() + static_cast<std::ptrdiff_t>(Checked(i))); }
    void RemoveAll() { m_v.clear(); }
    void Swap(int a, int b) { std::swap(m_v[Checked(a)], m_v[Checked(b)]); }
    void Reserve(int n) { m_v.reserve(static_cast<std::size_t>(n)); }

    // The class library's object-array form: a count, then each record tagged with its class.
    // Loading accepts only records of the given class and replaces the contents; when it fails
    // nothing that was read is kept and the array is left as it was.
    void SerializeObjects(CArchive& ar, const CRuntimeClass* cls) {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_v.size()));
            for (const auto& p : m_v) ar.WriteObject(p.get());
            return;
        }
        CObArray read;
        read.SerializeElements(ar, cls);
        std::vector<std::unique_ptr<T>> taken;
        taken.reserve(static_cast<std::size_t>(read.GetSize()));
        for (int i = 0; i < read.GetSize(); ++i) taken.emplace_back(static_cast<T*>(read[i]));
        m_v.swap(taken);
    }

    auto begin() const { return m_v.begin(); }
    auto end() const { return m_v.end(); }

private:
    std::size_t Checked(int i) const {
        if (i < 0 || i >= GetSize()) collections_detail::IndexError(i, GetSize());
        return static_cast<std::size_t>(i);
    }

    std::vector<std::unique_ptr<T>> m_v;
};
