// The node tree: every screen, control and service is a node. A node owns its
// children in order, knows its parent, and is set up when it enters the tree.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace engine {

class SceneTree;
class Tween;

enum class ProcessMode {
    Inherit,    // as the parent (a node without parent is Pausable)
    Pausable,   // stands still while the tree is paused
    WhenPaused, // runs only while the tree is paused
    Always,     // runs whether or not the tree is paused
    Disabled,   // never runs
};

class Node : public Object {
public:
    Node();
    explicit Node(std::string name);
    ~Node() override;

    std::string_view class_name() const override { return "Node"; }

    // ---- Name and place in the tree
    std::string const& name() const { return m_name; }
    void set_name(std::string name);
    Node* parent() const { return m_parent; }
    std::string path() const;
    bool is_ancestor_of(Node const* node) const;

    // ---- Children
    size_t child_count() const { return m_children.size(); }
    Node* child(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    std::vector<Node*> children() const;
    int index_in_parent() const;
    // Takes ownership; a name already used by a sibling gets a numbered suffix.
    Node* add_child(std::unique_ptr<Node> child);
    template<typename T, typename... Args>
    T* add_new_child(Args&&... args) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Detaches the child and hands it back to the caller (who frees it by dropping it).
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);
    // Queues every child for freeing.
    void queue_free_children();

    // ---- Lookup
    Node* find_child(std::string_view name) const;
    // "A/B", "../C", "%Unique/Child", "/root/Service/X", "#3" (third child).
    Node* get_node(std::string_view path) const;
    // A child marked unique within this node's screen (see docs/engine.md).
    Node* find_unique(std::string_view name) const;
    template<typename T>
    T* find_unique_as(std::string_view name) const { return dynamic_cast<T*>(find_unique(name)); }
    template<typename T>
    T* get_node_as(std::string_view path) const { return dynamic_cast<T*>(get_node(path)); }
    bool is_unique_name() const { return m_unique; }
    void set_unique_name(bool unique) { m_unique = unique; }
    // A screen root scopes the unique names of the nodes below it.
    bool is_screen_root() const { return !m_screen_file.empty() || m_screen_root; }
    void set_screen_root(bool root) { m_screen_root = root; }
    std::string const& screen_file() const { return m_screen_file; }
    void set_screen_file(std::string path) { m_screen_file = std::move(path); }
    Node* screen_scope() const;

    // ---- Tree membership
    SceneTree* tree() const { return m_tree; }
    bool is_inside_tree() const { return m_tree != nullptr; }
    bool is_ready() const { return m_ready; }
    void queue_free();
    bool is_queued_for_deletion() const { return m_queued_for_deletion; }

    // ---- Processing
    void set_process(bool enabled) { m_process_enabled = enabled; }
    bool is_processing() const { return m_process_enabled; }
    void set_process_input(bool enabled) { m_input_enabled = enabled; }
    bool is_processing_input() const { return m_input_enabled; }
    void set_process_unhandled_input(bool enabled) { m_unhandled_input_enabled = enabled; }
    bool is_processing_unhandled_input() const { return m_unhandled_input_enabled; }
    ProcessMode process_mode() const { return m_process_mode; }
    void set_process_mode(ProcessMode mode) { m_process_mode = mode; }
    // Whether the node runs now, given the tree's pause state.
    bool can_process() const;

    // ---- Drawing-layer order, for input dispatch (higher layers get input first)
    virtual int layer_order() const { return m_parent ? m_parent->layer_order() : 0; }

    // ---- Animations and deferred work
    std::shared_ptr<Tween> create_tween();

    // ---- Attached values: named slots that helpers hang on a node (an
    // animation handle, a typewriter's state). They die with the node.
    void set_attached(std::string const& key, std::any value) { m_attached[key] = std::move(value); }
    template<typename T>
    T* attached(std::string const& key) {
        auto it = m_attached.find(key);
        return it == m_attached.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    bool has_attached(std::string const& key) const { return m_attached.contains(key); }
    void remove_attached(std::string const& key) { m_attached.erase(key); }

    // ---- Events
    Signal<> tree_entered;
    Signal<> ready_signal;
    Signal<> tree_exiting;
    Signal<> renamed;
    Signal<Node*> child_entered;
    Signal<Node*> child_exiting;

protected:
    // Runs each time the node enters the tree, parents before children.
    virtual void enter_tree() { }
    // Runs once, the first time the node enters the tree, children before parents.
    virtual void ready() { }
    // Runs when the node leaves the tree, children before parents.
    virtual void exit_tree() { }
    virtual void process(double delta) { (void)delta; }
    // Global input, before the GUI sees it.
    virtual void input(InputEvent const& event) { (void)event; }
    // Input no control and no input handler took.
    virtual void unhandled_input(InputEvent const& event) { (void)event; }
    // A child was added or removed, or reordered.
    virtual void children_changed() { }

private:
    friend class SceneTree;

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    std::string unique_child_name(std::string const& wanted, Node const* except) const;
    Node* find_unique_in(Node const* scope, std::string_view name) const;

    std::string m_name;
    Node* m_parent { nullptr };
    std::vector<std::unique_ptr<Node>> m_children;
    SceneTree* m_tree { nullptr };
    std::string m_screen_file;
    bool m_screen_root { false };
    bool m_unique { false };
    bool m_ready { false };
    bool m_queued_for_deletion { false };
    bool m_process_enabled { false };
    bool m_input_enabled { false };
    bool m_unhandled_input_enabled { false };
    ProcessMode m_process_mode { ProcessMode::Inherit };
    std::unordered_map<std::string, std::any> m_attached;
};

} // namespace engine
