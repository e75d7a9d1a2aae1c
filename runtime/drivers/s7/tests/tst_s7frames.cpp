// The frames the library sends, and the fake PLC's answers, read back by
// tshark's TPKT, COTP and S7 dissectors: a second opinion on every field.
#include "dissectedframes.h"
#include "s7fakeplc.h"
#include "s7session.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

TEST(S7Frames, DissectorsFindNothingMalformed)
{
    S7FakePlc plc;
    plc.setMemory(daveDB, 10, QByteArray(64, '\x11'));
    plc.setMemory(daveFlags, 0, QByteArray(16, '\0'));
    plc.setMemory(daveTimer, 0, QByteArray(16, '\0'));
    QList<QByteArray> replies;
    ScriptedChannel channel;
    channel.setResponder([&](const QByteArray &request) {
        replies << plc.answer(request);
        return replies.last();
    });
    S7Session session(&channel);
    ASSERT_EQ(daveConnectPLC(session.dc()), 0);
    uc buffer[8];
    ASSERT_EQ(daveReadBytes(session.dc(), daveDB, 10, 4, 5, buffer), 0);
    ASSERT_EQ(daveReadBytes(session.dc(), daveTimer, 0, 2, 4, buffer), 0);
    ASSERT_EQ(daveSetBit(session.dc(), daveFlags, 0, 2, 3), 0);
    const uc value[] = {1, 2, 3};
    ASSERT_EQ(daveWriteBytes(session.dc(), daveDB, 10, 8, 3, value), 0);
    ASSERT_EQ(daveWriteBytes(session.dc(), daveTimer, 0, 3, 2, value), 0);
    PDU p;
    davePrepareWriteRequest(session.dc(), &p);
    daveAddVarToWriteRequest(&p, daveDB, 10, 0, 3, value);
    daveAddVarToWriteRequest(&p, daveFlags, 0, 6, 2, value);
    ASSERT_EQ(daveExecWriteRequest(session.dc(), &p, nullptr), 0);

    const DissectedFrames frames = dissectFrames(channel.sent, replies, 102);
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text);
    const QString &dissected = frames.text;

    EXPECT_EQ(dissected.count("S7 Communication\n"), 2 * (channel.sent.size() - 1));
    EXPECT_EQ(dissected.count("PDU Type: CR Connect Request"), 1);
    EXPECT_EQ(dissected.count("PDU Type: CC Connect Confirm"), 1);
    EXPECT_EQ(dissected.count("Function: Read Var (0x04)"), 4);
    EXPECT_EQ(dissected.count("Function: Write Var (0x05)"), 8);
    EXPECT_EQ(dissected.count("Function: Setup communication (0xf0)"), 2);
    EXPECT_TRUE(dissected.contains("DB 10.DBX 4.0 BYTE 5")) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("M 2.3 BIT 1")) << qPrintable(dissected);
    EXPECT_TRUE(frames.isClean()) << qPrintable(dissected);
}
