#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

// The one process-wide registry of long-lived services, keyed by type and an optional tag.
// Registration is eager: the caller builds the instance and hands it over; entries live until the
// registry shuts down. A type whose instance has `onRegistered()` gets that hook run on registration;
// one with `onShutdown()` gets that hook run at shutdown, before any entry is destroyed. The
// process-wide registry (I()) is never destroyed: it shuts down only when the program's end (or a
// test) says so.
class NotRegisteredError final : public std::runtime_error {
public:
    explicit NotRegisteredError(const std::string& what) : std::runtime_error(what) {}
};

class Registry final {
public:
    static Registry& I();

    template <class T>
    T* add(std::unique_ptr<T> instance, const QString& tag = {}, bool permanent = false) {
        T* raw = instance.get();
        Entry e;
        e.ptr = std::shared_ptr<void>(instance.release(), [](void* p) { delete static_cast<T*>(p); });
        e.permanent = permanent;
        if constexpr (requires(T & t) { t.onShutdown(); }) e.closing = [raw] { raw->onShutdown(); };
        put(std::type_index(typeid(T)), tag, std::move(e));
        if constexpr (requires(T & t) { t.onRegistered(); }) raw->onRegistered();
        return raw;
    }

    // Registers an instance already held by the registry under another type it implements (an
    // interface a lower layer looks up). The entry does not own the instance.
    template <class Interface, class T>
    Interface* alias(T* instance, const QString& tag = {}, bool permanent = false) {
        Interface* raw = instance;
        Entry e;
        e.ptr = std::shared_ptr<void>(static_cast<void*>(raw), [](void*) {});
        e.permanent = permanent;
        put(std::type_index(typeid(Interface)), tag, std::move(e));
        return raw;
    }

    // Registers a value type (the version text, the package information, ...).
    template <class T>
    T* addValue(T value, const QString& tag = {}, bool permanent = false) {
        return add(std::make_unique<T>(std::move(value)), tag, permanent);
    }

    template <class T>
    T& get(const QString& tag = {}) const {
        void* p = find(std::type_index(typeid(T)), tag);
        if (!p)
            throw NotRegisteredError(std::string("Service not registered: ") + typeid(T).name() +
                                     (tag.isEmpty() ? "" : " tag " + tag.toStdString()));
        return *static_cast<T*>(p);
    }

    template <class T>
    T* tryGet(const QString& tag = {}) const {
        return static_cast<T*>(find(std::type_index(typeid(T)), tag));
    }

    template <class T>
    bool has(const QString& tag = {}) const {
        return find(std::type_index(typeid(T)), tag) != nullptr;
    }

    template <class T>
    bool isPermanent(const QString& tag = {}) const {
        return permanentFlag(std::type_index(typeid(T)), tag);
    }

    // Runs the shutdown hooks, newest first, while every service still exists (work a hook ends, such
    // as a request in flight, finishes among living services); then drops every entry, newest first,
    // so a service never outlives one it was built from. The program calls it while the application
    // object still exists; the destructor of a registry of its own (tests) does it otherwise.
    void shutdown();
    // Tests only: the same, so each test starts from an empty registry.
    void clearForTests() { shutdown(); }
    ~Registry();

private:
    struct Entry {
        std::shared_ptr<void> ptr;
        std::function<void()> closing;
        bool permanent = false;
        unsigned long order = 0;
    };
    void put(std::type_index type, const QString& tag, Entry e);
    void* find(std::type_index type, const QString& tag) const;
    bool permanentFlag(std::type_index type, const QString& tag) const;

    std::map<std::pair<std::type_index, QString>, Entry> _entries;
    std::vector<Entry> _retired;  // replaced registrations, kept alive for pointers held elsewhere
    unsigned long _counter = 0;
};

// Shorthand used across the code base.
template <class T>
T& service(const QString& tag = {}) {
    return Registry::I().get<T>(tag);
}
