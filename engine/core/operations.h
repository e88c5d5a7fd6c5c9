// Public operations of the global services, callable by name with Value
// arguments: the test driver's `call` reaches all of them, timelines only
// those a service marks as callable from a timeline. Nothing else can be
// reached by name: a name that is not registered is refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.h"
#include "engine/core/value.h"

namespace engine {

// Arguments come by value: a suspended operation keeps its own copy.
using OperationFunction = std::function<Task<Value>(List arguments)>;
using SyncOperationFunction = std::function<Value(List const& arguments)>;

struct Operation {
    std::string name;            // "SaveManager.save_game"
    OperationFunction run;
    bool callable_from_timeline { false };
};

class Operations {
public:
    static Operations& instance();

    // A suspended operation; re-registering a name replaces it.
    void add(std::string name, OperationFunction run, bool callable_from_timeline = false);
    // An operation that finishes at once.
    void add_sync(std::string name, SyncOperationFunction run, bool callable_from_timeline = false);
    void remove(std::string_view name);
    // Removes every operation whose name starts with "Service.".
    void remove_service(std::string_view service);

    Operation const* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<Operation> m_operations;
};

} // namespace engine
