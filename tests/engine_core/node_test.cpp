/*
 * Checks the node tree: the order of life-cycle calls, finding nodes by path or unique name,
 * deletion, attached values and child order. Nodes are built under a SceneTree's root, or on their
 * own where no tree is needed. Parents own their children, so the raw pointers kept by the tests
 * stay usable only while the node remains in its parent or is held after removal.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

using namespace engine;

namespace {

// Records its life-cycle calls into a shared journal.
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>* journal) : Node(std::move(name)), m_journal(journal) { }
    void enter_tree() override { m_journal->push_back("enter " + name()); }
    void ready() override { m_journal->push_back("ready " + name()); }
    void exit_tree() override { m_journal->push_back("exit " + name()); }

private:
    std::vector<std::string>* m_journal;
};

} // namespace

TEST(Node, LifeCycleOrder) {
    std::vector<std::string> journal; // outlives the tree, whose end exits the nodes
    SceneTree tree;
    auto a = std::make_unique<Probe>("A", &journal);
    // The branch is built outside the tree, where no life-cycle call happens. Adding its top node
    // then enters parents first and readies children first, so a node's children are complete when
    // its own ready() runs.
    a->add_child(std::make_unique<Probe>("B", &journal));
    a->child(0)->add_child(std::make_unique<Probe>("C", &journal));
    Node* added = tree.root()->add_child(std::move(a));
    EXPECT_EQ(journal, (std::vector<std::string> { "enter A", "enter B", "enter C", "ready C", "ready B", "ready A" }));

    journal.clear();
    // Removal hands ownership back: the nodes have left the tree but still live, and dropping the
    // result would destroy them.
    auto removed = tree.root()->remove_child(added);
    EXPECT_EQ(journal, (std::vector<std::string> { "exit C", "exit B", "exit A" }));
    EXPECT_FALSE(removed->is_inside_tree());

    // Ready runs once: entering again only enters.
    journal.clear();
    tree.root()->add_child(std::move(removed));
    EXPECT_EQ(journal, (std::vector<std::string> { "enter A", "enter B", "enter C" }));
}

TEST(Node, NamesPathsAndLookup) {
    SceneTree tree;
    auto* screen = tree.root()->add_new_child<Node>("Screen");
    screen->set_screen_root(true);
    auto* box = screen->add_new_child<Node>("Box");
    auto* button = box->add_new_child<Node>("Button");
    button->set_unique_name(true);
    auto* twin = box->add_new_child<Node>("Button");
    // Sibling names must differ for paths to be unambiguous, so the second "Button" gets a number.
    EXPECT_EQ(twin->name(), "Button2");
    EXPECT_EQ(button->path(), "/root/Screen/Box/Button");

    EXPECT_EQ(screen->get_node("Box/Button"), button);
    EXPECT_EQ(button->get_node("../Button2"), twin);
    // "#n" picks a child by index from 0: Box is child 0 of the screen and Button2 is child 1 of
    // Box.
    EXPECT_EQ(screen->get_node("#0/#1"), twin);
    // "%" looks up a unique name within the screen reached so far, so Box needn't be named in the
    // path.
    EXPECT_EQ(twin->get_node("/root/Screen/%Button"), button);
    EXPECT_EQ(screen->get_node("Box/Nothing"), nullptr);
    EXPECT_EQ(screen->get_node("#9"), nullptr);
    EXPECT_EQ(twin->find_unique("Button"), button);
}

TEST(Node, UniqueNamesStayInsideTheirScreen) {
    SceneTree tree;
    auto* outer = tree.root()->add_new_child<Node>("Outer");
    outer->set_screen_root(true);
    auto* label = outer->add_new_child<Node>("Label");
    label->set_unique_name(true);

    // An instanced sub-screen: its root belongs to the outer screen, its inside to itself.
    auto* slot = outer->add_new_child<Node>("Slot");
    // The screen file makes the slot the top of a scope of its own, so both labels can carry the
    // same unique name without clashing.
    slot->set_screen_file("widgets/slot");
    slot->set_unique_name(true);
    auto* inner_label = slot->add_new_child<Node>("Label");
    inner_label->set_unique_name(true);

    EXPECT_EQ(outer->find_unique("Label"), label);
    EXPECT_EQ(outer->find_unique("Slot"), slot);
    // From the slot itself the search goes inwards and finds the inner label, while the slot's own
    // name is found from the outer screen.
    EXPECT_EQ(slot->find_unique("Label"), inner_label);
    EXPECT_EQ(inner_label->find_unique("Label"), inner_label);
    EXPECT_EQ(label->find_unique("Slot"), slot);
}

TEST(Node, QueueFreeWaitsForTheEndOfTheFrame) {
    SceneTree tree;
    auto* node = tree.root()->add_new_child<Node>("Doomed");
    // The id and the weak reference are taken now, because the raw pointer dangles after the step
    // and must not be used then.
    ObjectId id = node->object_id();
    WeakRef<Node> weak(node);
    node->queue_free();
    // Queuing twice must not delete twice.
    node->queue_free();
    EXPECT_TRUE(is_instance_valid(id));
    EXPECT_TRUE(node->is_queued_for_deletion());
    tree.step(1.0 / 60);
    EXPECT_FALSE(is_instance_valid(id));
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(Node, AttachedValuesDieWithTheNode) {
    auto shared = std::make_shared<int>(7);
    {
        Node node("Holder");
        node.set_attached("counter", shared);
        ASSERT_NE(node.attached<std::shared_ptr<int>>("counter"), nullptr);
        // attached() returns a pointer to the stored value, here itself a shared pointer, hence
        // the double dereference.
        EXPECT_EQ(**node.attached<std::shared_ptr<int>>("counter"), 7);
        EXPECT_EQ(node.attached<int>("counter"), nullptr); // wrong type reads as absent
        EXPECT_EQ(shared.use_count(), 2);
    }
    // The count falls from 2 back to 1, which shows that the node destroyed its copy.
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(Node, MoveChildReorders) {
    Node parent("P");
    auto* a = parent.add_new_child<Node>("A");
    auto* b = parent.add_new_child<Node>("B");
    auto* c = parent.add_new_child<Node>("C");
    parent.move_child(c, 0);
    EXPECT_EQ(parent.children(), (std::vector<Node*> { c, a, b }));
    // An index of -1 means the last place.
    parent.move_child(c, -1);
    EXPECT_EQ(parent.children(), (std::vector<Node*> { a, b, c }));
}
