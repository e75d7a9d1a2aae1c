// The Host Link exchange: frames within their buffer, the answers it
// receives (whole, refused short, cut, after another unit's) and its checks
// of an answer.
#include "hostlinkanswers.h"
#include "hostlinkexchange.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

TEST(HostLinkExchange, FramesCarryTheUnitInDecimalAndTheirFcs)
{
    HostLinkExchange exchange;
    ASSERT_TRUE(exchange.format(0, "RD01000002"));
    EXPECT_EQ(exchange.frame(), QByteArray("@00RD0100000255*\r"));
    const struct { int unit; QByteArray frame; } units[] = {
        {9, hostLinkFrame("@09MS")}, {10, hostLinkFrame("@10MS")}, {31, hostLinkFrame("@31MS")},
    };
    for (const auto &u : units) {
        ASSERT_TRUE(exchange.format(u.unit, "MS")) << u.unit;
        EXPECT_EQ(exchange.frame(), u.frame) << u.unit;
    }
    EXPECT_FALSE(exchange.format(32, "MS"));
    EXPECT_FALSE(exchange.format(-1, "MS"));
    // A frame takes "@", the unit, the text, the FCS and the terminator.
    const int longestText = HostLinkExchange::frameCapacity - HostLinkExchange::frameSize(0);
    EXPECT_TRUE(exchange.format(0, QByteArray(longestText, 'A')));
    EXPECT_EQ(exchange.frame().size(), HostLinkExchange::frameCapacity);
    EXPECT_FALSE(exchange.format(0, QByteArray(longestText + 1, 'A')));
    EXPECT_TRUE(exchange.frame().isEmpty());
}

TEST(HostLinkExchange, AnswersAreTakenWholeOrAsTheShortRefusalTheyAre)
{
    const struct { const char *name; QByteArray answer; int received; bool terminated; bool fcs; } cases[] = {
        {"whole", hostLinkFrame("@00RD000102ABCD"), 19, true, true},
        {"refused", hostLinkFrame("@00RD13"), 11, true, true},
        {"cut", hostLinkFrame("@00RD000102ABCD").left(15), 15, false, false},
        {"too long", hostLinkFrame("@00RD000102ABCD0000"), 19, false, false},
        {"wrong FCS", QByteArray("@00RD000102ABCD00*\r"), 19, true, false},
        {"none", QByteArray(), 0, false, false},
    };
    for (const auto &c : cases) {
        ScriptedChannel line;
        line.setResponder([&](const QByteArray &) { return c.answer; });
        HostLinkExchange exchange;
        ASSERT_TRUE(exchange.format(0, "RD01000002"));
        ASSERT_TRUE(exchange.send(&line)) << c.name;
        EXPECT_EQ(exchange.receive(&line, 19).bytes.size(), c.received) << c.name;
        EXPECT_EQ(exchange.answer(), c.answer.left(c.received)) << c.name;
        EXPECT_EQ(exchange.answerIsTerminated(), c.terminated) << c.name;
        EXPECT_EQ(exchange.answerFcsMatches(), c.fcs) << c.name;
        // The driver clears the line for the request, before the frame is sent.
        EXPECT_EQ(line.flushes, 0) << c.name;
    }
}

TEST(HostLinkExchange, AnAnswerNamesTheFramesUnitAndHeader)
{
    ScriptedChannel line;
    QByteArray answer;
    line.setResponder([&](const QByteArray &) { return answer; });
    HostLinkExchange exchange;
    ASSERT_TRUE(exchange.format(10, "RD01000001"));
    const struct { QByteArray answer; bool matches; } cases[] = {
        {hostLinkFrame("@10RD000102"), true}, {hostLinkFrame("@11RD000102"), false},
        {hostLinkFrame("@0ARD000102"), false},
        {hostLinkFrame("@0ARH000102"), false}, {hostLinkFrame("@0a"), false},
    };
    for (const auto &c : cases) {
        answer = c.answer;
        exchange.send(&line);
        exchange.receive(&line, 15);
        EXPECT_EQ(exchange.answerMatchesUnitAndHeader("RD"), c.matches) << c.answer.constData();
    }
}

TEST(HostLinkExchange, AnotherUnitsAnswerBeforeTheAnswerIsPassedOver)
{
    const QByteArray own = hostLinkFrame("@00RD000102ABCD");
    const QByteArray neighbours = hostLinkFrame("@01RD00FFFFFFFF");
    const struct { const char *name; QByteArray line; QByteArray answer; } cases[] = {
        {"a neighbour's answer first", neighbours + own, own},
        {"a neighbour's refusal first", hostLinkFrame("@01RD13") + own, own},
        {"stray bytes first", "\x00\xFF" + own, own},
        // Nothing else came: the other unit's answer is the one checked.
        {"a neighbour's answer alone", neighbours, neighbours},
    };
    for (const auto &c : cases) {
        ScriptedChannel line;
        line.setResponder([&](const QByteArray &) { return c.line; });
        HostLinkExchange exchange;
        ASSERT_TRUE(exchange.format(0, "RD01000002"));
        exchange.send(&line);
        EXPECT_EQ(exchange.receive(&line, 19).bytes.size(), c.answer.size()) << c.name;
        EXPECT_EQ(exchange.answer(), c.answer) << c.name;
    }
}

TEST(HostLinkExchange, NoAnswerIsReceivedPastItsBuffer)
{
    ScriptedChannel line;
    QByteArray flood = "@00" + QByteArray(4000, '0');
    line.setResponder([&flood](const QByteArray &) { return flood; });
    HostLinkExchange exchange;
    ASSERT_TRUE(exchange.format(0, "MS"));
    exchange.send(&line);
    EXPECT_EQ(exchange.receive(&line, 5000).bytes.size(), HostLinkExchange::answerCapacity);
    // Bytes that begin no answer are not held past the buffer either.
    flood = QByteArray(4000, '0');
    exchange.send(&line);
    EXPECT_LE(exchange.receive(&line, 5000).bytes.size(), HostLinkExchange::answerCapacity);
}

} // namespace
