// The write queue's policy without a socket: one write in flight, messages in
// order, and the bounds (128 messages or 512 KiB waiting) that give a client up.
#include <gtest/gtest.h>

#include "src/send_queue.h"

namespace wendle {
namespace {

using Admission = SendQueue::Admission;

// Admits and hands over one message; true when a write should start.
bool hand(SendQueue& q, std::string m) {
    std::string error;
    EXPECT_EQ(q.admit(m.size(), error), Admission::ACCEPTED) << error;
    return q.push(std::move(m));
}

TEST(SendQueue, OneWriteInFlightInOrder) {
    SendQueue q;
    EXPECT_TRUE(hand(q, "a")) << "nothing in flight: write at once";
    EXPECT_FALSE(hand(q, "b")) << "a is in flight: b waits";
    EXPECT_FALSE(hand(q, "c"));
    EXPECT_EQ(q.current(), "a");
    EXPECT_EQ(q.waitingMessages(), 3u) << "the one in flight counts";
    ASSERT_TRUE(q.written(true));
    EXPECT_EQ(q.current(), "b");
    ASSERT_TRUE(q.written(true));
    EXPECT_EQ(q.current(), "c");
    EXPECT_FALSE(q.written(true)) << "nothing left: idle";
    EXPECT_EQ(q.waitingMessages(), 0u);
    EXPECT_EQ(q.waitingBytes(), 0u);
    EXPECT_TRUE(hand(q, "d")) << "idle again: the next message is written at once";
}

TEST(SendQueue, BoundsGiveTheClientUp) {
    struct Case {
        const char* name;
        size_t messageBytes;
        size_t fits;  // how many such messages are admitted
    };
    const Case cases[] = {
        {"128 small messages", 100, SendQueue::MAX_MESSAGES},
        {"512 KiB of 8 KiB messages", 8 * 1024, SendQueue::MAX_BYTES / (8 * 1024)},
        {"512 KiB in messages that do not divide it", 5000, SendQueue::MAX_BYTES / 5000},
    };
    for (const Case& c : cases) {
        SendQueue q;
        std::string error;
        for (size_t i = 0; i < c.fits; ++i) {
            ASSERT_EQ(q.admit(c.messageBytes, error), Admission::ACCEPTED) << c.name << " message " << i;
            q.push(std::string(c.messageBytes, 'x'));  // the first goes in flight and never completes
        }
        EXPECT_EQ(q.admit(c.messageBytes, error), Admission::TOO_FAR_BEHIND) << c.name;
        EXPECT_EQ(error, "write: the client is too far behind (" + std::to_string(c.fits) + " messages waiting)")
            << c.name;
        EXPECT_TRUE(q.closed()) << c.name;
        EXPECT_EQ(q.admit(1, error), Admission::CLOSED) << c.name << ": given up for good";
        EXPECT_EQ(error, "write: the connection is closed") << c.name;
    }
}

TEST(SendQueue, WrittenMessagesMakeRoomAgain) {
    SendQueue q;
    for (size_t i = 0; i < SendQueue::MAX_MESSAGES; ++i) hand(q, "m");
    q.written(true);
    std::string error;
    EXPECT_EQ(q.admit(1, error), Admission::ACCEPTED) << "one written: one more fits";
    EXPECT_EQ(q.admit(1, error), Admission::TOO_FAR_BEHIND);
}

TEST(SendQueue, FailedWriteDropsWhatWaitsAndCloses) {
    SendQueue q;
    hand(q, "a");
    hand(q, "bb");
    hand(q, "ccc");
    std::string error;
    ASSERT_EQ(q.admit(4, error), Admission::ACCEPTED);  // admitted, still on its way to the network thread
    EXPECT_FALSE(q.written(false)) << "nothing more is written after a failure";
    EXPECT_TRUE(q.closed());
    EXPECT_EQ(q.waitingMessages(), 1u) << "only the one on its way";
    EXPECT_FALSE(q.push("dddd")) << "arriving after the failure: dropped";
    EXPECT_EQ(q.waitingMessages(), 0u);
    EXPECT_EQ(q.waitingBytes(), 0u);
    EXPECT_EQ(q.admit(1, error), Admission::CLOSED);
}

}  // namespace
}  // namespace wendle
