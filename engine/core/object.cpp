/*
 * Gives each object the next id and keeps a table of live ones, which the constructor fills and
 * the destructor empties, so lookups by id find living objects only.
 */
#include "engine/core/object.h"

#include <unordered_map>

namespace engine {

namespace {

struct ObjectTable {
    // Starts at 1 because 0 is NO_OBJECT.
    ObjectId next { 1 };
    std::unordered_map<ObjectId, Object*> live;
};

ObjectTable& table() {
    static ObjectTable t;
    return t;
}

} // namespace

Object::Object() : m_id(table().next++) { table().live.emplace(m_id, this); }

Object::~Object() { table().live.erase(m_id); }

bool is_instance_valid(ObjectId id) { return id != NO_OBJECT && table().live.contains(id); }

Object* object_from_id(ObjectId id) {
    auto it = table().live.find(id);
    return it == table().live.end() ? nullptr : it->second;
}

} // namespace engine
