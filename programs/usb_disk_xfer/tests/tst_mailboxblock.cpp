#include "mailboxblock.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>

using namespace MailboxBlock;

namespace {

// The bytes at `at`, as the panel's documentation lists them.
void expectBytes(const QByteArray &block, int at, const QByteArray &bytes)
{
    EXPECT_EQ(block.mid(at, bytes.size()).toHex(), bytes.toHex()) << "at offset " << at;
}

QByteArray sample()
{
    return encode({1001, WriteStart, namePayload("report.csv")});
}

} // namespace

TEST(MailboxBlock, encodesTheLayoutByteForByte)
{
    const QByteArray block = encode({0x01020304, ReadStart, QByteArray("abc")});
    ASSERT_EQ(block.size(), 1024);
    expectBytes(block, 0, QByteArray("SOFU"));
    expectBytes(block, 4, QByteArray::fromHex("04030201"));
    expectBytes(block, 8, QByteArray::fromHex("a5200000"));
    expectBytes(block, 12, QByteArray::fromHex("03000000"));
    expectBytes(block, 16, QByteArray(16, '\0'));
    expectBytes(block, 32, QByteArray("abc"));
    expectBytes(block, 35, QByteArray::fromHex("aa464f45"));
    expectBytes(block, 1016, QByteArray::fromHex("04030201"));
    expectBytes(block, 1020, QByteArray::fromHex("5aaaa555"));
    // Everything else is zero.
    QByteArray rest = block;
    for (const auto &field : {std::make_pair(0, 39), std::make_pair(1016, 8)})
        rest.replace(field.first, field.second, QByteArray(field.second, '\0'));
    EXPECT_EQ(rest, QByteArray(1024, '\0'));
}

TEST(MailboxBlock, codesAreTheProtocolNumbers)
{
    const std::pair<Code, quint32> codes[] = {
        {WriteStart, 4186},         {AvailableForWriteStart, 4187}, {WriteEnd, 4188},
        {AvailableForWriteEnd, 4189}, {ReadyToSend, 4190},          {AvailableForSend, 4191},
        {DataWritten, 4192},        {AvailableForFetch, 4193},      {ReadStart, 8357},
        {AvailableForReadStart, 8358}, {ReadEnd, 8359},             {AvailableForReadEnd, 8360},
        {ReadyToReceive, 8361},     {AvailableForReceive, 8362},    {FetchRequest, 8363},
        {AvailableForObtain, 8364},
    };
    for (const auto &code : codes)
        EXPECT_EQ(quint32(code.first), code.second);
}

TEST(MailboxBlock, roundTripsPayloadsUpToTheLongest)
{
    for (const int length : {0, 1, 8, 64, 68, MaxPayload}) {
        QByteArray payload(length, '\0');
        for (int i = 0; i < length; ++i)
            payload[i] = char(i * 7 + 1);
        const std::optional<Block> back = decode(encode({77, AvailableForObtain, payload}));
        ASSERT_TRUE(back) << length;
        EXPECT_EQ(back->sequence, 77u);
        EXPECT_EQ(back->code, quint32(AvailableForObtain));
        EXPECT_EQ(back->payload, payload);
    }
    EXPECT_TRUE(encode({1, WriteEnd, QByteArray(MaxPayload + 1, 'x')}).isEmpty());
}

TEST(MailboxBlock, refusesEveryDamagedBlock)
{
    const struct {
        const char *what;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"head magic", [](QByteArray &b) { b[0] = 'X'; }},
        {"tail magic", [](QByteArray &b) { b[1023] = 0; }},
        {"end magic", [](QByteArray &b) { b[32 + 64] = 0; }},
        {"length past the end magic", [](QByteArray &b) { b[12] = 65; }},
        {"length beyond the block", [](QByteArray &b) { b[13] = 0x10; }},
        {"length of four billion", [](QByteArray &b) { b[15] = char(0xff); }},
        {"sequence copy", [](QByteArray &b) { b[1016] = 0; }},
        {"short block", [](QByteArray &b) { b.chop(1); }},
        {"long block", [](QByteArray &b) { b.append('\0'); }},
        {"all zero", [](QByteArray &b) { b.fill('\0'); }},
    };
    ASSERT_TRUE(decode(sample()));
    for (const auto &test : cases) {
        QByteArray block = sample();
        test.damage(block);
        EXPECT_FALSE(decode(block)) << test.what;
    }
}

TEST(MailboxBlock, padsNamesAndPacksSizes)
{
    const QByteArray name = namePayload("a.txt");
    ASSERT_EQ(name.size(), NameSize);
    EXPECT_EQ(name, QByteArray("a.txt") + QByteArray(59, '\0'));
    const QByteArray full(64, 'n');
    EXPECT_EQ(namePayload(full), full);

    const QByteArray sizes = sizesPayload(451584, 451424);
    EXPECT_EQ(sizes.toHex(), QByteArray("00e4060060e30600"));
    EXPECT_EQ(word(sizes, 0), 451584u);
    EXPECT_EQ(word(sizes, 1), 451424u);
    EXPECT_FALSE(word(sizes, 2));
    EXPECT_FALSE(word(QByteArray(3, '\0'), 0));
}

TEST(MailboxBlock, transferSizesAreWholeSectors)
{
    const std::pair<quint32, quint32> cases[] = {
        {0, 0}, {1, 512}, {512, 512}, {513, 1024}, {451424, 451584}, {1048576, 1048576},
    };
    for (const auto &test : cases)
        EXPECT_EQ(transferSize(test.first), test.second) << test.first;
}
