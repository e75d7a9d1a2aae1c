#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Printout
{
    int exitCode = -1;
    QList<int> addresses;
    // Each packet's first address and length.
    QList<QPair<int, int>> segments;
    int size = -1;
};

// One run of the program, its printout taken apart.
Printout run()
{
    QProcess program;
    program.start(QStringLiteral(HMI_PACKET_BLOCK_TEST), QStringList());
    Printout printout;
    if (!program.waitForFinished(20000))
        return printout;
    printout.exitCode = program.exitCode();
    const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression addresses(QStringLiteral("^\"\\[([0-9,]*)\\]\"$"));
    // "(first,last,length) density - addresses"
    const QRegularExpression segment(QStringLiteral("^\"\\((\\d+),-?\\d+,(\\d+)\\) \\S+ - ( \\d+)*\"$"));
    const QRegularExpression size(QStringLiteral("^size: (\\d+)$"));
    for (const QString &line : lines) {
        QRegularExpressionMatch match;
        if ((match = addresses.match(line)).hasMatch()) {
            for (const QString &number : match.captured(1).split(','))
                printout.addresses << number.toInt();
        } else if ((match = segment.match(line)).hasMatch()) {
            printout.segments << qMakePair(match.captured(1).toInt(), match.captured(2).toInt());
        } else if ((match = size.match(line)).hasMatch()) {
            printout.size = match.captured(1).toInt();
        }
    }
    return printout;
}

} // namespace

TEST(PacketBlockTestProgram, PrintsOneHundredAddressesAndTheirPackets)
{
    const Printout printout = run();
    EXPECT_EQ(printout.exitCode, 0);
    ASSERT_EQ(printout.addresses.size(), 100);
    for (int i = 0; i < printout.addresses.size(); ++i) {
        EXPECT_GE(printout.addresses.at(i), 0);
        EXPECT_LT(printout.addresses.at(i), 400);
        if (i > 0) {
            EXPECT_LT(printout.addresses.at(i - 1), printout.addresses.at(i)) << "distinct, ascending";
        }
    }
    EXPECT_FALSE(printout.segments.isEmpty());
    EXPECT_EQ(printout.size, printout.segments.size());
    // The packets, at most 12 addresses long, hold every address once.
    for (int address : printout.addresses) {
        int holders = 0;
        for (const auto &packet : printout.segments)
            holders += address >= packet.first && address < packet.first + packet.second;
        EXPECT_EQ(holders, 1) << address;
    }
    for (const auto &packet : printout.segments) {
        EXPECT_TRUE(printout.addresses.contains(packet.first)) << packet.first;
        EXPECT_LE(packet.second, 12);
    }
}

TEST(PacketBlockTestProgram, EachRunTakesOtherAddresses)
{
    // The list is seeded from the clock's milliseconds, so two runs meet the
    // same list one time in a thousand; three alike mean it is not random.
    const QList<int> first = run().addresses;
    const QList<int> second = run().addresses;
    const QList<int> third = run().addresses;
    ASSERT_EQ(first.size(), 100);
    EXPECT_TRUE(first != second || second != third);
}
