// The commands, the answer check and the image's stores.
#include "xgs600frames.h"
#include "xgs600image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Xgs600;

namespace {

// Reads through registers(), as the driver does, so the tests see the bytes that a read would
// answer.
double doubleAt(const Xgs600Image &image, int index)
{
    double value = 0;
    std::memcpy(&value, image.registers(Xgs600Image::Pressures, index, 1).constData(), sizeof value);
    return value;
}

float floatAt(const Xgs600Image &image, int index)
{
    float value = 0;
    std::memcpy(&value, image.registers(Xgs600Image::FloatPressures, index, 1).constData(), sizeof value);
    return value;
}

} // namespace

TEST(Xgs600Frames, CommandsAreHashStationCodeCr)
{
    EXPECT_EQ(command(0, ReadPressures), QByteArray("#000F\r"));
    EXPECT_EQ(command(0, ReadUnit), QByteArray("#0013\r"));
    // The station is written as two upper-case hex digits, 0xAB as "AB".
    EXPECT_EQ(command(0xAB, ReadPressures), QByteArray("#AB0F\r"));
}

TEST(Xgs600Frames, AnAnswerMustStartWithTheMarkAndEndWithCr)
{
    // Blanks around the data are trimmed, and a bare ">\r" is a valid answer with no data, told
    // from a failure only by its empty error. The last case ends with a CR but holds another one
    // in the middle: two answers in one reply are refused, not split.
    const struct
    {
        QByteArray reply;
        const char *error;
        QByteArray data;
    } cases[] = {
        {">1.2E-03,OFF\r", "", "1.2E-03,OFF"},
        {"> 2 \r", "", "2"},
        {">\r", "", ""},
        {"", "no response", ""},
        {"1.2E-03\r", "invalid response0", ""},
        {">1.2E-03", "invalid response0", ""},
        {">02\r>1.2E-03,OFF\r", "invalid response0", ""},
    };
    for (const auto &c : cases) {
        // The old text must be gone after a good reply, because callers take an empty error for
        // success.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(replyData(c.reply, error), c.data) << c.reply.constData();
        EXPECT_EQ(error.toStdString(), c.error) << c.reply.constData();
    }
}

TEST(Xgs600Image, PressuresAreNumbersAndNaNForOffOrAnyOtherText)
{
    Xgs600Image image;
    // Fills the first four registers, so that the next answer of three items leaves the fourth to
    // be checked.
    EXPECT_TRUE(image.storePressures("9,9,9,9").isEmpty());
    // "OFF" has blanks around it and "x" is no number; both become NaN without making the store
    // fail.
    EXPECT_TRUE(image.storePressures("1.2E-03, OFF ,x").isEmpty());
    EXPECT_DOUBLE_EQ(doubleAt(image, 0), 0.0012);
    EXPECT_TRUE(std::isnan(doubleAt(image, 1)));
    EXPECT_TRUE(std::isnan(doubleAt(image, 2)));
    // Registers the answer did not reach keep their values.
    EXPECT_DOUBLE_EQ(doubleAt(image, 3), 9.0);

    EXPECT_TRUE(image.storeFloatPressures("1.2E-03,OFF").isEmpty());
    EXPECT_FLOAT_EQ(floatAt(image, 0), 0.0012f);
    EXPECT_TRUE(std::isnan(floatAt(image, 1)));
}

TEST(Xgs600Image, MoreItemsThanGaugesAreRefusedAndLeaveTheImage)
{
    // 64 times "1," and a last "1" are 65 items, one more than the 64 gauges.
    const QByteArray tooMany = QByteArray("1,").repeated(64) + "1";
    Xgs600Image image;
    // Each store has its own number in the error, which tells which of them refused the answer.
    EXPECT_EQ(image.storePressures(tooMany), QStringLiteral("invalid response1"));
    EXPECT_EQ(image.storeFloatPressures(tooMany), QStringLiteral("invalid response6"));
    EXPECT_EQ(image.storePressureTexts(tooMany), QStringLiteral("invalid response5"));
    EXPECT_EQ(image.registers(Xgs600Image::Texts, 0, Xgs600Image::TextSize),
              QByteArray(Xgs600Image::TextSize, '\0'));
    // The item count is checked for the whole answer: the first 64 values are not kept when a 65th
    // follows.
    EXPECT_EQ(doubleAt(image, 0), 0.0);
    // 63 + 1 = 64 items fill the area exactly and are accepted.
    EXPECT_TRUE(image.storePressures(QByteArray("1,").repeated(63) + "1").isEmpty());
}

TEST(Xgs600Image, PressureTextsFillTenByteSlotsWithAZeroEachAfterTheUnitName)
{
    Xgs600Image image;
    // The last text has 11 characters; a slot keeps 9 of them and its tenth byte stays zero.
    EXPECT_TRUE(image.storePressureTexts("1.2E-03,OFF,12345678901").isEmpty());
    const QByteArray texts = image.registers(Xgs600Image::Texts, 7, 30);
    // The literal is split before "123456789" because the compiler would otherwise read "\0" and
    // the digits after it as one octal escape. The length is given since the text holds zeros.
    EXPECT_EQ(texts, QByteArray("1.2E-03\0\0\0OFF\0\0\0\0\0\0\0" "123456789\0", 30));
    // A shorter text must clear the rest of its slot, or "5" would read as "5.2E-03". The second
    // slot is not reached and keeps "OFF".
    EXPECT_TRUE(image.storePressureTexts("5").isEmpty());
    EXPECT_EQ(image.registers(Xgs600Image::Texts, 7, 20), QByteArray("5\0\0\0\0\0\0\0\0\0OFF\0\0\0\0\0\0\0", 20));
}

TEST(Xgs600Image, TheUnitGivesItsCodeAndItsName)
{
    // The cases share one image and depend on their order. "258" is taken as its low byte, 258 -
    // 256 = 2. "3" is stored as a code but has no name, so "Pascal" stays from the case before.
    // "Torr" is no number: both stores refuse it, and the code stays 3.
    const struct
    {
        QByteArray data;
        const char *codeError;
        quint8 code;
        const char *nameError;
        QByteArray name;
    } cases[] = {
        {"0", "", 0, "", QByteArray("Torr\0\0\0", 7)},
        {"1", "", 1, "", QByteArray("mBar\0\0\0", 7)},
        {"2", "", 2, "", QByteArray("Pascal\0", 7)},
        {"258", "", 2, "", QByteArray("Pascal\0", 7)},
        {"3", "", 3, "invalid response4", QByteArray("Pascal\0", 7)},
        {"Torr", "invalid response3", 3, "invalid response4", QByteArray("Pascal\0", 7)},
    };
    Xgs600Image image;
    for (const auto &c : cases) {
        EXPECT_EQ(image.storeUnitCode(c.data).toStdString(), c.codeError) << c.data.constData();
        EXPECT_EQ(image.registers(Xgs600Image::UnitCode, 0, 1), QByteArray(1, char(c.code))) << c.data.constData();
        EXPECT_EQ(image.storeUnitName(c.data).toStdString(), c.nameError) << c.data.constData();
        EXPECT_EQ(image.registers(Xgs600Image::Texts, 0, 7), c.name) << c.data.constData();
    }
}
