// The save service's operations by name, for the test driver.
#include <limits>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene_tree.h"
#include "game/save/save_manager.h"

namespace game {

namespace {

using engine::List;
using engine::Task;
using engine::Value;

// Looked up anew for each operation, since the registered lambdas outlive no particular tree:
// holding the pointer instead could leave it dangling once the service is gone. Callers must
// handle null.
SaveManager* service() {
    auto* manager = SaveManager::find(engine::SceneTree::current());
    if (!manager)
        engine::log::error("SaveManager: 服务不存在");
    return manager;
}

// -1 (an invalid slot) for anything but a number within int range.
int slot_argument(List const& arguments, size_t at = 0) {
    // A missing or non-numeric argument becomes -1, which the manager's own slot check can refuse
    // like other bad ids.
    if (arguments.size() <= at || !arguments[at].is_number())
        return -1;
    // The range is tested on the double, before narrowing. Without it 4294967301 (2^32 + 5) would
    // wrap to 5 and address a real slot.
    double const v = arguments[at].as_real();
    if (v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return -1;
    return int(arguments[at].as_int());
}

// Wraps a synchronous call: f takes the manager and the argument list and must return a Value,
// because a missing service yields a null Value from the same expression. The lambda keeps its own
// copy of f, which therefore outlives this call.
template<typename F>
void add_query(std::string name, F f) {
    engine::Operations::instance().add_sync(std::move(name), [f](List const& args) -> Value {
        auto* manager = service();
        return manager ? f(*manager, args) : Value();
    });
}

} // namespace

// The three operations that suspend are coroutines added directly; the others go through
// add_query. The coroutine lambdas capture nothing and take their arguments by value, so nothing
// they use after a suspension lives in the closure.
void register_save_operations() {
    auto& ops = engine::Operations::instance();

    // Each task is made before it is awaited, and no await sits inside a
    // conditional expression (GCC 12 destroys such temporaries twice).
    ops.add("SaveManager.save_game", [](List args) -> Task<Value> {
        auto* manager = service();
        // No service reads as a failed save, so the driver gets a bool in both cases.
        if (!manager)
            co_return Value(false);
        auto task = manager->save_game(slot_argument(args));
        bool const saved = co_await std::move(task);
        co_return Value(saved);
    });
    ops.add("SaveManager.load_game", [](List args) -> Task<Value> {
        auto* manager = service();
        if (!manager)
            co_return Value(false);
        auto task = manager->load_game(slot_argument(args));
        bool const loaded = co_await std::move(task);
        co_return Value(loaded);
    });
    // Answers in text, "OK" or "FAILED", and a missing service counts as a failed capture.
    ops.add("SaveManager.capture_screenshot", [](List) -> Task<Value> {
        auto* manager = service();
        if (!manager)
            co_return Value("FAILED");
        auto task = manager->capture_screenshot();
        CaptureResult const result = co_await std::move(task);
        co_return Value(result == CaptureResult::Ok ? "OK" : "FAILED");
    });

    add_query("SaveManager.delete_save", [](SaveManager& m, List const& a) { return Value(m.delete_save(slot_argument(a))); });
    add_query("SaveManager.get_slot_info", [](SaveManager& m, List const& a) { return Value(m.get_slot_info(slot_argument(a))); });
    add_query("SaveManager.get_all_slot_infos", [](SaveManager& m, List const&) {
        List infos;
        // The list is a temporary that lives for the whole loop, so its records can be moved out.
        // Position in the result equals the slot id.
        for (auto& info : m.get_all_slot_infos())
            infos.emplace_back(std::move(info));
        return Value(std::move(infos));
    });
    add_query("SaveManager.has_save", [](SaveManager& m, List const& a) { return Value(m.has_save(slot_argument(a))); });
    add_query("SaveManager.cycle_auto_save", [](SaveManager& m, List const&) { return Value(m.cycle_auto_save()); });
    add_query("SaveManager.get_latest_auto_save", [](SaveManager& m, List const&) { return Value(m.get_latest_auto_save()); });
    add_query("SaveManager.has_any_auto_save", [](SaveManager& m, List const&) { return Value(m.has_any_auto_save()); });
    // Only peeks at the rotation: two calls in a row name the same slot.
    add_query("SaveManager.get_next_quick_save_slot", [](SaveManager& m, List const&) { return Value(m.get_next_quick_save_slot()); });
    add_query("SaveManager.cycle_quick_save", [](SaveManager& m, List const&) { return Value(m.cycle_quick_save()); });
    add_query("SaveManager.get_latest_quick_save", [](SaveManager& m, List const&) { return Value(m.get_latest_quick_save()); });
    add_query("SaveManager.has_any_quick_save", [](SaveManager& m, List const&) { return Value(m.has_any_quick_save()); });
    add_query("SaveManager.has_pending_screenshot", [](SaveManager& m, List const&) { return Value(m.has_pending_screenshot()); });
    add_query("SaveManager.clear_pending_screenshot", [](SaveManager& m, List const&) {
        m.clear_pending_screenshot();
        return Value();
    });
    add_query("SaveManager.set_auto_save_interval", [](SaveManager& m, List const& a) {
        // In seconds, so 300 means five minutes. An empty argument list passes 0, which stops auto
        // saving.
        m.set_auto_save_interval(a.empty() ? 0.0 : a[0].as_real(0.0));
        return Value();
    });
}

} // namespace game
