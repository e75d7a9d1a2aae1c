// The attempt loop of a driver command: retries, delays and the mark of
// the failed command in the last error.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "modbusattemptloop.h"
#include "modbuserrorstate.h"
#include "scriptedchannel.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Takes the data type as a plain int so that the tests can run through tables of numbers, the
// unsupported ones included.
CommunicatorCommand command(int dataType, int length, const char *address)
{
    return driverCommand(address, CommunicatorCommand::DataType(dataType), length);
}

} // namespace

TEST(ModbusAttemptLoop, FailingCommandIsTriedRetryCountPlusOneTimesAfterTheDelay)
{
    ScriptedChannel channel;
    channel.setRetryTimes(3);
    channel.setDelay(20);
    ModbusErrorState errors;
    int attempts = 0;
    QElapsedTimer clock;
    clock.start();
    // The attempt both sets the error and returns an empty array, which is how a read reports
    // failure to the loop.
    const QByteArray result = ModbusAttemptLoop(&channel, errors).read(command(2, 10, "HR100"), [&] {
        ++attempts;
        errors.set(QStringLiteral("PLC no response"));
        return QByteArray();
    });
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(attempts, 4);
    // Four attempts take four delays of 20 ms, less 5 ms for timer rounding. Delays between the
    // attempts alone would come to 60 ms and fail the bound of 75.
    EXPECT_GE(clock.elapsed(), 4 * 20 - 5);
    EXPECT_EQ(errors.text(), QStringLiteral("PLC no response (read 10 word(s) from 1-HR100)"));
}

TEST(ModbusAttemptLoop, SuccessEndsTheLoopAndClearsTheFlag)
{
    ScriptedChannel channel;
    channel.setRetryTimes(3);
    ModbusErrorState errors;
    int attempts = 0;
    const bool written = ModbusAttemptLoop(&channel, errors).write(command(2, 1, "HR1"), [&] {
        // The first attempt fails and the second succeeds, so two of the four possible attempts
        // run. Success clears the flag but leaves the text of the earlier failure to be read.
        if (++attempts < 2) {
            errors.set(QStringLiteral("CRC error"));
            return false;
        }
        return true;
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(errors.hasError());
    EXPECT_EQ(errors.text(), QStringLiteral("CRC error"));
}

TEST(ModbusAttemptLoop, MarksNameTheCommandByDataType)
{
    // Types 5 and 6 run the attempt like the others but get no mark, so their text stays as the
    // attempt set it.
    const struct
    {
        int dataType;
        const char *read;
        const char *write;
    } cases[] = {
        {0, "x (read 3 bit(s) from 7-DO5)", "x (write 3 bit to 7-DO5)"},
        {1, "x (read 3 byte(s) from 7-DO5)", "x (write 3 byte to 7-DO5)"},
        {2, "x (read 3 word(s) from 7-DO5)", "x (write 3 word to 7-DO5)"},
        {3, "x (read 3 dword(s) from 7-DO5)", "x (write 3 dword to 7-DO5)"},
        {5, "x", "x"},
        {6, "x", "x"},
    };
    ScriptedChannel channel;
    channel.setStation(263);   // cut to 8 bits: 7
    for (const auto &c : cases) {
        ModbusErrorState errors;
        ModbusAttemptLoop loop(&channel, errors);
        loop.read(command(c.dataType, 3, "DO5"), [&] { errors.set(QStringLiteral("x")); return QByteArray(); });
        EXPECT_EQ(errors.text().toStdString(), c.read);
        // The same error state serves the read and then the write. The attempt sets the bare text
        // again, so the write's mark does not pile up on the read's.
        loop.write(command(c.dataType, 3, "DO5"), [&] { errors.set(QStringLiteral("x")); return false; });
        EXPECT_EQ(errors.text().toStdString(), c.write);
    }
    ModbusErrorState bare;
    // With Bare even a word read, which would otherwise be marked, keeps the plain text.
    ModbusAttemptLoop(&channel, bare, ModbusAttemptLoop::Bare).read(command(2, 3, "HR1"), [&] {
        bare.set(QStringLiteral("x"));
        return QByteArray();
    });
    EXPECT_EQ(bare.text(), QStringLiteral("x"));
}

TEST(ModbusAttemptLoop, UnsupportedDataTypeFailsAtOnceWithoutMark)
{
    ScriptedChannel channel;
    channel.setRetryTimes(3);
    for (int dataType : {4, 7, 8, 9}) {
        ModbusErrorState errors;
        int attempts = 0;
        EXPECT_FALSE(ModbusAttemptLoop(&channel, errors).write(command(dataType, 1, "HR1"), [&] {
            // The attempt would succeed if it ran, so the failure can come from the data type
            // alone, and a count of 0 shows that the retries were not used either.
            return ++attempts > 0;
        }));
        EXPECT_EQ(attempts, 0);
        EXPECT_TRUE(errors.hasError());
        EXPECT_EQ(errors.text(), QStringLiteral("unsupported data type: HR1"));
    }
}
