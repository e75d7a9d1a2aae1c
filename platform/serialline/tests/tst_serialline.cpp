/*
 * Checks the divisor arithmetic and register writes on plain memory, then the PC line, the
 * replaceable instance and the recording line. No UART is needed: an array takes the place of the
 * register window and a pty that of a serial port. Tests that depend on the root folder set it
 * through a scoped object, and the instance test puts the built-in line back itself, because that
 * pointer is shared by the whole process.
 */
#include "pcserialline.h"
#include "recordingserialline.h"
#include "scopedrootfolder.h"
#include "uartbauddivisor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <pty.h>
#include <unistd.h>

namespace {

// One baud rate with the register values expected for it. The divisor register holds the whole
// quotient minus one, and the pattern has one set bit for each sixteenth left over: 28800 gives
// 143 and 3/16, hence 142 and 0x0888, which has three bits set.
struct DivisorCase
{
    int baud;
    quint32 divisorRegister;
    quint32 fractionPattern;
};

class UartBaudDivisorTest : public ::testing::TestWithParam<DivisorCase>
{
};

TEST_P(UartBaudDivisorTest, DivisorAndSlotPatternFollowTheClock)
{
    const DivisorCase c = GetParam();
    const std::optional<UartBaudDivisor> divisor = UartBaudDivisor::forBaudRate(c.baud);
    // ASSERT ends the test here when there is no divisor, so the lines below never dereference an
    // empty optional.
    ASSERT_TRUE(divisor.has_value());
    EXPECT_EQ(divisor->divisorRegister, c.divisorRegister);
    EXPECT_EQ(divisor->fractionPattern, c.fractionPattern);
}

// 66 MHz / (16 x baud): 28800 -> 143 rest 3/16, 187500 -> 22 rest 0,
// 9600 -> 429 rest 11/16, 115200 -> 35 rest 12/16, 4125000 -> 1 rest 0.
INSTANTIATE_TEST_SUITE_P(Rates, UartBaudDivisorTest,
                         ::testing::Values(DivisorCase{28800, 142, 0x0888},
                                           DivisorCase{187500, 21, 0x0000},
                                           DivisorCase{9600, 428, 0xDDD5},
                                           DivisorCase{115200, 34, 0xDDDD},
                                           DivisorCase{4125000, 0, 0x0000}));

TEST(UartBaudDivisor, RatesTheClockCannotMakeHaveNoDivisor)
{
    EXPECT_FALSE(UartBaudDivisor::forBaudRate(0).has_value());
    EXPECT_FALSE(UartBaudDivisor::forBaudRate(-9600).has_value());
    // One baud above 66 MHz / 16 = 4125000 the whole quotient drops to 0, which leaves nothing to
    // subtract one from.
    EXPECT_FALSE(UartBaudDivisor::forBaudRate(4125001).has_value());
    // Sixteen times this rate no longer fits in 32 bits; a wrapped product must not pass for a
    // usable rate.
    EXPECT_FALSE(UartBaudDivisor::forBaudRate(2147483647).has_value());
}

TEST(UartBaudDivisor, ProgramsModeDivisorAndFractionRegistersOnly)
{
    quint32 window[UartBaudDivisor::registerWindowSize / 4];
    // With all bits set beforehand, any stray write or wrongly cleared bit shows up in the
    // comparison below.
    for (quint32 &word : window)
        word = 0xFFFFFFFF;
    UartBaudDivisor::forBaudRate(28800)->program(window);

    for (int word = 0; word < UartBaudDivisor::registerWindowSize / 4; ++word) {
        // Registers are named by byte offset, while the window is indexed in 32-bit words, so 0x28
        // is word 10.
        switch (word) {
        case 0x04 / 4: EXPECT_EQ(window[word], 0xFFFFFBFFu); break; // bit 10 off, bit 11 on
        case 0x28 / 4: EXPECT_EQ(window[word], 142u); break;
        case 0x2C / 4: EXPECT_EQ(window[word], 0x0888u); break;
        default: EXPECT_EQ(window[word], 0xFFFFFFFFu) << "word " << word;
        }
    }

    // Starting from ones cannot show that bit 11 gets set, as it was set already. Starting from
    // zero does: 0x800 is bit 11 alone.
    window[1] = 0;
    UartBaudDivisor::forBaudRate(187500)->program(window);
    EXPECT_EQ(window[1], 0x800u);
}

TEST(PcSerialLine, RefusesUartRegisterAccess)
{
    PcSerialLine line;
    EXPECT_EQ(line.setUartBaudRate(0, 28800), EOPNOTSUPP);
    EXPECT_EQ(line.setUartBaudRate(2, 187500), EOPNOTSUPP);
}

TEST(PcSerialLine, PortPathsFollowThePanelUnlessPointedElsewhere)
{
    // With "/" as the root folder the panel's names come out unchanged, whatever root was in force
    // before.
    ScopedRootFolder machine(QStringLiteral("/"));
    PcSerialLine line;
    EXPECT_EQ(line.portPath(0), QStringLiteral("/dev/ttyO0"));
    EXPECT_EQ(line.portPath(3), QStringLiteral("/dev/ttyO3"));

    line.setPortPath(3, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(line.portPath(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(line.portPath(2), QStringLiteral("/dev/ttyO2"));

    line.clearPortPaths();
    EXPECT_EQ(line.portPath(3), QStringLiteral("/dev/ttyO3"));
}

TEST(PcSerialLine, ThePanelsPortsLieBelowTheRootFolder)
{
    ScopedRootFolder panelRoot(QStringLiteral("/tmp/panel-root"));
    PcSerialLine line;
    EXPECT_EQ(line.portPath(1), QStringLiteral("/tmp/panel-root/dev/ttyO1"));
    // A path set by hand is returned as given, without the root folder in front; port 2, which has
    // none, still gets the prefix.
    line.setPortPath(1, QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(line.portPath(1), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(line.portPath(2), QStringLiteral("/tmp/panel-root/dev/ttyO2"));
}

TEST(PcSerialLine, KernelRefusesPanelControlsOnALineWithoutThem)
{
    int master = -1;
    int slave = -1;
    // Without a pty both descriptors would stay -1 and the checks below would pass for the wrong
    // reason, so the test stops here.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    PcSerialLine line;
    // A pty has no UART behind it: the kernel says so instead of pretending.
    EXPECT_NE(line.enableLowLatency(slave), 0);
    EXPECT_NE(line.setRs485Flags(slave, SerialLine::Rs485Enabled | SerialLine::Rs485RtsOnSend), 0);
    ::close(slave);
    ::close(master);

    // A bad descriptor has a fixed error number, which shows that errno itself is passed back and
    // not just some nonzero value.
    EXPECT_EQ(line.enableLowLatency(-1), EBADF);
    EXPECT_EQ(line.setRs485Flags(-1, 0), EBADF);
}

TEST(SerialLineInstance, BuiltInLineIsThePcLineUntilReplaced)
{
    // Holds in a build without HMI_PANEL_SERIAL_LINE, where the built-in line is the PC one.
    EXPECT_NE(dynamic_cast<PcSerialLine *>(SerialLine::instance()), nullptr);

    RecordingSerialLine fake;
    SerialLine::setInstance(&fake);
    EXPECT_EQ(SerialLine::instance(), &fake);

    // The fake lives on this stack frame, so the pointer must be reset before the test returns;
    // EXPECT above lets this line run even after a mismatch.
    SerialLine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<PcSerialLine *>(SerialLine::instance()), nullptr);
}

TEST(RecordingSerialLine, RecordsCallsAndAnswersPrescribedErrors)
{
    RecordingSerialLine fake;
    fake.setResult(RecordingSerialLine::Rs485Flags, ENOTTY);
    // The prescribed error belongs to one operation only: the two calls after this one still
    // answer 0.
    EXPECT_EQ(fake.setRs485Flags(7, 3), ENOTTY);
    EXPECT_EQ(fake.enableLowLatency(7), 0);
    EXPECT_EQ(fake.setUartBaudRate(1, 28800), 0);

    const QList<RecordingSerialLine::Call> expected = {
        {RecordingSerialLine::Rs485Flags, 7, 3},
        {RecordingSerialLine::LowLatency, 7, 0},
        {RecordingSerialLine::UartBaudRate, 1, 28800},
    };
    // The list keeps the order of the calls and includes the one that answered ENOTTY.
    EXPECT_EQ(fake.calls(), expected);
    EXPECT_EQ(fake.calls(RecordingSerialLine::UartBaudRate).size(), 1);
}

} // namespace
