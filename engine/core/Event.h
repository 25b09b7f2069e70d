#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

// A multicast event: any number of handlers, raised in subscription order. Handlers removed while the
// event is being raised are skipped; handlers added while it is raised wait for the next raise.
// Member handlers can be removed by (object, method), as a C#-style "-=" would.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Handler handler) { return AddEntry(nullptr, {}, std::move(handler)); }

    template <class T>
    Id Add(T* object, void (T::*method)(Args...)) {
        return AddEntry(object, KeyOf(method), [object, method](Args... args) { (object->*method)(args...); });
    }

    void Remove(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
        Compact();
    }

    // Removes the last subscription of this method on this object.
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        auto key = KeyOf(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (!it->removed && it->object == object && it->key == key) {
                it->removed = true;
                break;
            }
        }
        Compact();
    }

    // Removes every handler that belongs to this object.
    void RemoveAll(const void* object) {
        for (auto& e : entries_)
            if (e.object == object) e.removed = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++raising_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) continue;
            Handler h = entries_[i].handler;  // a copy: the handler may remove itself
            h(args...);
        }
        --raising_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() {
        for (auto& e : entries_) e.removed = true;
        Compact();
    }
    std::size_t Count() const {
        return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    }
    bool Empty() const { return Count() == 0; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Id id;
        const void* object;
        Key key;
        Handler handler;
        bool removed = false;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    Id AddEntry(const void* object, Key key, Handler handler) {
        entries_.push_back(Entry{++lastId_, object, key, std::move(handler)});
        return lastId_;
    }

    void Compact() {
        if (raising_ > 0) return;
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                       entries_.end());
    }

    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int raising_ = 0;
};

}  // namespace engine
