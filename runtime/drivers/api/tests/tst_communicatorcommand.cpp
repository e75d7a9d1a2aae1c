/*
 * Pins down how a command is keyed, sized, compared, hashed and streamed. The tests build commands
 * with makeCommand() and largely judge them by their text keys: stringKey() joins address, type
 * and length, while the key of CommunicatorCommandHashSupport puts the scan time between type and
 * length. The stream tests compare literal bytes to fix the layout, then read a list back through
 * KDataStream to check the reading side. Each test makes its own commands, so they share no state
 * and can run in any order.
 */
#include "communicatorcommand.h"
#include "communicatorcommandhashsupport.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <QBuffer>
#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>

using namespace StreamTesting;

namespace {

// Leaves auxValue, extraText and chained at their defaults, so a test that needs them sets them on
// the result. With the default scanTime of 1 isReadOnce() answers false, with 0 true.
CommunicatorCommand makeCommand(const QString &address, CommunicatorCommand::DataType type, int length,
                                int scanTime = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = type;
    command.length = length;
    command.scanTime = scanTime;
    return command;
}

} // namespace

TEST(CommunicatorCommand, DefaultsAndSpecialCommands)
{
    const CommunicatorCommand command;
    EXPECT_EQ(command.scanTime, 1);
    EXPECT_EQ(command.dataType, CommunicatorCommand::DWordType);
    EXPECT_EQ(command.length, 1);
    EXPECT_EQ(command.address, QStringLiteral("S>NULL"));
    EXPECT_EQ(command.auxValue, 0);
    EXPECT_TRUE(command.extraText.isEmpty());
    EXPECT_FALSE(command.chained);
    // Address, type and length joined by underscores: DWordType is 3 and the default length 1,
    // hence _3_1.
    EXPECT_EQ(command.stringKey(), QStringLiteral("S>NULL_3_1"));
    EXPECT_EQ(CommunicatorCommand::defaultCommand().stringKey(), command.stringKey());

    const CommunicatorCommand noRead = CommunicatorCommand::noReadCommand();
    EXPECT_EQ(noRead.stringKey(), QStringLiteral("noreading_3_1"));
    EXPECT_EQ(noRead.scanTime, 1);
}

TEST(CommunicatorCommand, CopyTakesAllSevenFields)
{
    // Each field gets a value other than its default, so one left out of the copy would show up
    // below.
    CommunicatorCommand source = makeCommand(QStringLiteral("2-HR5"), CommunicatorCommand::BlockType, 7, 0);
    source.auxValue = -1;
    source.extraText = QStringLiteral("2-HR5_5_7");
    source.chained = true;

    CommunicatorCommand assigned;
    assigned = source;
    // Covers copy construction and assignment over a default command in one pass.
    for (const CommunicatorCommand &copy : {CommunicatorCommand(source), assigned}) {
        EXPECT_EQ(copy.scanTime, 0);
        EXPECT_EQ(copy.dataType, CommunicatorCommand::BlockType);
        EXPECT_EQ(copy.length, 7);
        EXPECT_EQ(copy.address, source.address);
        EXPECT_EQ(copy.auxValue, -1);
        EXPECT_EQ(copy.extraText, source.extraText);
        EXPECT_TRUE(copy.chained);
    }
}

TEST(CommunicatorCommand, DataSizeByTypeAndLength)
{
    struct Case { int type; int length; int size; };
    // Type 0 counts bits and rounds up to whole bytes, with at least one byte: 8 bits give 1, 9
    // give 2, 17 give 3, and 0 still gives 1. Types 1 to 4 take 1, 2, 4 and 8 bytes an item, so a
    // length of 3 gives 12 for type 3; type 5 counts bytes. Types 6 to 9 and the unknown 42 answer
    // 1 whatever the length.
    const Case cases[] = {
        {0, 0, 1}, {0, 1, 1}, {0, 8, 1}, {0, 9, 2}, {0, 16, 2}, {0, 17, 3},
        {1, 5, 5}, {2, 3, 6}, {3, 3, 12}, {4, 3, 24}, {5, 11, 11},
        {6, 40, 1}, {7, 4, 1}, {8, 4, 1}, {9, 4, 1}, {42, 4, 1},
    };
    for (const Case &c : cases) {
        const CommunicatorCommand command =
            makeCommand(QStringLiteral("D0"), CommunicatorCommand::DataType(c.type), c.length);
        EXPECT_EQ(command.getDataSize(), c.size) << "type " << c.type << " length " << c.length;
    }
}

