// The last error: its numbers and short messages per type, the long texts
// of every table with their defaults, per-thread isolation and the trace.
#include "ciperror.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// One row: the three numbers handed to CIPERROR and the exact text cip_err_msg() must then give.
struct ShortMessage
{
    int type;
    int err;
    int ext;
    const char *message;
};

class CipErrorMessages : public ::testing::TestWithParam<ShortMessage>
{
};

// One row for CIPGetErrMsg, which gets the numbers as arguments, so no error has to be stored
// first. The rows below write the types as plain numbers: 0 internal, 2 encapsulation, 3 general
// status, 5 Logix, 6 PCCC.
struct LongText
{
    int type;
    int err;
    int ext;
    const char *text;
};

class CipLongTexts : public ::testing::TestWithParam<LongText>
{
};

} // namespace

TEST_P(CipErrorMessages, StoresTheNumbersAndFormatsTheMessage)
{
    const ShortMessage &c = GetParam();
    // The getters below read what this stores for the calling thread, so nothing that could set
    // another error may come between.
    CIPERROR(c.type, c.err, c.ext);
    EXPECT_EQ(cip_err_type(), c.type);
    EXPECT_EQ(cip_errno(), c.err);
    EXPECT_EQ(cip_ext_errno(), c.ext);
    EXPECT_STREQ(cip_err_msg(), c.message);
}

// The extended number is printed only where it has a meaning: MR shows it with status 1 but drops
// the 7 of status 4, and PCCC shows it with F0H but not with 10H. It is formatted as a full int,
// so -32768 becomes FFFF8000H. AB status is masked to nine bits: 0x0204 & 0x1FF = 0x0004, while
// 0x0104 keeps its ninth bit. A type outside the known ones gets a fixed text.
INSTANTIATE_TEST_SUITE_P(
    EveryType, CipErrorMessages,
    ::testing::Values(ShortMessage{CIP_ERR_INTERNAL, E_Success, 0, "Internal: success"},
                      ShortMessage{CIP_ERR_INTERNAL, E_RcvTimeOut, 0, "Internal: receive timeout"},
                      ShortMessage{CIP_ERR_INTERNAL, E_MRRequestSize, 7, "Internal: unknown error"},
                      ShortMessage{CIP_ERR_EIP, 0x64, 0, "EIP error: 0064H"},
                      ShortMessage{CIP_ERR_MR, 1, 0x0100, "MR error: 0001H, 0100H"},
                      ShortMessage{CIP_ERR_MR, 4, 7, "MR error: 0004H"},
                      ShortMessage{CIP_ERR_MR, 1, -32768, "MR error: 0001H, FFFF8000H"},
                      ShortMessage{CIP_ERR_AB, 0x01FF, 0x2105, "AB error: 01FFH, 2105H"},
                      ShortMessage{CIP_ERR_AB, 0x0104, 0, "AB error: 0104H"},
                      ShortMessage{CIP_ERR_AB, 0x0204, 0, "AB error: 0004H"},
                      ShortMessage{CIP_ERR_PCCC, 0xF0, 0x11, "PCCC error: F0H, 11H"},
                      ShortMessage{CIP_ERR_PCCC, 0x10, 0x11, "PCCC error: 10H"},
                      ShortMessage{4, 1, 2, "unknown error type"},
                      ShortMessage{7, 1, 2, "unknown error type"},
                      ShortMessage{-1, 1, 2, "unknown error type"}));

TEST(CipError, SystemErrorTakesTheSystemsText)
{
    CIPERROR(CIP_ERR_SYSTEM, ECONNREFUSED, 0);
    EXPECT_EQ(cip_errno(), ECONNREFUSED);
    // The wording depends on the platform, so it is compared with strerror() and not with a
    // literal.
    EXPECT_STREQ(cip_err_msg(), strerror(ECONNREFUSED));
}

TEST(CipError, InternalMarkerStaysInTheExtendedNumber)
{
    // This code has no short text of its own and falls back to the default. The 3 is not part of
    // the message and can be had only from cip_ext_errno().
    CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 3);
    EXPECT_STREQ(cip_err_msg(), "Internal: unknown error");
    EXPECT_EQ(cip_ext_errno(), 3);
}

