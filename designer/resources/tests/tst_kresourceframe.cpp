/*
 * Checks the frame layer on its own, without sockets: values go through payload() and encode(),
 * and the bytes are compared with hand-written hex. The other direction feeds byte chunks to a
 * Reader and takes finished frames out until it has none left. The head is little-endian while the
 * payload inside it is big-endian, so both orders are checked separately. The last test covers
 * lengths the Reader must refuse.
 */
#include "kresourceframe.h"

#include <gtest/gtest.h>

using namespace KResourceFrame;

namespace {

// Frames written out byte by byte from the layout: code and length little-endian.
const QByteArray EchoAb = QByteArray::fromHex("1a00" "08000000" "00000004" "00610062");
const QByteArray Version = QByteArray::fromHex("1800" "00000000");

QList<Frame> feed(Reader &reader, const QList<QByteArray> &arrivals)
{
    QList<Frame> frames;
    for (const QByteArray &bytes : arrivals) {
        reader.append(bytes);
        Frame frame;
        while (reader.takeFrame(frame))
            frames << frame;
    }
    return frames;
}

} // namespace

TEST(KResourceFrame, EncodesTheHeadLittleEndian)
{
    EXPECT_EQ(encode(cmdEcho, payload(QStringLiteral("ab"))), EchoAb);
    EXPECT_EQ(encode(cmdServerVersion, {}), Version);
    // The code 258 is 0x0102 and goes out as 02 01; the length turns round in the same way.
    EXPECT_EQ(head(cmdGetConnectProperty, 0x01020304), QByteArray::fromHex("0201" "04030201"));
}

TEST(KResourceFrame, PayloadsUseTheQt48StreamBigEndian)
{
    EXPECT_EQ(payload(QString()), QByteArray::fromHex("ffffffff"));
    EXPECT_EQ(payload(QString("")), QByteArray::fromHex("00000000"));
    EXPECT_EQ(payload(QByteArray()), QByteArray::fromHex("ffffffff"));
    EXPECT_EQ(payload(true), QByteArray::fromHex("01"));
    EXPECT_EQ(payload(QVariant(QStringLiteral("x"))), QByteArray::fromHex("0000000a" "00" "00000002" "0078"));
    // An invalid variant carries a null text, as Qt 4 wrote it.
    EXPECT_EQ(payload(QVariant()), QByteArray::fromHex("00000000" "01" "ffffffff"));
}

TEST(KResourceFrame, FramesComeWholeHoweverTheBytesArrive)
{
    const QByteArray both = EchoAb + Version;
    struct Case
    {
        const char *name;
        QList<QByteArray> arrivals;
    };
    // The first frame has 14 bytes and both together 20. Cutting at 3 leaves one length byte in
    // the first piece, cutting at 5 leaves three, and cutting at 16 ends the first piece after the
    // second frame's code.
    QList<Case> cases{
        {"in one piece", {both}},
        {"head split", {both.left(3), both.mid(3)}},
        {"length split", {both.left(5), both.mid(5)}},
        {"next head with the end of the first", {both.left(EchoAb.size() + 2), both.mid(EchoAb.size() + 2)}},
    };
    Case byteByByte{"byte by byte", {}};
    for (char c : both)
        byteByByte.arrivals << QByteArray(1, c);
    cases << byteByByte;

    for (const Case &c : cases) {
        Reader reader;
        const QList<Frame> frames = feed(reader, c.arrivals);
        ASSERT_EQ(frames.size(), 2) << c.name;
        EXPECT_EQ(frames.at(0).code, cmdEcho) << c.name;
        EXPECT_EQ(frames.at(0).payload, EchoAb.mid(HeadSize)) << c.name;
        EXPECT_EQ(frames.at(1).code, cmdServerVersion) << c.name;
        // feed() reuses one Frame, so this also shows that the echo's payload does not linger in
        // the frame after it.
        EXPECT_TRUE(frames.at(1).payload.isEmpty()) << c.name;
        EXPECT_FALSE(reader.isBroken()) << c.name;
    }
}

TEST(KResourceFrame, LengthsBeyondTheLimitBreakTheStream)
{
    struct Case
    {
        QByteArray lengthBytes;
        bool broken;
    };
    const QList<Case> cases{
        {QByteArray::fromHex("ffffff7f"), true},  // 2 GB
        {QByteArray::fromHex("00000080"), true},  // negative
        {QByteArray::fromHex("ffffffff"), true},  // -1
        {QByteArray::fromHex("01000001"), true},  // 16 MiB + 1
        {QByteArray::fromHex("00000001"), false}, // 16 MiB
    };
    for (const Case &c : cases) {
        Reader reader;
        // Only the head is sent, so takeFrame fails for a legal length too; isBroken tells a
        // refusal from waiting for more.
        reader.append(QByteArray::fromHex("1a00") + c.lengthBytes);
        Frame frame;
        EXPECT_FALSE(reader.takeFrame(frame)) << c.lengthBytes.toHex().constData();
        EXPECT_EQ(reader.isBroken(), c.broken) << c.lengthBytes.toHex().constData();
        // After the legal length these six bytes merely begin a 16 MiB payload, so no frame may
        // come out there either.
        reader.append(Version);
        EXPECT_FALSE(reader.takeFrame(frame)) << "a broken stream takes nothing more";
    }
}