TEST(CommunicatorCommand, StationAndAddressFromAddressText)
{
    struct Case { const char *address; int station; const char *device; };
    // The station is the number before the first dash: -1 when there is no dash, 0 when the text
    // there is empty or not a number. The device is the part between the first dash and the next,
    // so "5-D-100" gives "D" and loses the rest.
    const Case cases[] = {
        {"5-D100", 5, "D100"},
        {"D100", -1, "D100"},
        {"A-D100", 0, "D100"},
        {"5-D-100", 5, "D"},
        {"-D100", 0, "D100"},
        {"12-", 12, ""},
    };
    for (const Case &c : cases) {
        const CommunicatorCommand command = makeCommand(QString::fromLatin1(c.address), CommunicatorCommand::WordType, 1);
        EXPECT_EQ(CommunicatorCommand::getStationId(command), c.station) << c.address;
        EXPECT_EQ(CommunicatorCommand::getAddressString(command), QString::fromLatin1(c.device)) << c.address;
    }
}

TEST(CommunicatorCommand, EqualityIgnoresScanAuxExtraAndChain)
{
    const CommunicatorCommand a = makeCommand(QStringLiteral("5-D100"), CommunicatorCommand::WordType, 2, 1);
    CommunicatorCommand b = makeCommand(QStringLiteral("5-D100"), CommunicatorCommand::WordType, 2, 0);
    b.auxValue = 9;
    b.extraText = QStringLiteral("x");
    b.chained = true;

    EXPECT_EQ(a.stringKey(), QStringLiteral("5-D100_2_2"));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.stringKey(), b.stringKey());
    // The scan time tells these two apart: "5-D100_2_1_2" against "5-D100_2_0_2". The hash
    // support's key is therefore stricter than operator==.
    EXPECT_NE(CommunicatorCommandHashSupport(a).stringKey(), CommunicatorCommandHashSupport(b).stringKey());

    EXPECT_FALSE(a == makeCommand(QStringLiteral("5-D100"), CommunicatorCommand::WordType, 3));
    EXPECT_FALSE(a == makeCommand(QStringLiteral("5-D100"), CommunicatorCommand::DWordType, 2));
    EXPECT_FALSE(a == makeCommand(QStringLiteral("D100"), CommunicatorCommand::WordType, 2));
}

TEST(CommunicatorCommand, KeysTakeTheAddressLiterally)
{
    // %1 and %2 are QString::arg() place markers. A key built by passing the address through
    // chained arg() calls would have them replaced by the type or length.
    const CommunicatorCommand command = makeCommand(QStringLiteral("R>%1%2"), CommunicatorCommand::BlockType, 4, 0);
    EXPECT_EQ(command.stringKey(), QStringLiteral("R>%1%2_5_4"));
    EXPECT_EQ(CommunicatorCommandHashSupport(command).stringKey(), QStringLiteral("R>%1%2_5_0_4"));
}

TEST(CommunicatorCommand, KeysWriteEveryLengthInDecimal)
{
    // The smallest qint32 has no positive counterpart of the same width, so code that writes
    // digits after negating the length would overflow on it. QString::number() serves as the
    // reference.
    for (const qint32 length : {0, 7, 10, -1, 123456, std::numeric_limits<qint32>::max(),
                                std::numeric_limits<qint32>::min()}) {
        const CommunicatorCommand command = makeCommand(QStringLiteral("HR1"), CommunicatorCommand::BlockType, length, 1);
        EXPECT_EQ(command.stringKey(), QStringLiteral("HR1_5_") + QString::number(length)) << length;
    }
}

