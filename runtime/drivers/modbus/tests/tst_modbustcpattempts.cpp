// What the TCP drivers add to the command loop and the limit texts: the
// command put ahead of a failure's text, a connection made by each attempt
// with the station's time-out, and limit texts that count registers.
#include "communicatorcommand.h"
#include "heldport.h"
#include "modbusattemptloop.h"
#include "modbuserrorstate.h"
#include "modbuslimittexts.h"
#include "scriptedchannel.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"
#include "testcommands.h"
#include "waituntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

// Drives the attempt loop with lambdas in place of real exchanges, so that each test decides how
// an attempt ends: a read fails with an empty array, a write with false, and both leave their text
// in the shared error state. The loop then adds the command to that text in the chosen style, and
// with ConnectEachAttempt it also opens the channel before calling the lambda. The last two tests
// need no channel: they compare the texts for counts outside the limits.
TEST(ModbusTcpAttempts, PrefixNamesTheCommandAheadOfTheText)
{
    // Types 0 to 3 name the count and its unit, while 5 and 6 name only the address. Each expected
    // text ends in "> x", the part after the mark being what the attempt itself set.
    const struct
    {
        int dataType;
        const char *read;
        const char *write;
    } cases[] = {
        {0, "read 3 bit(s) from 7-DO5> x", "write 3 bit(s) to 7-DO5> x"},
        {1, "read 3 byte(s) from 7-DO5> x", "write 3 byte(s) to 7-DO5> x"},
        {2, "read 3 word(s) from 7-DO5> x", "write 3 word(s) to 7-DO5> x"},
        {3, "read 3 dword(s) from 7-DO5> x", "write 3 dword(s) to 7-DO5> x"},
        {5, "read 7-DO5> x", "write 7-DO5> x"},
        {6, "read 7-DO5> x", "write 7-DO5> x"},
    };
    ScriptedChannel channel;
    channel.setStation(263);   // cut to 8 bits: 7
    for (const auto &c : cases) {
        // A new error state for each row keeps the texts of one data type out of the next. Within
        // a row the write's lambda sets a plain "x" again, so the prefix left by the read is gone
        // before the write is marked.
        ModbusErrorState errors;
        ModbusAttemptLoop loop(&channel, errors, ModbusAttemptLoop::Prefix);
        loop.read(modbusCommand(c.dataType, 3, "DO5"), [&] {
            errors.set(QStringLiteral("x"));
            return QByteArray();
        });
        EXPECT_EQ(errors.text(), QString::fromLatin1(c.read)) << c.dataType;
        loop.write(modbusCommand(c.dataType, 3, "DO5"), [&] {
            errors.set(QStringLiteral("x"));
            return false;
        });
        EXPECT_EQ(errors.text(), QString::fromLatin1(c.write)) << c.dataType;
    }
}

TEST(ModbusTcpAttempts, PrefixLeavesATextThatAlreadyNamesACommand)
{
    ScriptedChannel channel;
    ModbusErrorState errors;
    ModbusAttemptLoop(&channel, errors, ModbusAttemptLoop::Prefix).read(modbusCommand(2, 1, "HR1"), [&] {
        // The text already holds the "> " that ends a prefix, so a second command must not be put
        // ahead of it.
        errors.set(QStringLiteral("a> b"));
        return QByteArray();
    });
    EXPECT_EQ(errors.text(), QStringLiteral("a> b"));
}

// A fault that closed the connection ends the command: its retries open no
// connection of their own, whatever their count.
TEST(ModbusTcpAttempts, ACommandOpensOneConnectionWhateverItsRetries)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::hangUp(); });
    TcpLink link(peer.port(), 1000, 2);
    ModbusErrorState errors;
    int attempts = 0;
    const QByteArray result = ModbusAttemptLoop(&link.channel, errors, ModbusAttemptLoop::Suffix,
                                                ModbusAttemptLoop::ConnectEachAttempt)
        .read(modbusCommand(2, 1, "HR1"), [&] {
            ++attempts;
            // The loop has connected before the attempt runs; the attempt then closes the channel
            // itself, which is the fault that ends the command.
            EXPECT_TRUE(link.channel.isConnected());
            link.channel.disconnect();
            errors.set(QStringLiteral("PLC no response"));
            return QByteArray();
        });
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(attempts, 1);
    // A connect can succeed before the peer has accepted and counted it, so the test waits for the
    // first connection and only then checks that there is exactly one.
    EXPECT_TRUE(waitUntil([&] { return peer.connections() >= 1; }, 2000));
    EXPECT_EQ(peer.connections(), 1);
    // The Suffix style puts the command in brackets after the text, where Prefix puts it ahead
    // with "> ".
    EXPECT_EQ(errors.text(), QStringLiteral("PLC no response (read 1 word(s) from 1-HR1)"));
}

