// Texts of text tags: decoding by encoding name and writing at the tag's
// length, without touching the process-wide codecs.
#include "inputtextcodec.h"

#include <QTextCodec>

#include <gtest/gtest.h>

// decode() ends an ASCII text at the first zero byte, which also removes the zeros that encode()
// appends to fill a tag.
TEST(InputTextCodec, AsciiEndsAtTheFirstZeroByte)
{
    // The explicit length is needed: without it QByteArray would itself stop at the zero and the
    // test would prove nothing.
    EXPECT_EQ(InputTextCodec::decode(QByteArray("AB\0CD", 5), QStringLiteral("ASCII")), QStringLiteral("AB"));
    EXPECT_EQ(InputTextCodec::decode(QByteArray("\0AB", 3), QStringLiteral("ASCII")), QString());
    // Bytes above 127 stay one character each.
    EXPECT_EQ(InputTextCodec::decode(QByteArray("\xe9t\xe9", 3), QStringLiteral("ASCII")).size(), 3);
}

// Short texts are filled with zero bytes, long ones cut, and a length of 0 gives no bytes at all.
TEST(InputTextCodec, WritesExactlyTheTagsLength)
{
    EXPECT_EQ(InputTextCodec::encode(QStringLiteral("ABC"), QStringLiteral("ASCII"), 5), QByteArray("ABC\0\0", 5));
    EXPECT_EQ(InputTextCodec::encode(QStringLiteral("ABC"), QStringLiteral("ASCII"), 2), QByteArray("AB"));
    EXPECT_EQ(InputTextCodec::encode(QStringLiteral("ABC"), QStringLiteral("ASCII"), 0), QByteArray());
}

// 40 bytes hold each of these texts in its encoding, so nothing is cut and the padding must vanish
// again in decode().
TEST(InputTextCodec, NamedCodecsRoundTrip)
{
    const struct {
        const char *codec;
        QString text;
    } cases[] = {
        {"ASCII", QStringLiteral("Line 3 ok")},
        {"UTF-8", QStringLiteral("Pumpe \u00fcberhitzt \u2103")},
        {"Big5", QStringLiteral("\u6eab\u5ea6\u904e\u9ad8")},
        {"GBK", QStringLiteral("\u6e29\u5ea6\u8fc7\u9ad8")},
        {"Shift_JIS", QStringLiteral("\u6e29\u5ea6\u7570\u5e38")},
        {"ISO-8859-1", QStringLiteral("D\u00e9bit \u00e0 100 %")},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.codec);
        const QByteArray bytes = InputTextCodec::encode(c.text, name, 40);
        ASSERT_EQ(bytes.size(), 40) << c.codec;
        EXPECT_EQ(InputTextCodec::decode(bytes, name), c.text) << c.codec;
    }
}

// The Big5 bytes come from Qt's codec and not from encode(), so decode() is checked independently.
// The locale codec must be the same object afterwards.
TEST(InputTextCodec, DecodingChangesNoProcessWideCodec)
{
    QTextCodec *locale = QTextCodec::codecForLocale();
    const QByteArray big5 = QTextCodec::codecForName("Big5")->fromUnicode(QStringLiteral("\u6eab\u5ea6"));
    EXPECT_EQ(InputTextCodec::decode(big5, QStringLiteral("Big5")), QStringLiteral("\u6eab\u5ea6"));
    EXPECT_EQ(QTextCodec::codecForLocale(), locale);
}

// Qt has no codec called "QR code". toLocal8Bit() uses the locale codec too, so the text survives
// only where that codec can represent the umlaut.
TEST(InputTextCodec, NamesWithoutACodecDecodeWithTheLocaleCodec)
{
    const QByteArray bytes = QStringLiteral("qr \u00e4").toLocal8Bit();
    EXPECT_EQ(InputTextCodec::decode(bytes, QStringLiteral("QR code")), QStringLiteral("qr \u00e4"));
}
