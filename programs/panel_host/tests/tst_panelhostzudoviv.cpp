// The host end to end on a ZUD-Oviv I/O station (the scripted station on
// 127.0.0.1): input and output tags read, outputs written, inputs not; a
// station whose output reads come back one byte short while it answers its
// input reads right: the inputs keep their values every round, the output
// read fails alone, told once and asked once a round; and an exception of
// a code without meaning, which fails its output alone.
#include "hostrun.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr int bitType = 0;
constexpr int wordType = 4;

class PanelHostZudOviv : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(station.startTcp()) << qPrintable(station.lastError()); }

    // The tags on station 1 of a ZUD-Oviv link to the scripted station.
    HostRun run(const QJsonArray &tags, const QStringList &arguments)
    {
        const EthernetLinkProject project(QStringLiteral("ipp_link_drv"), QStringLiteral("ZUD-Oviv"),
                                          station.tcpPort(), 1, tags);
        EXPECT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
        return runHost(QStringList{"--project", project.path()} + arguments);
    }

    // Requests of station 1 that begin with the header and the bytes of `head`
    // (the command code and its first fields, as hex).
    int requestsStarting(const QString &head)
    {
        int count = 0;
        for (const QString &request : station.requests())
            count += request.mid(6).startsWith(head) ? 1 : 0;
        return count;
    }

    ScriptedDevice station{QStringLiteral("zudoviv/zudovivdevice.py")};
};

QJsonObject tag(int id, const QString &name, const QString &address, int type = bitType)
{
    return RefusedNeighbours::tag(id, name, type, address);
}

} // namespace