TEST(CipError, EachThreadKeepsItsOwnError)
{
    // The error is set before the thread starts and checked again after it ends, so a leak in
    // either direction shows.
    CIPERROR(CIP_ERR_EIP, 0x64, 0);
    // Starts at -1 so that 0 can only come from the thread itself, which folds type and number
    // into this one value.
    int otherType = -1;
    QString otherMessage;
    std::thread other([&] {
        // A new thread starts with no error at all.
        otherType = cip_err_type() * 100 + cip_errno();
        CIPERROR(CIP_ERR_AB, 0x0005, 0);
        // The text has to be fetched inside the thread: after the join, cip_err_msg() would return
        // the message of the main thread.
        otherMessage = QString::fromLatin1(cip_err_msg());
    });
    other.join();
    EXPECT_EQ(otherType, 0);
    EXPECT_EQ(otherMessage, QStringLiteral("AB error: 0005H"));
    EXPECT_EQ(cip_err_type(), CIP_ERR_EIP);
    EXPECT_EQ(cip_errno(), 0x64);
    EXPECT_STREQ(cip_err_msg(), "EIP error: 0064H");
}

TEST(CipError, MessageNeverOverrunsItsBuffer)
{
    CIPERROR(CIP_ERR_SYSTEM, 123456, 0);
    EXPECT_LT(strlen(cip_err_msg()), size_t(CIP_ERR_MSG_SIZE));
    char small[8];
    // Eight bytes hold seven characters and the terminator, so "MR error: 0001H, 0100H" is cut to
    // "MR erro" and still ends properly.
    CIPGetMRErrMsg2(small, sizeof small, 1, 0x0100);
    EXPECT_STREQ(small, "MR erro");
}

TEST_P(CipLongTexts, LooksUpTheCode)
{
    const LongText &c = GetParam();
    EXPECT_STREQ(CIPGetErrMsg(c.type, c.err, c.ext), c.text);
}

// Texts are compared byte for byte, spelling and trailing blanks included, so an edit to a table
// needs the same edit here. Ranges are probed at their edges, such as 0x2B and 0xCF, then 0xD0 and
// 0xFF. Masks show too: AB 0x0205 & 0x1FF is 0x0005, and PCCC 0x1F0 & 0xFF is 0xF0, which sends
// the lookup on to the extended status 0x11.
INSTANTIATE_TEST_SUITE_P(
    EveryTable, CipLongTexts,
    ::testing::Values(
        // Internal codes.
        LongText{0, 0, 0, "Internal: success"}, LongText{0, -1, 0, "Internal: error"},
        LongText{0, -5, 0, "Internal: timeout"}, LongText{0, -7, 0, "Internal: unsolicited message"},
        LongText{0, -10, 0, "Internal: item type unknow"}, LongText{0, -31, 0, "Internal: buffer too small"},
        LongText{0, -41, 0, "Internal: receive timeout"}, LongText{0, -43, 0, "Internal: receive error"},
        LongText{0, -100, 0, "Internal: unknown error"}, LongText{0, -102, 0, "Internal: unknown error"},
        LongText{0, -11, 0, "Internal: unknown error"},
        // Encapsulation status.
        LongText{2, 0x0000, 0, "Success"},
        LongText{2, 0x0001, 0, "The sender issued an invalid or unsupported encapsulation command"},
        LongText{2, 0x0003, 0, "Poorly formed or incorrect data in the data portion"},
        LongText{2, 0x0004, 0, "Reserved for legacy RA"}, LongText{2, 0x0063, 0, "Reserved for legacy RA"},
        LongText{2, 0x0064, 0,
                 "an originator used an invalid session handle when sending an encapsulation message to the target"},
        LongText{2, 0x0065, 0, "The target received a message of invalide length"},
        LongText{2, 0x0066, 0, "Reserved for legacy RA"}, LongText{2, 0x0068, 0, "Reserved for legacy RA"},
        LongText{2, 0x0069, 0, "unsupported encapsulation protocol revision "},
        LongText{2, 0x006A, 0, "Reserved for future expansion"},
        // CIP general status, with the connection failures of status 1.
        LongText{3, 0x00, 0, "Success"}, LongText{3, 0x01, 0x0100, "Connection in use or Duplicate Forward Open"},
        LongText{3, 0x01, 0x0113, "Connection managercannot support any more connections"},
        LongText{3, 0x01, 0x0119,
                 "Connection request fails since there is no controlling session currently open"},
        LongText{3, 0x01, 0x0101, "Connection failure"}, LongText{3, 0x05, 0, "Path destination unknow"},
        LongText{3, 0x06, 0, "Partial transfert"}, LongText{3, 0x1E, 0, "Embendded service error"},
        LongText{3, 0x23, 0, "unknow error code"}, LongText{3, 0x24, 0, "unknow error code"},
        LongText{3, 0x2A, 0, "Group 2 only server general failure"},
        LongText{3, 0x2B, 0, "Reserved for future extension"}, LongText{3, 0xCF, 0, "Reserved for future extension"},
        LongText{3, 0xD0, 0, "Reserved Object/Class/services errors"},
        LongText{3, 0xFF, 0, "Reserved Object/Class/services errors"},
        // Logix status words, masked to nine bits.
        LongText{5, 0x0000, 0, "Success"}, LongText{5, 0x0004, 0, "The IOI could not be deciphered"},
        LongText{5, 0x0026, 0, "The IOI WORD length did not match the amount of IOI witch was processed"},
        LongText{5, 0x0104, 0, "Unknow AB Error type"},
        LongText{5, 0x0205, 0, "The particular item referenced could not be found"},
        LongText{5, 0x01FF, 0x2104, "The beginning offset was beyond the end of the template"},
        LongText{5, 0x01FF, 0x2105, "You have tried to access beyond the end of the data object"},
        LongText{5, 0x01FF, 0x2107, "The abbreviated type does not match the data type of the data object"},
        LongText{5, 0x01FF, 0x2106, "Unknow Extended AB Error type"},
        // PCCC STS, with EXT STS under 0xF0.
        LongText{6, 0x00, 0, "Success"}, LongText{6, 0x02, 0, "Cannot guarantee delivery:link layer"},
        LongText{6, 0x10, 0, "Illegal command or format"}, LongText{6, 0xA0, 0, "Wait ACK"},
        LongText{6, 0xC0, 0, "Wait ACK"}, LongText{6, 0xD0, 0, "not used"}, LongText{6, 0xE0, 0, "not used"},
        LongText{6, 0x09, 0, "Unknow PCCC Error type"}, LongText{6, 0x1F0, 0x11, "Illegal data type"},
        LongText{6, 0xF0, 0x00, "not used"}, LongText{6, 0xF0, 0x1C, "Reserved"},
        LongText{6, 0xF0, 0x24, "Unknow error (passthru from a DH+ link)"},
        LongText{6, 0xF0, 0x20, "Unknow PCCC Error type"}, LongText{6, 0xF0, 0x25, "Unknow PCCC Error type"},
        // Types without texts.
        LongText{4, 0, 0, "Unknow Error type"}, LongText{9, 0, 0, "Unknow Error type"}));

