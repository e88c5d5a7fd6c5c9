// Typed signals. Handlers run in connection order; a handler may connect,
// disconnect or free things while the signal is being emitted. A connection
// made with a receiver ends by itself once the receiver is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

namespace detail {

struct SignalStateBase {
    virtual ~SignalStateBase() = default;
    virtual void disconnect(uint64_t slot_id) = 0;
    virtual bool is_connected(uint64_t slot_id) const = 0;
};

} // namespace detail

// A handle on one connection; copying it is cheap and it never keeps the
// signal alive.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalStateBase> state, uint64_t slot_id)
        : m_state(std::move(state)), m_slot_id(slot_id) { }

    void disconnect() {
        if (auto state = m_state.lock())
            state->disconnect(m_slot_id);
        m_state.reset();
    }
    bool is_connected() const {
        auto state = m_state.lock();
        return state && state->is_connected(m_slot_id);
    }

private:
    std::weak_ptr<detail::SignalStateBase> m_state;
    uint64_t m_slot_id { 0 };
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : m_connection(std::move(c)) { }
    ~ScopedConnection() { m_connection.disconnect(); }
    ScopedConnection(ScopedConnection&& other) noexcept : m_connection(std::move(other.m_connection)) { other.m_connection = {}; }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            m_connection.disconnect();
            m_connection = std::move(other.m_connection);
            other.m_connection = {};
        }
        return *this;
    }
    ScopedConnection(ScopedConnection const&) = delete;
    ScopedConnection& operator=(ScopedConnection const&) = delete;
    void disconnect() { m_connection.disconnect(); }

private:
    Connection m_connection;
};

template<typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    ~Signal() {
        if (m_state)
            m_state->slots.clear();
    }
    Signal(Signal const&) = delete;
    Signal& operator=(Signal const&) = delete;

    Connection connect(Handler handler) { return add(NO_OBJECT, std::move(handler), false); }
    // The connection ends when receiver is freed; the handler is never called after that.
    Connection connect(Object const* receiver, Handler handler) {
        return add(receiver ? receiver->object_id() : NO_OBJECT, std::move(handler), false);
    }
    template<typename Receiver>
    Connection connect(Receiver* receiver, void (Receiver::*method)(Args...)) {
        return add(receiver->object_id(), [receiver, method](Args... args) { (receiver->*method)(args...); }, false);
    }
    // Called at the next emission only.
    Connection connect_once(Object const* receiver, Handler handler) {
        return add(receiver ? receiver->object_id() : NO_OBJECT, std::move(handler), true);
    }
    Connection connect_once(Handler handler) { return add(NO_OBJECT, std::move(handler), true); }

    void disconnect_all() {
        if (m_state)
            for (auto& slot : m_state->slots)
                slot.active = false;
    }
    size_t connection_count() const {
        if (!m_state)
            return 0;
        size_t n = 0;
        for (auto const& slot : m_state->slots)
            n += slot.active && (slot.receiver == NO_OBJECT || is_instance_valid(slot.receiver));
        return n;
    }

    void emit(Args... args) {
        if (!m_state)
            return;
        // Holding the state keeps it alive even if a handler destroys the signal's owner.
        auto state = m_state;
        ++state->emitting;
        size_t const count = state->slots.size();
        for (size_t i = 0; i < count && i < state->slots.size(); ++i) {
            auto& slot = state->slots[i];
            if (!slot.active)
                continue;
            if (slot.receiver != NO_OBJECT && !is_instance_valid(slot.receiver)) {
                slot.active = false;
                continue;
            }
            if (slot.once)
                slot.active = false;
            // A copy: the handler may disconnect itself, which must not destroy the function it runs in.
            Handler handler = slot.handler;
            handler(args...);
        }
        if (--state->emitting == 0)
            state->compact();
    }
    void operator()(Args... args) { emit(args...); }

private:
    struct Slot {
        uint64_t id;
        ObjectId receiver;
        Handler handler;
        bool once;
        bool active { true };
    };
    struct State final : detail::SignalStateBase {
        std::vector<Slot> slots;
        uint64_t next_id { 1 };
        int emitting { 0 };

        void disconnect(uint64_t slot_id) override {
            for (auto& slot : slots)
                if (slot.id == slot_id)
                    slot.active = false;
            if (emitting == 0)
                compact();
        }
        bool is_connected(uint64_t slot_id) const override {
            for (auto const& slot : slots)
                if (slot.id == slot_id)
                    return slot.active && (slot.receiver == NO_OBJECT || is_instance_valid(slot.receiver));
            return false;
        }
        void compact() {
            std::erase_if(slots, [](Slot const& s) { return !s.active; });
        }
    };

    Connection add(ObjectId receiver, Handler handler, bool once) {
        if (!m_state)
            m_state = std::make_shared<State>();
        uint64_t id = m_state->next_id++;
        m_state->slots.push_back(Slot { id, receiver, std::move(handler), once });
        return Connection(m_state, id);
    }

    std::shared_ptr<State> m_state;
};

} // namespace engine
