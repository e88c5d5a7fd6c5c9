/*
 * Checks how a Signal reaches its handlers: call order and arguments, what ends a connection, and
 * what a handler may do to the signal in the middle of an emission. Handlers write into locals
 * captured by reference, and the expectations read those locals right after emit returns, so
 * delivery has to be synchronous. Nodes serve as receivers whose destruction ends a connection,
 * and as owner of a signal that dies while emitting.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/signal.h"

using namespace engine;

TEST(Signal, EmitsInConnectionOrderWithArguments) {
    Signal<int, std::string> signal;
    std::vector<std::string> calls;
    signal.connect([&](int n, std::string s) { calls.push_back("a" + std::to_string(n) + s); });
    auto second = signal.connect([&](int n, std::string s) { calls.push_back("b" + std::to_string(n) + s); });
    signal.connect([&](int n, std::string s) { calls.push_back("c" + std::to_string(n) + s); });
    signal.emit(1, "x");
    second.disconnect();
    signal.emit(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string> { "a1x", "b1x", "c1x", "a2y", "c2y" }));
    signal.disconnect_all();
    signal.emit(3, "z");
    EXPECT_EQ(calls.size(), 5u);
}

TEST(Signal, ConnectionEndsWhenReceiverIsFreed) {
    Signal<> signal;
    int calls = 0;
    auto receiver = std::make_unique<Node>("Receiver");
    // Passing the node ties the connection to its lifetime, so freeing the node is enough to
    // disconnect.
    auto connection = signal.connect(receiver.get(), [&] { ++calls; });
    signal.emit();
    receiver.reset();
    EXPECT_FALSE(connection.is_connected());
    signal.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.connection_count(), 0u);
}

TEST(Signal, HandlersMayChangeTheSignalWhileItEmits) {
    Signal<> signal;
    std::vector<int> calls;
    // Declared ahead of the handler so it can be captured by reference; it is assigned before the
    // first emit.
    Connection self;
    auto victim_receiver = std::make_unique<Node>("Victim");
    self = signal.connect([&] {
        calls.push_back(1);
        self.disconnect();                              // disconnect itself
        victim_receiver.reset();                        // free a later receiver
        signal.connect([&] { calls.push_back(9); });    // connected during emission: next time
    });
    signal.connect(victim_receiver.get(), [&] { calls.push_back(2); });
    signal.connect([&] { calls.push_back(3); });
    signal.emit();
    EXPECT_EQ(calls, (std::vector<int> { 1, 3 }));
    signal.emit();
    EXPECT_EQ(calls, (std::vector<int> { 1, 3, 3, 9 }));
}

TEST(Signal, HandlerMayDestroyTheSignalsOwner) {
    auto owner = std::make_unique<Node>("Owner");
    int after = 0;
    // set_name emits renamed, a member of the node, so the signal is destroyed during its own
    // emission and the second handler must be skipped.
    owner->renamed.connect([&] { owner.reset(); });
    owner->renamed.connect([&] { ++after; });
    owner->set_name("Other");
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(Signal, ConnectOnceAndScopedConnection) {
    Signal<int> signal;
    int sum = 0;
    signal.connect_once([&](int v) { sum += v; });
    {
        // The first emission reaches both handlers: 1 + 10 = 11. Emitting 2 then adds nothing.
        ScopedConnection scoped = signal.connect([&](int v) { sum += 10 * v; });
        signal.emit(1);
    }
    signal.emit(2);
    EXPECT_EQ(sum, 11);
}
