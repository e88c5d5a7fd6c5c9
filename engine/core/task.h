// Suspended calls as C++20 coroutines.
//
//     Task<bool> SaveManager::save_game(int slot) {
//         co_await frame_drawn();
//         co_await next_frame();
//         ...
//         co_return true;
//     }
//
// A Task is lazy: it runs when awaited (co_await task) or started
// (start(std::move(task))), and always resumes on the main thread from the
// frame loop. A member coroutine of a node is owned by that node, as is a free
// coroutine whose first parameter is a node; when an owner anywhere in a
// chain of awaiting tasks is freed, the whole chain is dropped at its next
// resumption point instead of running on a dead object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace engine {

class Node;

namespace detail {

struct WaitRef {
    uint32_t slot { 0 };
    uint32_t generation { 0 };
};

struct PromiseBase {
    PromiseBase();
    ~PromiseBase();
    PromiseBase(PromiseBase const&) = delete;
    PromiseBase& operator=(PromiseBase const&) = delete;

    WaitRef ref() const { return { slot, generation }; }
    PromiseBase* root();
    // Whether every owner from this task up to its root is alive.
    bool chain_alive() const;
    ObjectId effective_owner() const;

    void unhandled_exception();

    std::coroutine_handle<> handle;
    ObjectId owner { NO_OBJECT };
    PromiseBase* parent { nullptr }; // the task awaiting this one
    PromiseBase* child { nullptr };  // the task this one awaits
    uint32_t slot { 0 };
    uint32_t generation { 0 };
    bool detached { false };
};

PromiseBase* resolve(WaitRef ref);
// Resumes a waiting task unless its chain has lost an owner; then the chain is dropped.
void resume_waiting(WaitRef ref);
// Destroys the detached chain the task belongs to.
void drop_chain(PromiseBase* promise);
// Drops every started chain whose owner has been freed; returns how many.
size_t sweep_dead_tasks();
// Destroys every started chain (at shutdown).
void drop_all_tasks();
size_t live_task_count();

ObjectId owner_of(Node const& node);

template<typename T>
ObjectId owner_from_argument(T const& first) {
    using Plain = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<T>>>;
    if constexpr (std::is_base_of_v<Node, Plain>) {
        if constexpr (std::is_pointer_v<std::remove_cvref_t<T>>)
            return first ? owner_of(*first) : NO_OBJECT;
        else
            return owner_of(first);
    } else {
        return NO_OBJECT;
    }
}

template<typename Promise>
struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
        PromiseBase& p = h.promise();
        if (PromiseBase* parent = p.parent) {
            parent->child = nullptr;
            if (parent->chain_alive())
                return parent->handle;
            drop_chain(parent);
            return std::noop_coroutine();
        }
        if (p.detached)
            h.destroy();
        return std::noop_coroutine();
    }
    void await_resume() noexcept { }
};

template<typename Derived>
struct PromiseCommon : PromiseBase {
    PromiseCommon() = default;
    // Member coroutines receive the object first; free coroutines their first argument.
    template<typename First, typename... Rest>
    explicit PromiseCommon(First const& first, Rest const&...) { owner = owner_from_argument(first); }

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter<Derived> final_suspend() noexcept { return {}; }
};

} // namespace detail

template<typename T = void>
class Task;

namespace detail {

template<typename T>
struct TaskPromise : PromiseCommon<TaskPromise<T>> {
    using PromiseCommon<TaskPromise<T>>::PromiseCommon;
    Task<T> get_return_object();
    template<typename U>
    void return_value(U&& value) { result.emplace(std::forward<U>(value)); }
    std::optional<T> result;
};

template<>
struct TaskPromise<void> : PromiseCommon<TaskPromise<void>> {
    using PromiseCommon<TaskPromise<void>>::PromiseCommon;
    Task<void> get_return_object();
    void return_void() { }
};

} // namespace detail

// Tells whether a started task is still running.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(detail::WaitRef ref) : m_ref(ref) { }
    bool is_running() const { return detail::resolve(m_ref) != nullptr; }
    // Drops the task (and what it awaits) now.
    void cancel() {
        if (auto* p = detail::resolve(m_ref))
            detail::drop_chain(p);
    }

