/*
 * Keeps a flat list of operations that is searched by exact name. add first removes an entry of
 * the same name, so names stay unique, and add_sync wraps a plain function in a coroutine so that
 * callers run both kinds alike. A pointer from find holds only until the list next changes.
 */
#include "engine/core/operations.h"

#include <algorithm>

namespace engine {

Operations& Operations::instance() {
    static Operations operations;
    return operations;
}

void Operations::add(std::string name, OperationFunction run, bool callable_from_timeline) {
    remove(name);
    m_operations.push_back({ std::move(name), std::move(run), callable_from_timeline });
}

void Operations::add_sync(std::string name, SyncOperationFunction run, bool callable_from_timeline) {
    add(
        std::move(name),
        [run = std::move(run)](List arguments) -> Task<Value> { co_return run(arguments); },
        callable_from_timeline);
}

void Operations::remove(std::string_view name) {
    std::erase_if(m_operations, [&](Operation const& op) { return op.name == name; });
}

void Operations::remove_service(std::string_view service) {
    // With the dot, removing Save leaves SaveManager.save_game in place.
    std::string prefix = std::string(service) + ".";
    std::erase_if(m_operations, [&](Operation const& op) { return op.name.starts_with(prefix); });
}

Operation const* Operations::find(std::string_view name) const {
    for (auto const& op : m_operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

std::vector<std::string> Operations::names() const {
    std::vector<std::string> out;
    for (auto const& op : m_operations)
        out.push_back(op.name);
    return out;
}

} // namespace engine
