#pragma once

#include <memory>
#include <type_traits>

class QObject;

// Hides `object` when it is a widget and deletes it once control is back in
// the event loop, so that a screen switch started from a panel's own handler
// returns into a live object. DeleteDeferredNow deletes what is still waiting.
void DeleteLater(QObject* object);
// Deletes every object that DeleteLater or a panel's own Destroy left waiting
// and that still exists: at shut-down no event loop runs again.
void DeleteDeferredNow();
// Notes an object that deletes itself later, for DeleteDeferredNow.
void WatchDeferredDeletion(QObject* object);

// Owns one object that a global of the registry points to. The global owns
// nothing; it is set when an object is taken and cleared when it goes, so it
// never points to a deleted object. What is held is disposed of by the kind
// the object was taken as: Qt objects once control is back in the event loop
// (through their own Destroy where they have one), everything else at once.
// The deleter is chosen where the object is taken, so a holder may be
// declared where its type is incomplete.
template <typename T> class OwnedGlobal {
public:
    using Disposer = void (*)(T*);

    explicit OwnedGlobal(T*& global) : m_global(&global) {}
    // A holder without a global of its own.
    OwnedGlobal() : m_global(&m_unpublished) {}
    ~OwnedGlobal() { Reset(); }
    OwnedGlobal(const OwnedGlobal&) = delete;
    OwnedGlobal& operator=(const OwnedGlobal&) = delete;

    // Disposes of what is held, then takes `object`; the global points to it.
    template <typename U> U* Reset(std::unique_ptr<U> object)
    {
        static_assert(std::is_base_of_v<T, U>);
        Reset();
        U* raw = object.release();
        m_object = Holder(raw, &Dispose<U>);
        *m_global = raw;
        return raw;
    }
    // Disposes of what is held; the global is cleared.
    void Reset()
    {
        if (*m_global == m_object.get())
            *m_global = nullptr;
        m_object.reset();
    }

    T* Get() const { return m_object.get(); }
    T* operator->() const { return m_object.get(); }
    explicit operator bool() const { return m_object != nullptr; }

private:
    using Holder = std::unique_ptr<T, Disposer>;

    template <typename U> static void Dispose(T* object)
    {
        U* u = static_cast<U*>(object);
        if constexpr (std::is_base_of_v<QObject, U>) {
            if constexpr (requires { u->Destroy(); }) {
                u->Destroy();
                WatchDeferredDeletion(u);
            } else {
                DeleteLater(u);
            }
        } else {
            delete u;
        }
    }

    T** m_global;
    T* m_unpublished = nullptr;
    Holder m_object{nullptr, nullptr};
};