TEST(CipError, LongSystemTextIsTheSystems)
{
    EXPECT_STREQ(CIPGetErrMsg(CIP_ERR_SYSTEM, ETIMEDOUT, 0), strerror(ETIMEDOUT));
}

TEST(CipTrace, PrintsOnlyUpToTheThreadsLevel)
{
    // Level 0 silences even level 1, for the formatted line and the dump alike.
    _cip_debuglevel = 0;
    ::testing::internal::CaptureStdout();
    LogCip(1, "hidden %d\n", 1);
    FlushCipBuffer(1, "abc", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    _cip_debuglevel = 2;
    ::testing::internal::CaptureStdout();
    // A message is printed when its level is not above the thread's: 2 passes at level 2, 3 does
    // not.
    LogCip(2, "shown %d\n", 2);
    LogCip(3, "hidden\n");
    // The level would let this through, but a null buffer prints nothing, whatever size is given
    // with it.
    FlushCipBuffer(2, nullptr, 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown 2\n");
    // The level outlives the test, so it goes back to 0 or later tests on this thread would print
    // traces.
    _cip_debuglevel = 0;
}

TEST(CipTrace, DumpsTenBytesARow)
{
    // Twelve bytes make one full row of ten and a rest of two.
    unsigned char bytes[12];
    for (int i = 0; i < 12; ++i)
        bytes[i] = static_cast<unsigned char>(0xF0 + i);
    _cip_debuglevel = 3;
    ::testing::internal::CaptureStdout();
    FlushCipBuffer(3, bytes, 12);
    // Reset before the checks, because a failing ASSERT leaves the function at once and would keep
    // tracing on.
    _cip_debuglevel = 0;
    const QString dump = QString::fromStdString(::testing::internal::GetCapturedStdout());
    const QStringList rows = dump.split('\n');
    // Each row ends in a newline, so splitting two rows gives a third, empty element.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0).endsWith(" (0000) :\tF0 F1 F2 F3 F4 F5 F6 F7 F8 F9 ")) << qPrintable(rows.at(0));
    // The number in parentheses is the row's offset in decimal: the second row starts at byte 10,
    // which would be 000A in hex.
    EXPECT_TRUE(rows.at(1).endsWith(" (0010) :\tFA FB ")) << qPrintable(rows.at(1));
    EXPECT_EQ(rows.at(2), QString());
    // A row begins with the address of its own first byte, not that of the buffer. Formatting the
    // expected value with %p as well keeps the check independent of how the platform writes
    // pointers.
    EXPECT_TRUE(rows.at(1).startsWith(QString::asprintf("%p", static_cast<void *>(bytes + 10))));
}
