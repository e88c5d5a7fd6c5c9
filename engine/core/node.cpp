/*
 * Implements a tree in which a parent owns its children and each child points back at its parent.
 * add_child links a node first and then runs the enter and ready passes; remove_child runs the
 * exit pass while the child is still linked, then unlinks it and returns ownership. Path lookup,
 * unique names and process modes are worked out on demand by walking these links. Deletion goes
 * through the SceneTree's queue when the node is in a tree.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace engine {

Node::Node() = default;

Node::Node(std::string name) : m_name(std::move(name)) { }

Node::~Node() {
    // Children go first, last to first, so that a child never outlives the
    // parent it may point at.
    while (!m_children.empty())
        m_children.pop_back();
}

void Node::set_name(std::string name) {
    if (name == m_name)
        return;
    // This node is excepted from the check, so its own old name does not count as taken. Without a
    // parent there are no siblings to clash with, and the name is used as given.
    m_name = m_parent ? m_parent->unique_child_name(name, this) : std::move(name);
    renamed.emit();
}

std::string Node::path() const {
    std::vector<std::string const*> names;
    for (Node const* n = this; n; n = n->m_parent)
        names.push_back(&n->m_name);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // The leading slash appears only inside a tree and makes the path absolute:
        // /root/Menu/Title there, Menu/Title outside.
        if (it != names.rbegin() || m_tree)
            out += '/';
        out += **it;
    }
    return out;
}

bool Node::is_ancestor_of(Node const* node) const {
    for (Node const* n = node ? node->m_parent : nullptr; n; n = n->m_parent)
        if (n == this)
            return true;
    return false;
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(m_children.size());
    for (auto const& c : m_children)
        out.push_back(c.get());
    return out;
}

int Node::index_in_parent() const {
    if (!m_parent)
        return -1;
    auto const& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

std::string Node::unique_child_name(std::string const& wanted, Node const* except) const {
    auto taken = [&](std::string const& n) {
        return std::any_of(m_children.begin(), m_children.end(), [&](auto const& c) { return c.get() != except && c->m_name == n; });
    };
    std::string base = wanted.empty() ? std::string("Node") : wanted;
    if (!taken(base))
        return base;
    // The number is appended, not counted up: with Item and Item2 taken, Item gives Item3, but a
    // wanted Item2 gives Item22.
    for (int i = 2;; ++i) {
        auto candidate = base + std::to_string(i);
        if (!taken(candidate))
            return candidate;
    }
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child)
        return nullptr;
    if (child->m_parent) {
        log::error("Node: " + child->m_name + " already has a parent; not added to " + path());
        return nullptr;
    }
    if (child->m_name.empty())
        child->m_name = std::string(child->class_name());
    // The child is not yet in m_children, so there is no entry of its own to except.
    child->m_name = unique_child_name(child->m_name, nullptr);
    Node* raw = child.get();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    children_changed();
    // The whole subtree enters before the first ready of this pass, so ready can rely on the nodes
    // below being in the tree. Without a tree both passes wait until an ancestor is added to one.
    if (m_tree) {
        raw->propagate_enter(m_tree);
        child_entered.emit(raw);
        raw->propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](auto const& c) { return c.get() == child; });
    if (it == m_children.end())
        return nullptr;
    // The child is still linked here, so exit handlers can reach its parent and siblings.
    if (m_tree) {
        child_exiting.emit(child);
        child->propagate_exit();
    }
    // The exit handlers may have reordered the children: find it again.
    it = std::find_if(m_children.begin(), m_children.end(), [&](auto const& c) { return c.get() == child; });
    // An exit handler may also have removed the child, in which case its ownership has already
    // gone elsewhere.
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    children_changed();
    return owned;
}

void Node::move_child(Node* child, int to_index) {
    int from = child && child->m_parent == this ? child->index_in_parent() : -1;
    if (from < 0)
        return;
    int last = int(m_children.size()) - 1;
    // Negative indexes count from the end: with four children, -1 becomes 3 and -4 becomes 0. What
    // still lies outside the range is clamped to the nearest end.
    if (to_index < 0)
        to_index = last + 1 + to_index;
    to_index = std::clamp(to_index, 0, last);
    if (from == to_index)
        return;
    // to_index is the final position, counted after the erase: moving A to 2 in A B C gives B C A.
    // The child stays in the tree throughout, so no enter or exit handlers run.
    auto owned = std::move(m_children[size_t(from)]);
    m_children.erase(m_children.begin() + from);
    m_children.insert(m_children.begin() + to_index, std::move(owned));
    children_changed();
}

void Node::queue_free_children() {
    for (auto const& c : m_children)
        c->queue_free();
}

Node* Node::find_child(std::string_view name) const {
    for (auto const& c : m_children)
        if (c->m_name == name)
            return c.get();
    return nullptr;
}

// Resolves the path one step at a time and gives up with null at the first step that fails. An
// empty path yields this node.
Node* Node::get_node(std::string_view path) const {
    Node const* current = this;
    if (!path.empty() && path.front() == '/') {
        if (!m_tree)
            return nullptr;
        // Null means that the next step must name the root itself, so a lone slash finds nothing.
        current = nullptr;
        path.remove_prefix(1);
    }
    while (!path.empty()) {
        auto slash = path.find('/');
        auto step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        // Skipping empty steps makes A//B and A/B/ the same as A/B.
        if (step.empty() || step == ".")
            continue;
        if (!current) {
            Node* root = m_tree->root();
            if (step != root->name())
                return nullptr;
            current = root;
            continue;
        }
        if (step == "..") {
            current = current->m_parent;
        } else if (step.front() == '%') {
            current = current->find_unique(step.substr(1));
        } else if (step.front() == '#') {
            // The number is the zero-based index that child() takes, so #0 is the first child. It
            // must fill the whole step: # alone and #2x are refused.
            size_t index = 0;
            auto [ptr, ec] = std::from_chars(step.data() + 1, step.data() + step.size(), index);
            if (ec != std::errc() || ptr != step.data() + step.size())
                return nullptr;
            current = current->child(index);
        } else {
            current = current->find_child(step);
        }
        if (!current)
            return nullptr;
    }
    return const_cast<Node*>(current);
}

// Gives the nearest screen root, starting with the node itself. Where there is none, the topmost
// ancestor serves as the scope.
Node* Node::screen_scope() const {
    if (is_screen_root())
        return const_cast<Node*>(this);
    Node const* n = this;
    while (n->m_parent) {
        n = n->m_parent;
        if (n->is_screen_root())
            break;
    }
    return const_cast<Node*>(n);
}

Node* Node::find_unique(std::string_view name) const { return find_unique_in(screen_scope(), name); }

// Searches depth first, and the first match in child order wins. The scope node itself is not a
// candidate, while the root of a nested screen is: only the nodes below it are hidden.
Node* Node::find_unique_in(Node const* scope, std::string_view name) const {
    for (auto const& c : scope->m_children) {
        if (c->m_unique && c->m_name == name)
            return c.get();
        // A nested screen keeps its unique names to itself.
        if (!c->is_screen_root())
            if (Node* found = find_unique_in(c.get(), name))
                return found;
    }
    return nullptr;
}

void Node::queue_free() {
    if (m_queued_for_deletion)
        return;
    if (m_tree) {
        // The node stays alive and in the tree until the end of the frame; the flag keeps a second
        // call from queueing it again.
        m_queued_for_deletion = true;
        m_tree->queue_delete(this);
        return;
    }
    if (m_parent) {
        // Outside the tree there is no end of frame: free at once.
        auto self = m_parent->remove_child(this);
        // self holds the node and destroys it on this return, so no member may be touched from
        // here on.
        return;
    }
    log::warning("Node: queue_free on " + m_name + ", which is in no tree and has no parent; its owner frees it");
}

bool Node::can_process() const {
    if (!m_tree)
        return false;
    // The nearest explicit mode wins, beginning with the node's own, so an Always node under a
    // Disabled parent still runs. Pausable remains if the whole chain says Inherit.
    ProcessMode mode = ProcessMode::Pausable;
    for (Node const* n = this; n; n = n->m_parent) {
        if (n->m_process_mode != ProcessMode::Inherit) {
            mode = n->m_process_mode;
            break;
        }
    }
    switch (mode) {
    case ProcessMode::Disabled: return false;
    case ProcessMode::Always: return true;
    case ProcessMode::WhenPaused: return m_tree->is_paused();
    default: return !m_tree->is_paused();
    }
}

std::shared_ptr<Tween> Node::create_tween() {
    if (!m_tree) {
        log::error("Node: create_tween on " + m_name + ", which is not in the tree");
        // A killed tween is returned instead of null, so callers can use the pointer without a
        // check.
        auto orphan = std::make_shared<Tween>(nullptr, this);
        orphan->kill();
        return orphan;
    }
    return m_tree->create_tween_for(this);
}

void Node::propagate_enter(SceneTree* tree) {
    // Set before any handler runs: a child added from enter_tree then finds the tree and enters
    // through add_child, and the loop below skips it.
    m_tree = tree;
    tree->node_entered(this);
    enter_tree();
    tree_entered.emit();
    // By index: an enter handler may add children, which then enter on their own.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_tree != tree)
            m_children[i]->propagate_enter(tree);
}

void Node::propagate_ready() {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->propagate_ready();
    // A child added by an enter handler has had its ready already, and a node that leaves and
    // returns keeps m_ready, so neither runs it again. The flag is set first so that a nested pass
    // cannot repeat the call.
    if (!m_ready && m_tree) {
        m_ready = true;
        ready();
        ready_signal.emit();
    }
}

void Node::propagate_exit() {
    // Counting down with a second bounds check copes with exit handlers that shrink the list.
    for (size_t i = m_children.size(); i-- > 0;)
        if (i < m_children.size())
            m_children[i]->propagate_exit();
    if (!m_tree)
        return;
    // m_tree stays set until the end, so the handlers can still use the tree.
    tree_exiting.emit();
    exit_tree();
    m_tree->node_exited(this);
    m_tree = nullptr;
}

} // namespace engine
