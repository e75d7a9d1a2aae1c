/*
 * Pins down how I18nString hands out ids, keeps text and format in 16 slots, and is written to and
 * read from KDataStream. The tests share one piece of state, the id serial of the process, so they
 * compare ids with one they have just drawn and not with fixed numbers. Streams come either from
 * the class's own writer or, for the old layout, from textsOnlyStream, which builds the bytes by
 * hand.
 */
#include "i18nstring.h"
#include "kdatastream.h"

#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// A text stream as an old writer (version 50 or below) left it: a version
// head, the 16 texts and the id.
QByteArray textsOnlyStream(int version, const QStringList &texts, int id)
{
    // The stream version is fixed because it decides how QString is encoded, and the qint32 casts
    // keep the head and the id at four bytes each. A list shorter than 16 is filled up by value(),
    // which gives a null string past its end, so {} writes 16 null texts.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << qint32(version);
    for (int slot = 0; slot < 16; ++slot)
        out << texts.value(slot);
    out << qint32(id);
    return bytes;
}

// Takes the target by value, so the caller decides what the slots hold before the read. A
// default-constructed argument has already drawn an id from the serial by the time the stream is
// read.
I18nString readText(const QByteArray &bytes, I18nString text)
{
    KDataStream in(bytes);
    in >> text;
    return text;
}

} // namespace

// The serial is process-wide: ids count on from wherever earlier tests left it.
TEST(I18nString, IdsComeFromTheSerial)
{
    const I18nString first;
    const I18nString second("text");
    const int base = first.getId() - 1;
    EXPECT_GE(base, 0);
    EXPECT_EQ(second.getId(), base + 2);

    // A copy keeps the id of its source and draws none, which is why renewId below gets base + 3.
    const I18nString copy(second);
    EXPECT_EQ(copy.getId(), base + 2);
    EXPECT_TRUE(copy == second);
    EXPECT_TRUE(first < second);

    I18nString renewed(first);
    renewed.renewId();
    EXPECT_EQ(renewed.getId(), base + 3);
    // setId does not touch the serial.
    renewed.setId(base + 100);
    // Had setId moved the serial, this would be base + 101.
    EXPECT_EQ(I18nString().getId(), base + 4);
}

TEST(I18nString, ReadingRaisesTheSerial)
{
    I18nString written;
    // The temporary draws an id too, so high lies 500 above the newest id and the serial cannot
    // have reached it yet.
    const int high = I18nString().getId() + 500;
    written.setId(high);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << written;
    }
    const I18nString read = readText(bytes, I18nString());
    EXPECT_EQ(read.getId(), high);
    EXPECT_EQ(I18nString().getId(), high + 1);

    // A smaller id read later leaves the serial where it is.
    readText(textsOnlyStream(50, {}, 7), I18nString());
    // The temporary passed to readText drew high + 2 before its id was replaced by 7, so the next
    // one is high + 3.
    EXPECT_EQ(I18nString().getId(), high + 3);
}

TEST(I18nString, EmptySlotsTakeSlotZeroAlignment)
{
    I18nString plain;
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ(plain.getTextAlignment(slot), 4) << slot;

    // Slot 3 holds no text and so answers with the 0 of slot 0, not with the 4 that a
    // default-constructed text gives.
    I18nString text("caption");
    EXPECT_EQ(text.getTextAlignment(0), 0);
    EXPECT_EQ(text.getTextAlignment(3), 0);

    // The rule writes the slot: an alignment set while the slot was empty is lost.
    I18nString rule;
    rule.setTextAlignment(0, Qt::AlignLeft);
    rule.setTextAlignment(5, Qt::AlignRight);
    EXPECT_EQ(rule.getTextAlignment(5), int(Qt::AlignLeft));
    // Once slot 5 has a text it no longer follows slot 0. It stays at AlignLeft, neither going
    // back to the AlignRight set earlier nor taking the new AlignBottom.
    rule.setString(5, "x");
    rule.setTextAlignment(0, Qt::AlignBottom);
    EXPECT_EQ(rule.getTextAlignment(5), int(Qt::AlignLeft));

    I18nString source;
    source.setString(2, "two");
    source.setTextAlignment(0, Qt::AlignTop);
    source.setTextAlignment(1, Qt::AlignRight);
    source.setTextAlignment(2, Qt::AlignRight);
    // Assignment and copy construction must give the same result: slot 1 is empty and takes
    // AlignTop from slot 0, while slot 2 has a text and keeps its own AlignRight.
    I18nString assigned;
    assigned = source;
    const I18nString copied(source);
    for (I18nString copy : {assigned, copied}) {
        EXPECT_EQ(copy.getTextAlignment(1), int(Qt::AlignTop));
        EXPECT_EQ(copy.getTextAlignment(2), int(Qt::AlignRight));
    }
}