// The word at DI1 holds the bits of the inputs the project's tags name
// (DI1, DI3) and not DI2, which no tag names.
TEST_F(PanelHostZudOviv, InputAndOutputTagsAreReadAndTheOutputsWritten)
{
    ASSERT_TRUE(station.set(QStringLiteral("DI"), 0, {1, 1, 1}));
    ASSERT_TRUE(station.set(QStringLiteral("DI"), 63, {1}));
    ASSERT_TRUE(station.set(QStringLiteral("DO"), 0, {0, 1, 0, 0, 0}));
    ASSERT_TRUE(station.set(QStringLiteral("DO"), 62, {1, 0}));
    const QJsonArray tags{tag(1, "di1", "DI1"), tag(2, "di3", "DI3"), tag(3, "di64", "DI64"),
                          tag(4, "do2", "DO2"), tag(5, "do5", "DO5"), tag(6, "do63", "DO63"),
                          tag(7, "diword", "DI1", wordType)};

    const HostRun written = run(tags, {"--watch", "di1,di3,di64,do2,do5,do63,diword", "--write", "do2=0",
                                       "--write", "do5=1", "--write", "do63=0", "--write", "di3=0",
                                       "--duration", "3"});
    ASSERT_TRUE(written.finished);
    const struct { const char *tag; QStringList values; } shown[] = {
        {"di1", {"1"}}, {"di3", {"1"}}, {"di64", {"1"}}, {"diword", {"5"}},
        {"do2", {"1", "0"}}, {"do5", {"0", "1"}}, {"do63", {"1", "0"}},
    };
    for (const auto &s : shown)
        EXPECT_EQ(written.values(s.tag), s.values) << s.tag << "\n" << qPrintable(written.out.join('\n'));
    EXPECT_EQ(station.get(QStringLiteral("DO"), 0, 5), (QList<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(station.get(QStringLiteral("DO"), 62, 2), (QList<int>{0, 0}));
    EXPECT_EQ(station.get(QStringLiteral("DI"), 0, 3), (QList<int>{1, 1, 1})) << "an input is not written";
    EXPECT_EQ(written.err.count(QStringLiteral("failed to write")), 1) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write di3 = 0"))) << qPrintable(written.err);
    EXPECT_FALSE(written.err.contains(QStringLiteral("in error"))) << qPrintable(written.err);
    EXPECT_EQ(requestsStarting(QStringLiteral("03")), 3) << "one request a written output";
}

// Every output read is answered one byte short (the reply's header names
// one byte more than comes), every input read right, with the output first
// in the poll order.
TEST_F(PanelHostZudOviv, OutputReadsOneByteShortFailAloneBesideInputsReadEveryRound)
{
    ASSERT_TRUE(station.set(QStringLiteral("DI"), 0, {1, 0, 1, 1}));
    ASSERT_TRUE(station.set(QStringLiteral("DO"), 0, {1}));
    ASSERT_TRUE(station.fault(QStringLiteral("cut"), 100000, {{"keep", 5}, {"match", "01000301"}}));
    QJsonArray tags{tag(1, "do1", "DO1")};
    QStringList watched{"do1"};
    for (int i = 0; i < 4; ++i) {
        tags.append(tag(2 + i, QStringLiteral("di%1").arg(i + 1), QStringLiteral("DI%1").arg(i + 1)));
        watched << QStringLiteral("di%1").arg(i + 1);
    }

    const HostRun shortReplies = run(tags, {"--watch", watched.join(','), "--duration", "5"});
    ASSERT_TRUE(shortReplies.finished);
    const char *inputs[] = {"1", "0", "1", "1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shortReplies.values(QStringLiteral("di%1").arg(i + 1)), QStringList{QLatin1String(inputs[i])}) << i;
    EXPECT_TRUE(shortReplies.values("do1").isEmpty());
    EXPECT_EQ(shortReplies.err.count(QStringLiteral("do1 failed: ")), 1) << qPrintable(shortReplies.err);
    // Before its first answer the station looks switched off for a round.
    const int errors = shortReplies.err.count(QStringLiteral("in error"));
    EXPECT_LE(errors, 1) << qPrintable(shortReplies.err);
    EXPECT_EQ(shortReplies.err.count(QStringLiteral("answers again")), errors) << qPrintable(shortReplies.err);
    // Each round asks the inputs from DI1 on, merged or one by one, and the
    // output once.
    const int outputReads = requestsStarting(QStringLiteral("01"));
    const int inputRounds = requestsStarting(QStringLiteral("0200"));
    EXPECT_GE(outputReads, 3) << "rounds in 5 s";
    EXPECT_GE(inputRounds, outputReads - 1);
    EXPECT_LE(outputReads, inputRounds + 1) << "once a round at most";
}

// Exception 0C, a code the frames give no meaning, answers every read and
// write of DO9, beside four good outputs read and written: the station's
// answer all the same, to that output alone, asked once a poll and its
// write once.
TEST_F(PanelHostZudOviv, AnExceptionOfAnyCodeFailsItsOutputAlone)
{
    ASSERT_TRUE(station.set(QStringLiteral("DO"), 0, {1, 0, 1, 0}));
    // The header and code of a DO read and of a DO write, then output 8.
    ASSERT_TRUE(station.fault(QStringLiteral("exception"), 100000, {{"code", 0x0C}, {"match", "0100030108"}}));
    ASSERT_TRUE(station.fault(QStringLiteral("exception"), 100000, {{"code", 0x0C}, {"match", "0100050308"}}));
    QJsonArray tags = RefusedNeighbours::goodTags(4, bitType, [](int i) { return QStringLiteral("DO%1").arg(i + 1); });
    tags.append(tag(101, "refused", "DO9"));
    const QString first[] = {"1", "0", "1", "0"};
    QStringList arguments{"--watch", "good0,good1,good2,good3,refused", "--write", "refused=1", "--duration", "4"};
    for (int i = 0; i < 4; ++i)
        arguments << "--write" << RefusedNeighbours::goodName(i) + "=" + (first[i] == "1" ? "0" : "1");

    const HostRun refused = run(tags, arguments);
    ASSERT_TRUE(refused.finished);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(refused.values(RefusedNeighbours::goodName(i)).value(0), first[i]) << i;
    EXPECT_TRUE(refused.values("refused").isEmpty());
    EXPECT_EQ(refused.err.count(QStringLiteral("refused refused: ")), 1) << qPrintable(refused.err);
    EXPECT_EQ(refused.err.count(QStringLiteral("failed to write")), 1) << qPrintable(refused.err);
    EXPECT_FALSE(refused.err.contains(QStringLiteral("in error"))) << qPrintable(refused.err);
    EXPECT_EQ(station.get(QStringLiteral("DO"), 0, 4), (QList<int>{0, 1, 0, 1})) << "the four writes landed";
    EXPECT_EQ(station.get(QStringLiteral("DO"), 8, 1), QList<int>{0});
    EXPECT_TRUE(refused.err.contains(QStringLiteral("exception code = 0CH"))) << qPrintable(refused.err);
    // The write's own refusal, not the read's.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("failed to write refused = 1: refused: write 1 bit(s) to 1-DO9> "
                                                    "exception code = 0CH")))
        << qPrintable(refused.err);
    EXPECT_EQ(requestsStarting(QStringLiteral("0308")), 1) << "the refused write is sent once";
    const int refusedReads = requestsStarting(QStringLiteral("0108"));
    EXPECT_GE(refusedReads, 1);
    EXPECT_LE(refusedReads, requestsStarting(QStringLiteral("0100")) + 1) << "once a poll at most";
}
