/*
 * Keeps a table of the live coroutine promises, through which tasks are found, resumed and
 * destroyed. A promise takes a slot when constructed and gives it back when destroyed, while waits
 * hold only a slot and generation that resolve() turns into a promise or null. The awaitables at
 * the end register such a reference with the current tree; resume_waiting() later continues that
 * task, or drops its chain if an owner has gone. The table has no lock, so tasks must be created,
 * resumed and destroyed on one thread.
 */
#include "engine/core/task.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace engine::detail {

namespace {

// Every live task has a slot; a wait refers to its task by slot and
// generation, so a wait outliving its task finds nothing instead of a
// dangling pointer.
struct TaskTable {
    struct Entry {
        PromiseBase* promise { nullptr };
        uint32_t generation { 1 };
    };
    std::vector<Entry> entries { Entry {} }; // slot 0 is never used
    std::vector<uint32_t> free_slots;
    size_t live { 0 };
};

TaskTable& table() {
    static TaskTable t;
    return t;
}

} // namespace

PromiseBase::PromiseBase() {
    auto& t = table();
    if (t.free_slots.empty()) {
        slot = uint32_t(t.entries.size());
        t.entries.push_back({});
    } else {
        slot = t.free_slots.back();
        t.free_slots.pop_back();
    }
    t.entries[slot].promise = this;
    generation = t.entries[slot].generation;
    ++t.live;
}

PromiseBase::~PromiseBase() {
    auto& t = table();
    t.entries[slot].promise = nullptr;
    // Makes old references fail even once the slot is reused: a task in slot 3 with generation 1
    // leaves generation 2 behind, so a wait holding {3, 1} resolves to null.
    ++t.entries[slot].generation;
    t.free_slots.push_back(slot);
    --t.live;
    // A finished task can outlive its await in a Task variable; by then the parent may be awaiting
    // another child, whose link must stay.
    if (parent && parent->child == this)
        parent->child = nullptr;
}

PromiseBase* PromiseBase::root() {
    PromiseBase* p = this;
    while (p->parent)
        p = p->parent;
    return p;
}

bool PromiseBase::chain_alive() const {
    for (PromiseBase const* p = this; p; p = p->parent)
        if (p->owner != NO_OBJECT && !is_instance_valid(p->owner))
            return false;
    return true;
}

// The nearest owner wins, so an ownerless helper awaited by a node's task counts as that node's.
ObjectId PromiseBase::effective_owner() const {
    for (PromiseBase const* p = this; p; p = p->parent)
        if (p->owner != NO_OBJECT)
            return p->owner;
    return NO_OBJECT;
}

// Runs inside the coroutine's catch block, which the bare rethrow needs. The exception stops here:
// the task still finishes, and a parent awaiting a value gets T {}.
void PromiseBase::unhandled_exception() {
    try {
        throw;
    } catch (std::exception const& e) {
        log::error(std::string("Task: uncaught exception: ") + e.what());
    } catch (...) {
        log::error("Task: uncaught exception");
    }
}

PromiseBase* resolve(WaitRef ref) {
    auto& t = table();
    // A default WaitRef has slot 0 and so names no task.
    if (ref.slot == 0 || ref.slot >= t.entries.size())
        return nullptr;
    auto const& e = t.entries[ref.slot];
    return e.generation == ref.generation ? e.promise : nullptr;
}

void resume_waiting(WaitRef ref) {
    PromiseBase* p = resolve(ref);
    if (!p)
        return;
    if (!p->chain_alive()) {
        drop_chain(p);
        return;
    }
    p->handle.resume();
}

// Only the root frame is destroyed directly; Task objects held in it then destroy the frames they
// own. The promise passed in may be gone on return.
void drop_chain(PromiseBase* promise) {
    PromiseBase* root = promise->root();
    // A chain that nobody started is owned by a Task object; it can only be abandoned.
    if (root->detached)
        root->handle.destroy();
}

size_t sweep_dead_tasks() {
    auto& t = table();
    std::vector<WaitRef> dead;
    for (size_t i = 1; i < t.entries.size(); ++i) {
        PromiseBase* p = t.entries[i].promise;
        if (!p || p->parent || !p->detached)
            continue;
        // Walks down from the root, since the freed owner may belong to a task deeper in the
        // chain.
        for (PromiseBase* q = p; q; q = q->child) {
            if (q->owner != NO_OBJECT && !is_instance_valid(q->owner)) {
                dead.push_back(p->ref());
                break;
            }
        }
    }
    // Dropping one chain may end others (a frame's locals can own tasks): re-resolve each.
    size_t dropped = 0;
    for (auto ref : dead) {
        if (PromiseBase* p = resolve(ref)) {
            drop_chain(p);
            ++dropped;
        }
    }
    return dropped;
}

void drop_all_tasks() {
    auto& t = table();
    // Destructors run by one pass may start new tasks, hence the repeats; the cap of 8 guarantees
    // an end.
    for (size_t pass = 0; pass < 8 && t.live > 0; ++pass) {
        std::vector<WaitRef> roots;
        for (size_t i = 1; i < t.entries.size(); ++i)
            if (PromiseBase* p = t.entries[i].promise; p && !p->parent && p->detached)
                roots.push_back(p->ref());
        // Unstarted tasks count as live but belong to their Task objects, so live can still be
        // above zero here.
        if (roots.empty())
            break;
        for (auto ref : roots)
            if (PromiseBase* p = resolve(ref))
                drop_chain(p);
    }
}

size_t live_task_count() { return table().live; }

ObjectId owner_of(Node const& node) { return node.object_id(); }

} // namespace engine::detail

namespace engine {

bool NextFrame::suspend(detail::PromiseBase& promise) {
    auto* tree = SceneTree::current();
    if (!tree) {
        log::error("Task: next_frame() without a running tree; going on at once");
        return false;
    }
    tree->wait_next_frame(promise.ref());
    return true;
}

bool FrameDrawn::suspend(detail::PromiseBase& promise) {
    auto* tree = SceneTree::current();
    if (!tree) {
        log::error("Task: frame_drawn() without a running tree; going on at once");
        return false;
    }
    tree->wait_frame_drawn(promise.ref());
    return true;
}

bool Delay::suspend(detail::PromiseBase& promise, double seconds) {
    auto* tree = SceneTree::current();
    if (!tree) {
        log::error("Task: seconds() without a running tree; going on at once");
        return false;
    }
    // The owner is looked up once, as the wait begins.
    tree->wait_delay(promise.ref(), promise.effective_owner(), seconds);
    return true;
}

} // namespace engine
