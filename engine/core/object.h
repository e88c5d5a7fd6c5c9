// Objects with ids. An id is never reused, so a stored id tells for certain
// whether the object it named is still alive.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

using ObjectId = uint64_t;
inline constexpr ObjectId NO_OBJECT = 0;

class Object {
public:
    Object();
    virtual ~Object();
    Object(Object const&) = delete;
    Object& operator=(Object const&) = delete;

    ObjectId object_id() const { return m_id; }
    // The registered class name; screen files and the test driver use it.
    virtual std::string_view class_name() const { return "Object"; }

private:
    ObjectId m_id;
};

bool is_instance_valid(ObjectId id);
Object* object_from_id(ObjectId id);

// A non-owning link that reads as null once its object is gone.
template<typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : m_object(object), m_id(object ? object->object_id() : NO_OBJECT) { }

    T* get() const { return m_id != NO_OBJECT && is_instance_valid(m_id) ? m_object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return m_id; }
    void reset() { *this = WeakRef(); }
    bool operator==(WeakRef const& other) const { return m_id == other.m_id; }

private:
    T* m_object { nullptr };
    ObjectId m_id { NO_OBJECT };
};

} // namespace engine