TEST(CommunicatorCommand, HasKeyTellsItsOwnKeyFromEveryOther)
{
    for (const qint32 length : {0, 7, 10, -1, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()}) {
        const CommunicatorCommand command = makeCommand(QStringLiteral("5-D100"), CommunicatorCommand::WordType, length);
        EXPECT_TRUE(command.hasKey(command.stringKey())) << length;
    }
    // The own key is "5-D100_2_12". The texts below are near misses of it: cut short, lengthened,
    // with another type or address, or with one separator changed. Some are prefixes of the key
    // and one has the key as its prefix, so comparing only the common part would accept them.
    const CommunicatorCommand command = makeCommand(QStringLiteral("5-D100"), CommunicatorCommand::WordType, 12);
    for (const char *other : {"5-D100_2_1", "5-D100_2_120", "5-D100_2_12_", "5-D100_3_12", "5-D100_2", "5-D100_",
                              "5-D100", "5-D10_2_12", "5-D1000_2_12", "D100_2_12", "5-D100-2_12", "5-D100_2-12",
                              "5-D100__2_12", "x5-D100_2_12", ""}) {
        EXPECT_FALSE(command.hasKey(QString::fromLatin1(other))) << other;
    }
}

TEST(CommunicatorCommand, HashedSetsKeepScanSettingsApart)
{
    const CommunicatorCommand continuous = makeCommand(QStringLiteral("HR1"), CommunicatorCommand::WordType, 1, 1);
    const CommunicatorCommand once = makeCommand(QStringLiteral("HR1"), CommunicatorCommand::WordType, 1, 0);
    // The hash is that of the longer key, here address HR1, type 2, scan time 1 and length 1.
    EXPECT_EQ(qHash(continuous), qHash(QStringLiteral("HR1_2_1_1")));

    // operator== leaves the scan time out and calls these two equal, so only their different
    // hashes keep them as two entries. The repeated insert of the first adds nothing.
    QSet<CommunicatorCommand> set;
    set << continuous << continuous << once;
    EXPECT_EQ(set.size(), 2);
}

TEST(CommunicatorCommand, TravelsInsideAVariant)
{
    // Looked up by name before fromValue() is called, because fromValue() registers the type
    // itself and would hide a missing registration.
    EXPECT_NE(QMetaType::type("CommunicatorCommand"), int(QMetaType::UnknownType));

    const CommunicatorCommand command = makeCommand(QStringLiteral("1-D7"), CommunicatorCommand::BitType, 3);
    const QVariant variant = QVariant::fromValue(command);
    EXPECT_EQ(QString::fromLatin1(variant.typeName()), QStringLiteral("CommunicatorCommand"));
    EXPECT_EQ(variant.value<CommunicatorCommand>().stringKey(), command.stringKey());
}