TEST(ModbusTcpAttempts, AFailedConnectEndsTheCommandAtOnceUnmarked)
{
    // Nobody listens there.
    const HeldPort gone;
    const quint16 port = gone.port();
    TcpLink link(port, 1000, 3);
    ModbusErrorState errors;
    int attempts = 0;
    // The lambda would return true if it ran even once, so both the false result and the zero
    // count show that no attempt was made without a connection.
    const bool written = ModbusAttemptLoop(&link.channel, errors, ModbusAttemptLoop::Prefix,
                                           ModbusAttemptLoop::ConnectEachAttempt)
        .write(modbusCommand(2, 1, "HR1"), [&] { return ++attempts > 0; });
    EXPECT_FALSE(written);
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(errors.hasError());
    // 111 is Linux's ECONNREFUSED. The text carries no command although the style is Prefix.
    EXPECT_EQ(errors.text(), QStringLiteral("Connection refused(111)"));
}

TEST(ModbusTcpAttempts, TheStationsTimeOutGovernsRepliesAfterConnecting)
{
    // Connecting gives the socket its default 3000 ms; the attempt puts the
    // station's 300 ms in its place.
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    TcpLink link(peer.port(), 300);
    ModbusErrorState errors;
    QElapsedTimer clock;
    ModbusAttemptLoop(&link.channel, errors, ModbusAttemptLoop::Bare, ModbusAttemptLoop::ConnectEachAttempt)
        .read(modbusCommand(2, 1, "HR1"), [&] {
            QVariant timeout;
            EXPECT_TRUE(link.channel.query(IOCTL_TIMEOUT, timeout));
            EXPECT_EQ(timeout.toInt(), 300);
            char request[] = "ping";
            link.channel.write(request, 4);
            char reply[8];
            // Started just before the read, so that the time for connecting and sending is not
            // measured.
            clock.start();
            EXPECT_EQ(link.channel.read(reply, 8), 0);
            return QByteArray("done");
        });
    // The upper bound lies well below the 3000 ms default, so it fails if that is still in force.
    // The lower one shows that the read really waited, with some room below 300 ms for timer
    // inaccuracy.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_GE(clock.elapsed(), 250);
}

TEST(ModbusTcpAttempts, WordCountTextsNameTheRegistersOfFunction16Writes)
{
    const ModbusLimitTexts texts(ModbusLimitTexts::WordCount);
    // Byte and double word writes are told in words here. The function 6 series say "any word"
    // whatever the count, 124 as well as 1, and a read of 0 words does the same. Bits keep their
    // own unit.
    const struct
    {
        ModbusOperation operation;
        int count;
        const char *text;
    } cases[] = {
        {ModbusOperation::WriteWords, 124, "can't write 124 words to HR1"},
        {ModbusOperation::WriteBytes, 124, "can't write 124 words to HR1"},
        {ModbusOperation::WriteDWords, 124, "can't write 124 words to HR1"},
        {ModbusOperation::WriteWordsFn6, 124, "can't write any word to HR1"},
        {ModbusOperation::WriteBytesFn6, 124, "can't write any word to HR1"},
        {ModbusOperation::WriteDWordsFn6, 124, "can't write any word to HR1"},
        {ModbusOperation::WriteWordFn6, 1, "can't write any word to HR1"},
        {ModbusOperation::WriteCoils, 1977, "can't write 1977 bits to DO1"},
        {ModbusOperation::ReadWords, 0, "can't read any word from HR1"},
        {ModbusOperation::ReadBits, 2009, "can't read 2009 bits from HR1"},
    };
    // The address 0 appears as 1 in the texts. Each row passes "HR", yet the coil write names DO1,
    // so that area comes from the operation and not from the argument.
    for (const auto &c : cases)
        EXPECT_EQ(texts.text(c.operation, c.count, "HR", 0), QString::fromLatin1(c.text)) << c.text;
}

TEST(ModbusTcpAttempts, Function6SeriesKeepTheTextsOfTheirWidthInTheOtherStyles)
{
    // The default style keeps byte and double word apart, unlike WordCount, and shows address 4 as
    // HR5.
    const ModbusLimitTexts full;
    EXPECT_EQ(full.text(ModbusOperation::WriteBytesFn6, 0, "HR", 4), QStringLiteral("can't write any byte to HR5"));
    EXPECT_EQ(full.text(ModbusOperation::WriteDWordsFn6, 0, "HR", 4),
              QStringLiteral("can't write any double word to HR5"));
    // The Short style ends after the unit and leaves the address out.
    const ModbusLimitTexts shortTexts(ModbusLimitTexts::Short);
    EXPECT_EQ(shortTexts.text(ModbusOperation::WriteWordsFn6, 0, "HR", 4), QStringLiteral("can't write any word"));
}