private:
    detail::WaitRef m_ref;
};

template<typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) { }
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) { }
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    ~Task() { reset(); }

    bool valid() const { return bool(m_handle); }
    bool done() const { return m_handle && m_handle.done(); }

    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        template<typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
            detail::PromiseBase& parent = awaiting.promise();
            detail::PromiseBase& me = handle.promise();
            me.parent = &parent;
            parent.child = &me;
            return handle;
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) {
                if (!handle || !handle.promise().result)
                    return T {};
                return std::move(*handle.promise().result);
            }
        }
    };

    // Awaiting runs the task and resumes the awaiting one with its result.
    Awaiter operator co_await() && noexcept { return Awaiter { m_handle }; }

    // Hands the coroutine to the scheduler (see start()).
    Handle release() { return std::exchange(m_handle, nullptr); }

private:
    void reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = nullptr;
        }
    }
    Handle m_handle;
};

namespace detail {
template<typename T>
Task<T> TaskPromise<T>::get_return_object() {
    auto h = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
    this->handle = h;
    return Task<T>(h);
}
inline Task<void> TaskPromise<void>::get_return_object() {
    auto h = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
    this->handle = h;
    return Task<void>(h);
}
} // namespace detail

// Runs a task without waiting for it: it runs now until its first wait and
// goes on from the frame loop. owner (when given) binds the task to a node.
template<typename T>
TaskHandle start(Task<T>&& task, Node const* owner = nullptr) {
    auto handle = task.release();
    if (!handle)
        return {};
    auto& promise = handle.promise();
    promise.detached = true;
    if (owner)
        promise.owner = detail::owner_of(*owner);
    TaskHandle result(promise.ref());
    handle.resume();
    return result;
}

// ---- What a task can wait for

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template<typename P>
    bool await_suspend(std::coroutine_handle<P> h) { return suspend(h.promise()); }
    void await_resume() const noexcept { }
    // False (go on at once) when no tree runs.
    static bool suspend(detail::PromiseBase& promise);
};
// Resumes at the start of the next frame's processing.
inline NextFrame next_frame() { return {}; }

struct FrameDrawn {
    bool await_ready() const noexcept { return false; }
    template<typename P>
    bool await_suspend(std::coroutine_handle<P> h) { return suspend(h.promise()); }
    void await_resume() const noexcept { }
    // False (go on at once) when no tree runs.
    static bool suspend(detail::PromiseBase& promise);
};
// Resumes once the current frame has been drawn (forces a draw).
inline FrameDrawn frame_drawn() { return {}; }

struct Delay {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template<typename P>
    bool await_suspend(std::coroutine_handle<P> h) { return suspend(h.promise(), seconds); }
    void await_resume() const noexcept { }
    static bool suspend(detail::PromiseBase& promise, double seconds);
};
// Resumes after a delay of game time. The delay stands still while the tree
// is paused unless the task's owner runs always; a task without owner is
// never held up by pausing.
inline Delay seconds(double s) { return { s }; }

// Waits for the next emission of a signal and yields its arguments:
// nothing, the one argument, or a tuple of them.
template<typename... Args>
struct SignalAwaiter {
    Signal<Args...>& signal;
    std::optional<std::tuple<std::decay_t<Args>...>> values;
    ScopedConnection connection;

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto ref = h.promise().ref();
        connection = signal.connect_once([this, ref](Args... args) {
            values.emplace(args...);
            detail::resume_waiting(ref);
        });
    }
    auto await_resume() {
        if constexpr (sizeof...(Args) == 0)
            return;
        else if constexpr (sizeof...(Args) == 1)
            return std::get<0>(std::move(*values));
        else
            return std::move(*values);
    }
};

template<typename... Args>
SignalAwaiter<Args...> operator co_await(Signal<Args...>& signal) { return SignalAwaiter<Args...> { signal, std::nullopt, {} }; }

} // namespace engine