TEST(CommunicatorCommandHashSupport, KeyAndQueries)
{
    const CommunicatorCommand command = makeCommand(QStringLiteral("2-D100"), CommunicatorCommand::BitType, 3, 0);
    // Built from a reference, from a pointer and by copying, the three must give the same key.
    const CommunicatorCommandHashSupport byReference(command);
    const CommunicatorCommandHashSupport byPointer(&command);
    const CommunicatorCommandHashSupport copied(byReference);

    EXPECT_EQ(byReference.stringKey(), QStringLiteral("2-D100_0_0_3"));
    EXPECT_EQ(byPointer.stringKey(), byReference.stringKey());
    EXPECT_EQ(copied.stringKey(), byReference.stringKey());
    EXPECT_EQ(copied.command().stringKey(), command.stringKey());
    EXPECT_TRUE(byReference.isReadOnce());
    EXPECT_TRUE(byReference.isBitType());
    EXPECT_EQ(qHash(byReference), qHash(byReference.stringKey()));

    // Takes the default scanTime of 1, which is why isReadOnce() turns false along with
    // isBitType().
    const CommunicatorCommandHashSupport word(makeCommand(QStringLiteral("2-D100"), CommunicatorCommand::WordType, 3));
    EXPECT_FALSE(word.isReadOnce());
    EXPECT_FALSE(word.isBitType());
    EXPECT_TRUE(byReference < word);   // "2-D100_0..." sorts before "2-D100_2..."
    EXPECT_FALSE(word < byReference);
    EXPECT_TRUE(byReference == copied);
    EXPECT_FALSE(byReference == word);
}

TEST(CommunicatorCommandStream, GoldenBytes)
{
    CommunicatorCommand command = makeCommand(QStringLiteral("5-D1"), CommunicatorCommand::WordType, 3, 1);
    command.extraText = QStringLiteral("k");
    command.chained = true;
    command.auxValue = 77; // never written

    // Big-endian throughout: scan time 1, type 2 and length 3 as 32-bit numbers, then each string
    // as its size in bytes followed by UTF-16 units, so the four characters of "5-D1" count as 8.
    // The chained flag is a single closing byte.
    const QByteArray expected = QByteArray::fromHex(
        "00000001" "00000002" "00000003"
        "00000008" "0035002d00440031"
        "00000002" "006b"
        "01");
    EXPECT_EQ(streamBody(command).toHex(), expected.toHex());
}

TEST(CommunicatorCommandStream, NullExtraTextKeepsQtNullForm)
{
    // QDataStream writes a null QString as the size ffffffff and an empty one as size 0. The
    // default extraText must stay null for these bytes to hold.
    const QByteArray expected = QByteArray::fromHex(
        "00000001" "00000003" "00000001"
        "0000000c" "0053003e004e0055004c004c"
        "ffffffff"
        "00");
    EXPECT_EQ(streamBody(CommunicatorCommand()).toHex(), expected.toHex());
}

TEST(CommunicatorCommandStream, ListRoundTripLeavesAuxValue)
{
    CommunicatorCommand first = makeCommand(QStringLiteral("HR1"), CommunicatorCommand::WordType, 1, 0);
    CommunicatorCommand second = makeCommand(QStringLiteral("3-M7"), CommunicatorCommand::BitType, 9, 1);
    second.extraText = QStringLiteral("3-M7_0_9");
    second.chained = true;
    const QList<CommunicatorCommand> commands{first, second};

    const QByteArray bytes = written(commands);
    // The list's count sits at offset 4, behind four leading bytes that a KDataStream opened on
    // the same array has already passed when its first value is read.
    EXPECT_EQ(bytes.mid(4, 4).toHex(), QByteArray("00000002"));

    KDataStream reader(bytes);
    QList<CommunicatorCommand> read;
    reader >> read;
    // Fatal, since the loop below indexes both entries.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(reader.status(), QDataStream::Ok);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i].scanTime, commands[i].scanTime);
        EXPECT_EQ(read[i].stringKey(), commands[i].stringKey());
        EXPECT_EQ(read[i].extraText, commands[i].extraText);
        EXPECT_EQ(read[i].chained, commands[i].chained);
    }

    // Reads the count by hand, which leaves the stream at the first command, so that one command
    // can be read into a prepared target.
    KDataStream single(bytes);
    int count = 0;
    single >> count;
    CommunicatorCommand target;
    // auxValue is not in the stream. A marker other than the default 0 shows that reading leaves
    // the target's own value alone instead of resetting it.
    target.auxValue = -1;
    single >> target;
    EXPECT_EQ(target.auxValue, -1);
    EXPECT_EQ(target.stringKey(), first.stringKey());
}
