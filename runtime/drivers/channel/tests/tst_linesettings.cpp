/*
 * Checks the conversions between the channel's setting codes and termios fields, without opening a
 * device. A table of frame cases sets data bits, stop bits and parity on a raw line, compares the
 * flags and reads the codes back; further tests cover refused codes, baud rates and the read time.
 * Parity is set after the data bits, because space parity builds on the size already chosen.
 */
#include "linesettings.h"

#include <gtest/gtest.h>

namespace {

// A raw 8N1 line at 9600 baud, as the channel opens it.
termios rawLine()
{
    termios settings = {};
    settings.c_cflag = CS8 | CREAD | CLOCAL;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    return settings;
}

struct FrameCase
{
    int dataBits;
    int stopBits;
    int parity;
    // The CSIZE value expected once all three setters ran, so one step larger than `dataBits` for
    // space parity.
    tcflag_t size;
    tcflag_t flags;       // PARENB, PARODD and CSTOPB
    int reportedParity;   // space is reported as none
};

class LineFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(LineFrameTest, CodesBecomeControlFlagsAndAreReportedBack)
{
    const FrameCase c = GetParam();
    termios settings = rawLine();
    ASSERT_TRUE(LineSettings::setDataBits(settings, c.dataBits));
    ASSERT_TRUE(LineSettings::setStopBits(settings, c.stopBits));
    ASSERT_TRUE(LineSettings::setParity(settings, c.parity));

    EXPECT_EQ(settings.c_cflag & CSIZE, c.size);
    EXPECT_EQ(settings.c_cflag & (PARENB | PARODD | CSTOPB), c.flags);
    // These two have to survive the setters: without CREAD nothing is received, and without CLOCAL
    // the modem control lines matter again.
    EXPECT_EQ(settings.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
    EXPECT_EQ(LineSettings::stopBits(settings), c.stopBits);
    EXPECT_EQ(LineSettings::parity(settings), c.reportedParity);
    // Space parity is carried as an extra data bit, so 7 data bits with parity code 4 are read
    // back as 8 data bits and no parity.
    EXPECT_EQ(LineSettings::dataBits(settings), c.parity == LineSettings::paritySpace ? c.dataBits + 1
                                                                                      : c.dataBits);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCode, LineFrameTest,
    ::testing::Values(FrameCase{8, 0, 0, CS8, 0, 0},
                      FrameCase{8, 2, 0, CS8, CSTOPB, 0},
                      FrameCase{8, 0, 1, CS8, PARENB | PARODD, 1},
                      FrameCase{8, 2, 2, CS8, PARENB | CSTOPB, 2},
                      FrameCase{7, 0, 2, CS7, PARENB, 2},
                      FrameCase{7, 2, 1, CS7, PARENB | PARODD | CSTOPB, 1},
                      FrameCase{6, 0, 0, CS6, 0, 0},
                      FrameCase{6, 2, 1, CS6, PARENB | PARODD | CSTOPB, 1},
                      FrameCase{5, 0, 2, CS5, PARENB, 2},
                      FrameCase{5, 2, 0, CS5, CSTOPB, 0},
                      // Space parity: no parity bit, one more data bit.
                      FrameCase{7, 0, 4, CS8, 0, 0},
                      FrameCase{6, 2, 4, CS7, CSTOPB, 0},
                      FrameCase{5, 0, 4, CS6, 0, 0}));

TEST(LineSettings, RefusedCodesLeaveTheSettingsAlone)
{
    termios settings = rawLine();
    // Odd parity is set first, so a refused call that cleared the parity flags would show in the
    // comparison with `before`.
    ASSERT_TRUE(LineSettings::setParity(settings, LineSettings::parityOdd));
    const tcflag_t before = settings.c_cflag;

    for (int bits : {0, 4, 9, -8})
        EXPECT_FALSE(LineSettings::setDataBits(settings, bits)) << bits;
    for (int code : {1, 3, -1})
        EXPECT_FALSE(LineSettings::setStopBits(settings, code)) << code;
    for (int code : {3, 5, -1, 8})
        EXPECT_FALSE(LineSettings::setParity(settings, code)) << code;
    // Space parity has no room above eight data bits.
    EXPECT_FALSE(LineSettings::setParity(settings, LineSettings::paritySpace));
    EXPECT_EQ(settings.c_cflag, before);
}

TEST(LineSettings, BaudRatesOfTheTerminalInterface)
{
    const struct {
        int rate;
        speed_t speed;
    } rates[] = {
        {0, B0}, {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
        {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
        {230400, B230400}, {460800, B460800}, {500000, B500000}, {576000, B576000},
    };
    // Each round starts again at 9600, so a setter that does nothing fails for every other rate.
    // Rates above 115200 can be set but not reported: 230400 gives B230400, while baudRate()
    // answers false.
    for (const auto &r : rates) {
        termios settings = rawLine();
        ASSERT_TRUE(LineSettings::setBaudRate(settings, r.rate)) << r.rate;
        EXPECT_EQ(cfgetospeed(&settings), r.speed) << r.rate;
        EXPECT_EQ(cfgetispeed(&settings), r.speed) << r.rate;
        int reported = -1;
        EXPECT_EQ(LineSettings::baudRate(settings, &reported), r.rate <= 115200) << r.rate;
        if (r.rate <= 115200) {
            EXPECT_EQ(reported, r.rate);
        }
    }

    termios settings = rawLine();
    // 28800 and 187500 are refused as terminal speeds because they count as register baud rates.
    // 921600 is refused too, although Linux has a termios constant for it.
    for (int refused : {14400, 28800, 187500, 921600, -1}) {
        EXPECT_FALSE(LineSettings::setBaudRate(settings, refused)) << refused;
        EXPECT_EQ(cfgetospeed(&settings), speed_t(B9600));
    }
    EXPECT_TRUE(LineSettings::isRegisterBaudRate(28800));
    EXPECT_TRUE(LineSettings::isRegisterBaudRate(187500));
    EXPECT_FALSE(LineSettings::isRegisterBaudRate(115200));
}

TEST(LineSettings, ReadTimeInTenthsWithinOneByte)
{
    // Milliseconds are rounded down to tenths and held between 1 and 255, since VTIME is a single
    // byte: 199 gives 1, 200 gives 2 and 25600, which would be 256, gives 255. Zero is avoided
    // because a read with VMIN and VTIME both 0 does not wait at all.
    const struct {
        int milliseconds;
        int tenths;
    } cases[] = {
        {3000, 30}, {50, 1}, {0, 1}, {99, 1}, {100, 1}, {199, 1}, {200, 2}, {25500, 255},
        // Longer time-outs keep the longest read time instead of wrapping round.
        {25600, 255}, {30000, 255}, {-500, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(LineSettings::readTimeFor(c.milliseconds)), c.tenths) << c.milliseconds;
}

} // namespace
