// Frames through a device channel: each send discards what came in unasked
// first, a reply is read as its header announces, short reads fail.
#include "ciperror.h"
#include "ciphooks.h"
#include "eipencap.h"
#include "eipframes.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

} // namespace

TEST(CipDirectHook, SendDiscardsStaleInputAndWritesTheWholeFrame)
{
    ScriptedChannel channel;
    const QByteArray reply = encapFrame(EIP_REGISTER_SESSION, QByteArray::fromHex("01000000"), 0x77);
    // Every answer is followed by stale bytes the next send must not see.
    channel.setResponder([&reply](const QByteArray &) { return reply + QByteArray("stale"); });
    CipDirectCallback hook(&channel);
    HeapSession session(NewSession(1000, &hook));
    // The second round starts with the five bytes of "stale" from the first still queued. Were
    // they not flushed before the send, they would be read as the start of the next header, so the
    // handle check would fail.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
        EXPECT_EQ(session->session_handle, 0x77u);
    }
    EXPECT_EQ(channel.flushes, 2);
    ASSERT_EQ(channel.sent.size(), 2);
    // 28 bytes are the 24 of the encapsulation header plus the 4 data bytes of a register request.
    EXPECT_EQ(channel.sent.at(0).size(), 28);

    const QByteArray request = encapFrame(EIP_SEND_RR_DATA, QByteArray(10, 'q'));
    // The return value counts the header too: 24 + 10 = 34.
    EXPECT_EQ(hook.sendData(asHeader(request)), 34);
    EXPECT_EQ(channel.sent.last(), request);
}

TEST(CipDirectHook, ReadsWhatTheHeaderAnnounces)
{
    const QByteArray empty = encapFrame(EIP_LIST_INTERFACES, {});
    const QByteArray full = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(30, 'd'));
    for (const QByteArray &reply : {empty, full}) {
        ScriptedChannel channel;
        // The reply is queued twice back to back, so a read that took everything available,
        // instead of the length in the header, would return both frames as one. With the empty
        // frame the read has to end right after the header.
        channel.setResponder([&reply](const QByteArray &) { return reply + reply; });
        CipDirectCallback hook(&channel);
        HeapFrame frame(hook.sendDataWaitReply(asHeader(empty), 0, 100));
        ASSERT_TRUE(frame);
        EXPECT_EQ(bytesOf(frame.get()), reply);
        HeapFrame second(hook.recvData(100));
        ASSERT_TRUE(second) << "the second frame stays for the next read";
        EXPECT_EQ(bytesOf(second.get()), reply);
    }
}

TEST(CipDirectHook, ShortReadsFail)
{
    const QByteArray full = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(30, 'd'));
    const struct
    {
        const char *name;
        QByteArray reply;
        int type;
        int err;
    } cases[] = {
        {"nothing", {}, CIP_ERR_INTERNAL, E_RcvTimeOut},
        {"part of the header", full.left(10), CIP_ERR_SYSTEM, -1},
        {"no data", full.left(24), CIP_ERR_INTERNAL, E_RcvTimeOut},
        {"part of the data", full.left(40), CIP_ERR_SYSTEM, -1},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setResponder([&c](const QByteArray &) { return c.reply; });
        CipDirectCallback hook(&channel);
        EXPECT_FALSE(HeapFrame(hook.sendDataWaitReply(asHeader(full), 0, 100))) << c.name;
        EXPECT_EQ(cip_err_type(), c.type) << c.name;
        // -1 in the table means that only a nonzero error number is required, not a particular
        // one.
        if (c.err != -1)
            EXPECT_EQ(cip_errno(), c.err) << c.name;
        else
            EXPECT_NE(cip_errno(), 0) << c.name << ": a system error with a reason";
    }
}
