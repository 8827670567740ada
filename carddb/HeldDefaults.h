#pragma once
// HeldDefaults<T>: while one is alive on its thread, new T objects take the defaults it read from
// the profile once (a T made while none is held), instead of reading the profile each: a settings
// file may hold many of them, and every profile read looks at the profile's file. Nested ones
// share the outermost's defaults.
template <class T>
class HeldDefaults {
public:
    HeldDefaults() : m_previous(Current()), m_defaults(m_previous ? m_previous : new T) {
        Current() = m_defaults;
    }
    ~HeldDefaults() {
        if (m_defaults != m_previous) delete m_defaults;
        Current() = m_previous;
    }
    HeldDefaults(const HeldDefaults&) = delete;
    HeldDefaults& operator=(const HeldDefaults&) = delete;

    // The defaults held on this thread, if any.
    static const T* Held() { return Current(); }

private:
    static const T*& Current() {
        thread_local const T* held = nullptr;
        return held;
    }
    const T* m_previous;
    const T* m_defaults;
};