TEST(I18nString, SlotsOutsideTheRangeAreIgnored)
{
    I18nString text;
    // The nearest indexes on either side of the valid range 0 to 15. Setters do nothing there and
    // getters give a null or default value.
    for (int slot : {-1, 16}) {
        text.setString(slot, "x");
        text.setTextAlignment(slot, 1);
        text.setTextType(slot, 2);
        text.setPoint(slot, 3, 4);
        text.setColor(slot, KColor(Qt::red));
        text.setFont(slot, QFont("Serif", 20));
        EXPECT_TRUE(text.string(slot).isNull());
        EXPECT_EQ(text.getTextAlignment(slot), 0);
        EXPECT_EQ(text.getTextType(slot), 0);
        EXPECT_EQ(text.getPoint(slot), QPoint(0, 0));
        EXPECT_TRUE(text.getColor(slot).isNull());
        EXPECT_TRUE(text.getBKColor(slot).isNull());
        EXPECT_EQ(text.getFont(slot), QFont());
    }
    // Still null after all those calls, so no text was diverted into a valid slot.
    EXPECT_TRUE(text.isNull());
    text.setString(15, "last");
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(text.string(15), "last");
    EXPECT_EQ(I18nString::cellSize(), 16);
}

TEST(I18nString, RescaleFontTruncatesAndKeepsOnePoint)
{
    struct Case {
        int points;
        double factor;
        int expected;
    };
    // The product is cut, not rounded: 9 x 1.5 = 13.5 gives 13 and 10 x 0.99 = 9.9 gives 9. 9 x
    // 0.1 = 0.9 would become 0, which is no valid point size, so it is held at 1.
    for (const Case &c : {Case{9, 0.1, 1}, Case{9, 1.5, 13}, Case{10, 0.99, 9}, Case{12, 2.0, 24}}) {
        I18nString text;
        QFont font;
        font.setPointSize(c.points);
        for (int slot = 0; slot < 16; ++slot)
            text.setFont(slot, font);
        text.rescaleFont(c.factor);
        EXPECT_EQ(text.getFont(0).pointSize(), c.expected) << c.points << " x " << c.factor;
        EXPECT_EQ(text.getFont(15).pointSize(), c.expected);
    }

    // A font sized in pixels reports a point size of -1, so the pixel size has to be scaled
    // instead: 20 x 1.5 = 30.
    I18nString pixels;
    QFont pixelFont;
    pixelFont.setPixelSize(20);
    pixels.setFont(4, pixelFont);
    pixels.rescaleFont(1.5);
    EXPECT_EQ(pixels.getFont(4).pixelSize(), 30);
}

TEST(I18nString, StreamRoundTripKeepsFormats)
{
    I18nString text("zero");
    // Slot 7 needs a text of its own, or its alignment would be read as that of slot 0.
    text.setString(7, "seven");
    text.setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
    text.setTextType(7, 3);
    text.setPoint(7, -5, 12);
    text.setColor(7, KColor(QColor(1, 2, 3)));
    text.setBKColor(7, KColor(5));
    QFont font("Serif", 14);
    font.setBold(true);
    text.setFont(7, font);

    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << text;
    }
    I18nString read = readText(bytes, I18nString());
    EXPECT_EQ(read.getId(), text.getId());
    EXPECT_EQ(read.string(0), "zero");
    EXPECT_EQ(read.string(7), "seven");
    EXPECT_EQ(read.getTextAlignment(7), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(read.getTextType(7), 3);
    EXPECT_EQ(read.getPoint(7), QPoint(-5, 12));
    EXPECT_EQ(read.getColor(7), KColor(QColor(1, 2, 3)));
    EXPECT_EQ(read.getBKColor(7), KColor(5));
    EXPECT_EQ(read.getFont(7), font);
}

TEST(I18nString, FormatStreamForm)
{
    I18nString::StringFormat format;
    format.point = QPoint(1, 2);
    format.alignment = 3;
    format.textType = 4;
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << format;
    }
    // Version head, then x, y, alignment and text type as 32-bit ints.
    EXPECT_EQ(bytes.left(20).toHex(), QByteArray("0000005f00000001000000020000000300000004"));
    I18nString::StringFormat read;
    KDataStream in(bytes);
    in >> read;
    EXPECT_EQ(read.point, QPoint(1, 2));
    EXPECT_EQ(read.alignment, 3);
    EXPECT_EQ(read.textType, 4);
    EXPECT_EQ(read.font, format.font);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
}

TEST(I18nString, Version50StreamCarriesTextsOnly)
{
    I18nString target;
    target.setString(1, "old");
    target.setTextType(1, 9);
    target.setTextAlignment(1, 2);

    // Only the two texts and the id are replaced. The type 9 and alignment 2 of slot 1 must
    // survive, and since "b" is not empty the alignment of slot 0 does not take over.
    const QByteArray bytes = textsOnlyStream(50, {"a", "b"}, 77);
    KDataStream in(bytes);
    in >> target;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(target.getId(), 77);
    EXPECT_EQ(target.string(0), "a");
    EXPECT_EQ(target.string(1), "b");
    EXPECT_EQ(target.getTextType(1), 9);
    EXPECT_EQ(target.getTextAlignment(1), 2);
}
