// Classes by name. Engine and game classes register once: their name, parent,
// how to create one, and their configurable properties (name, type, default,
// heading), each with a getter and a setter over Value. Screen files, tweens
// and the test driver reach every property through this table.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/value.h"

namespace engine {

struct PropertyInfo {
    std::string name;
    ValueType type { ValueType::Null };
    std::string heading;
    std::optional<Value> default_value;
    std::function<Value(Object const&)> get;
    // False when the value has the wrong type; the property is then unchanged.
    std::function<bool(Object&, Value const&)> set;
};

struct ClassInfo {
    std::string name;
    std::string parent;
    std::function<std::unique_ptr<Node>()> create;
    std::vector<PropertyInfo> properties;
};

// Converting between C++ property types and Value, strictly: a text is never
// read as a number, but integers and reals convert into each other.
template<typename T, typename = void>
struct ValueTraits;

template<>
struct ValueTraits<bool> {
    static constexpr ValueType type = ValueType::Bool;
    static Value to(bool v) { return v; }
    static bool from(Value const& v, bool& out) {
        if (!v.is_bool()) return false;
        out = v.as_bool();
        return true;
    }
};

// Integers and enumerations alike are stored as integers.
template<typename T>
struct ValueTraits<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static constexpr ValueType type = ValueType::Int;
    static Value to(T v) { return int64_t(v); }
    static bool from(Value const& v, T& out) {
        if (!v.is_number()) return false;
        out = T(v.as_int());
        return true;
    }
};

template<typename T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr ValueType type = ValueType::Real;
    static Value to(T v) { return double(v); }
    static bool from(Value const& v, T& out) {
        if (!v.is_number()) return false;
        out = T(v.as_real());
        return true;
    }
};

template<>
struct ValueTraits<std::string> {
    static constexpr ValueType type = ValueType::Text;
    static Value to(std::string const& v) { return v; }
    static bool from(Value const& v, std::string& out) {
        if (!v.is_text()) return false;
        out = v.as_text();
        return true;
    }
};

template<>
struct ValueTraits<Color> {
    static constexpr ValueType type = ValueType::Color;
    static Value to(Color v) { return v; }
    static bool from(Value const& v, Color& out) {
        if (!v.is_color() && !v.is_text() && !v.is_list()) return false;
        auto parsed = v.is_text() ? Color::parse(v.as_text()) : std::optional<Color>(v.as_color());
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
};

template<>
struct ValueTraits<Vec2> {
    static constexpr ValueType type = ValueType::Vec2;
    static Value to(Vec2 v) { return v; }
    static bool from(Value const& v, Vec2& out) {
        if (!v.is_vec2() && !v.is_list() && !v.is_text()) return false;
        Vec2 const sentinel { -1e30f, -1e30f };
        Vec2 got = v.as_vec2(sentinel);
        if (got == sentinel) return false;
        out = got;
        return true;
    }
};

template<>
struct ValueTraits<Value> {
    static constexpr ValueType type = ValueType::Null;
    static Value to(Value const& v) { return v; }
    static bool from(Value const& v, Value& out) {
        out = v;
        return true;
    }
};

template<>
struct ValueTraits<List> {
    static constexpr ValueType type = ValueType::List;
    static Value to(List const& v) { return v; }
    static bool from(Value const& v, List& out) {
        if (!v.is_list()) return false;
        out = v.as_list();
        return true;
    }
};

template<typename T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : m_info(info) { }

    // A property read and written through member functions.
    template<typename R, typename A>
    ClassBuilder& property(std::string name, R (T::*getter)() const, void (T::*setter)(A), std::string heading = {}) {
        using Plain = std::remove_cvref_t<R>;
        PropertyInfo p;
        p.name = std::move(name);
        p.type = ValueTraits<Plain>::type;
        p.heading = std::move(heading);
        p.get = [getter](Object const& o) { return ValueTraits<Plain>::to((static_cast<T const&>(o).*getter)()); };
        if (setter) {
            p.set = [setter](Object& o, Value const& v) {
                Plain parsed {};
                if (!ValueTraits<Plain>::from(v, parsed))
                    return false;
                (static_cast<T&>(o).*setter)(parsed);
                return true;
            };
        }
        m_info.properties.push_back(std::move(p));
        return *this;
    }
    // A read-only property.
    template<typename R>
    ClassBuilder& read_only(std::string name, R (T::*getter)() const) {
        return property<R, R>(std::move(name), getter, nullptr);
    }
    // A plain data member.
    template<typename M>
    ClassBuilder& field(std::string name, M T::*member, std::string heading = {}) {
        PropertyInfo p;
        p.name = std::move(name);
        p.type = ValueTraits<M>::type;
        p.heading = std::move(heading);
        p.get = [member](Object const& o) { return ValueTraits<M>::to(static_cast<T const&>(o).*member); };
        p.set = [member](Object& o, Value const& v) { return ValueTraits<M>::from(v, static_cast<T&>(o).*member); };
        m_info.properties.push_back(std::move(p));
        return *this;
    }
    // The default shown with the last declared property.
    ClassBuilder& default_value(Value v) {
        if (!m_info.properties.empty())
            m_info.properties.back().default_value = std::move(v);
        return *this;
    }

private:
    ClassInfo& m_info;
};

class ClassRegistry {
public:
    static ClassRegistry& instance();

    // Registers (or re-registers) a class. An abstract class passes no factory.
    template<typename T>
    ClassBuilder<T> add(std::string name, std::string parent, bool creatable = true) {
        auto& info = add_info(std::move(name), std::move(parent));
        if constexpr (std::is_default_constructible_v<T>) {
            if (creatable)
                info.create = [] { return std::unique_ptr<Node>(std::make_unique<T>()); };
        }
        return ClassBuilder<T>(info);
    }

    ClassInfo const* find(std::string_view name) const;
    bool is_a(std::string_view name, std::string_view base) const;
    std::unique_ptr<Node> create(std::string_view name) const;
    // The property of a class or of its ancestors.
    PropertyInfo const* find_property(std::string_view class_name, std::string_view property) const;
    std::vector<PropertyInfo const*> properties_of(std::string_view class_name) const;
    std::vector<std::string> class_names() const;

private:
    ClassInfo& add_info(std::string name, std::string parent);
    std::vector<std::unique_ptr<ClassInfo>> m_classes;
};

// Property access by name; "modulate:a", "position:x" reach one component.
std::optional<Value> get_property(Object const& object, std::string_view name);
bool set_property(Object& object, std::string_view name, Value const& value);

// Registers Node, Timer and the other core classes.
void register_core_classes();

} // namespace engine
