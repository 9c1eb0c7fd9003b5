#pragma once
// Multicast callback list: add returns a token, remove of an unknown token does nothing,
// raise calls subscribers in subscription order and is safe against changes made while it runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

/// Identifies one subscription. Safe to keep after the event itself is gone.
class EventToken {
public:
    EventToken() = default;
    EventToken(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id)
        : _state(std::move(state)), _id(id) {}
    /// Unsubscribes; does nothing when already removed or when the event is gone.
    void Remove() {
        if (auto s = _state.lock()) s->Remove(_id);
        _state.reset();
        _id = 0;
    }
    bool Valid() const { return _id != 0 && !_state.expired(); }
    std::uint64_t Id() const { return _id; }

private:
    std::weak_ptr<detail::EventStateBase> _state;
    std::uint64_t _id = 0;
};

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Add(Callback cb) {
        auto entry = std::make_shared<Entry>(Entry{++_state->nextId, std::move(cb), true});
        _state->entries.push_back(entry);
        return EventToken(_state, entry->id);
    }
    void Remove(EventToken& token) { token.Remove(); }
    void Remove(std::uint64_t id) { _state->Remove(id); }

    /// Calls every subscriber that was subscribed when the raise began and is still subscribed.
    void Raise(Args... args) {
        if (_state->entries.empty()) return;
        auto keep = _state;  // a subscriber may destroy the event's owner
        auto snapshot = keep->entries;
        for (auto& e : snapshot) {
            if (e->alive) e->callback(args...);
        }
    }

    std::size_t Count() const { return _state->entries.size(); }
    void Clear() {
        for (auto& e : _state->entries) e->alive = false;
        _state->entries.clear();
    }

private:
    struct Entry {
        std::uint64_t id;
        Callback callback;
        bool alive;
    };
    struct State : detail::EventStateBase {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t nextId = 0;
        void Remove(std::uint64_t id) override {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    entries.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<State> _state;
};

/// A bag of subscriptions removed together (on destruction or Clear).
class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { Clear(); }
    void Add(EventToken token) { _tokens.push_back(std::move(token)); }
    Subscriptions& operator+=(EventToken token) {
        Add(std::move(token));
        return *this;
    }
    void Clear() {
        for (auto& t : _tokens) t.Remove();
        _tokens.clear();
    }
    std::size_t Count() const { return _tokens.size(); }

private:
    std::vector<EventToken> _tokens;
};

}  // namespace engine
