/*
 * Talks to a scripted controller over a serial line through two kinds of unit, one addressed by
 * station number and one without. An exchange here is a list of steps, because commands are served
 * inside a connection: an opening line, the commands, then a release. UnitLine sets memory on the
 * control port, sends the steps on the line, compares each reply or silence and reads the memory
 * back. The tables run on a single line each, so both memory and an open connection carry over
 * from one row to the next. The fault tables end the file; after each fault an ordinary connection
 * must work again.
 */
#include "serialdevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

// The KV controller behind a serial unit: the KV-L20V's connection with a
// station, the KV-1000's without, the replies inside it and the faults a
// driver test orders on the line.

namespace {

// Elements as the control port counts them, from 0. For bit areas that is 16 per channel plus the
// bit, so R00114 is 16 + 14 = 30.
struct Memory { const char *area; int start; QList<int> values; };

// One line to the unit and what must come back (empty: nothing).
struct Step { QByteArray request; QByteArray reply; };

// The memory is set before the first step and checked after the last one, not between steps. An
// exchange that has to look in between must be split in two.
struct Exchange
{
    QList<Memory> before;  // set through the control port first
    QList<Step> steps;
    QList<Memory> after;   // then expected there
};

// How long a line must stay quiet to count as unanswered.
constexpr int silenceMs = 300;

// Holds the serial device for one test and drives it step by step. The control port stays
// reachable through device(), for faults and for setting memory outside an exchange.
class UnitLine
{
public:
    explicit UnitLine(const QStringList &arguments)
        : m_line(QStringLiteral("keyence/kvdevice.py"), arguments)
    {
    }

    bool start() { return m_line.start(); }
    QString lastError() const { return m_line.lastError(); }
    ScriptedDevice &device() { return m_line.device(); }

    void expect(const Step &step, const char *context)
    {
        ASSERT_TRUE(m_line.send(step.request)) << context;
        // An empty expected reply stands for silence, so the line is listened to for silenceMs.
        // Otherwise as many bytes are asked for as the reply should have, which lets a cut reply
        // without line end be checked the same way.
        if (step.reply.isEmpty())
            EXPECT_EQ(m_line.drain(silenceMs), QByteArray()) << context << ": " << step.request.constData();
        else
            EXPECT_EQ(m_line.receive(step.reply.size()), step.reply) << context << ": " << step.request.constData();
    }

    // The steps run even if an earlier one failed, because an ASSERT in expect() returns only from
    // there. `context` is what tells the rows apart in a failure message.
    void run(const Exchange &e, const char *context = "")
    {
        for (const Memory &m : e.before)
            ASSERT_TRUE(device().set(QString::fromLatin1(m.area), m.start, m.values)) << m.area;
        for (const Step &step : e.steps)
            expect(step, context);
        for (const Memory &m : e.after)
            EXPECT_EQ(device().get(QString::fromLatin1(m.area), m.start, m.values.size()), m.values)
                << context << " at " << m.area << m.start;
    }

private:
    SerialDevice m_line;
};

// Station 1 of a KV-L20V.
const Step station1{"CR 01\r\n", "CC 01\r\n"};
// Both kinds of unit use the same release, while the opening differs.
const Step release{"CQ\r\n", "CF\r\n"};
// A KV-1000's port.
const Step port{"CR\r\n", "CC\r\n"};

QList<Step> connection(const Step &opening, const QList<Step> &inside)
{
    // Puts the opening first, so that index 1 of the result is the first command. The table tests
    // use that for their messages.
    return QList<Step>{opening} + inside + QList<Step>{release};
}

// The exchanges of a KV-L20V master, each in its own connection.
const QList<Exchange> l20vExchanges = {
    {{{"DM", 100, {0x4321, 0xABCD}}}, connection(station1, {{"RDS DM00100.H 2\r\n", "4321 ABCD\r\n"}}), {}},
    {{{"DM", 100, {0x1234}}}, connection(station1, {{"WRS DM00100.H 1 0034\r\n", "OK\r\n"}}), {{"DM", 100, {0x0034}}}},
    {{}, connection(station1, {{"WRS DM00100.H 2 4321 ABCD\r\n", "OK\r\n"}}), {{"DM", 100, {0x4321, 0xABCD}}}},
    {{{"TC", 3, {1000}}}, connection(station1, {{"RDS TC3 1\r\n", "0000001000\r\n"}}), {}},
    {{}, connection(station1, {{"WRS TC3 1 0000001000\r\n", "OK\r\n"}}), {{"TC", 3, {1000}}}},
    {{{"CTC", 2, {1}}, {"CTH", 1, {7}}, {"PCTC", 2, {500}}},
     connection(station1, {{"RDS CTC2 1\r\n", "1,0000000007,0000000500\r\n"}}), {}},
    {{}, connection(station1, {{"WRS CTC1 1 0000000500\r\n", "OK\r\n"}}), {{"PCTC", 1, {500}}}},
    {{{"T", 5, {1, 0}}, {"TC", 5, {5, 0}}, {"TS", 5, {10, 10}}},
     connection(station1, {{"RDS T5 2\r\n", "1,0000000005,0000000010 0,0000000000,0000000010\r\n"}}), {}},
    {{{"R", 16, {1, 0, 1}}}, connection(station1, {{"RDS R100 3\r\n", "1 0 1\r\n"}}), {}},
    {{{"R", 16, {0, 1, 0}}}, connection(station1, {{"WRS R100 3 1 0 1\r\n", "OK\r\n"}}), {{"R", 16, {1, 0, 1}}}},
    {{{"T", 5, {0}}}, connection(station1, {{"ST T0005\r\n", "OK\r\n"}}), {{"T", 5, {1}}}},
    {{}, connection(station1, {{"RS T0005\r\n", "OK\r\n"}}), {{"T", 5, {0}}}},
    {{{"C", 12, {0}}}, connection(station1, {{"ST C0012\r\n", "OK\r\n"}}), {{"C", 12, {1}}}},
    {{{"CTC", 1, {1}}}, connection(station1, {{"RS CTC1\r\n", "OK\r\n"}}), {{"CTC", 1, {0}}}},
    // Word access to the bit devices through their channels, as the
    // KV-L20V master prints them.
    {{{"R", 12 * 16, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}},
     connection(station1, {{"RDS R01200.H 1\r\n", "8001\r\n"}}), {}},
    {{}, connection(station1, {{"WRS B01F0.H 1 0003\r\n", "OK\r\n"}}), {{"B", 0x1F0, {1, 1, 0}}}},
    {{{"CR", 5 * 16 + 2, {1}}}, connection(station1, {{"RDS CR0500.H 1\r\n", "0004\r\n"}}), {}},
    {{{"W", 0x1A, {0xBEEF}}}, connection(station1, {{"RDS W001A.H 1\r\n", "BEEF\r\n"}}), {}},
    {{{"Z", 3, {0x12345678}}}, connection(station1, {{"RDS Z03.H 1\r\n", "5678\r\n"}}), {}},
    {{{"TM", 5, {9}}, {"CM", 5, {10}}}, connection(station1, {{"RDS TM005.H 1\r\n", "0009\r\n"}}), {}},
    {{}, connection(station1, {{"RDS CM0005.H 1\r\n", "000A\r\n"}}), {}},
    {{{"AT", 3, {255}}}, connection(station1, {{"RDS AT3 1\r\n", "0000000255\r\n"}}), {}},
    {{}, connection(station1, {{"RDS XX0 1\r\n", "E0\r\n"}}), {}},
};

// Each row opens and releases its own connection. Bit devices read as words start at the lowest
// bit: element 5 x 16 + 2 of CR makes CR0500 read 0004, and writing 0003 to B01F0 sets its first
// two bits. The CM0005 row reads the 10 that the row before it stored.
TEST(KvL20vUnit, AnswersItsMastersExchangesInsideItsConnection)
{
    UnitLine line{{"--unit", "kv-l20v", "--station", "1"}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // value(1) returns a temporary Step, and the text pointer lives as long as that does: until
    // the call to run() is over. It must not be kept beyond it.
    for (const Exchange &e : l20vExchanges)
        line.run(e, e.steps.value(1).request.constData());
}

// The calls below build on each other, because the unit remembers whether a connection is open.
// Moving one of them changes what the next one finds.
TEST(KvL20vUnit, AnswersOnlyInsideAConnectionForItsOwnStation)
{
    UnitLine line{{"--unit", "kv-l20v", "--station", "7"}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    ASSERT_TRUE(line.device().set(QStringLiteral("DM"), 0, {0x0102}));
    const Step read{"RDS DM0.H 1\r\n", "0102\r\n"};
    const Step unanswered{"RDS DM0.H 1\r\n", {}};
    // Outside a connection a command gets silence, not an error code, and so does a release.
    line.run({{}, {unanswered, {"CQ\r\n", {}}}, {}}, "before any connection");
    line.run({{}, {{"CR 01\r\n", {}}, unanswered}, {}}, "another station");
    // A request without a station and one with a single digit are both ignored, though 7 is this
    // unit's number. It has to be written "07".
    line.run({{}, {{"CR\r\n", {}}, {"CR 7\r\n", {}}, unanswered}, {}}, "no station or not two digits");
    const Step station7{"CR 07\r\n", "CC 07\r\n"};
    // A second opening inside an open connection is answered like the first. The connection is
    // left open on purpose: the next call needs it to show that a request for station 08 ends it.
    line.run({{}, {station7, read, station7, read}, {}}, "a connection opened afresh");
    line.run({{}, {{"CR 08\r\n", {}}, unanswered}, {}}, "another station ends the connection");
    // The opening is accepted in lower case as well, and its reply comes in capitals.
    line.run({{}, {{"cr 07\r\n", station7.reply}, read, release, unanswered}, {}}, "released");
    // Relies on the release just before. The memory check matters because silence alone would not
    // show whether the write was carried out.
    line.run({{{"DM", 0, {5}}}, {{"WR DM0 9\r\n", {}}}, {{"DM", 0, {5}}}}, "a command outside is not served");
}

// WSS writes presets: to TS for a timer, to CS for a counter and to PCTC for CTC2. DM and CTH have
// none and answer E0. A number without letters means R, so "RDS 00100 3" reads elements 16 to 18.
// Several rows rely on earlier ones: the CTC2 read expects the preset 500 written two rows before,
// and the refused WSS to DM00100 expects the 1000 still there.
const QList<Exchange> kv1000Exchanges = {
    {{{"DM", 100, {1000, 2}}}, connection(port, {{"RDS DM00100 2\r\n", "01000 00002\r\n"}}), {}},
    {{}, connection(port, {{"WRS DM00100 2 01000 00002\r\n", "OK\r\n"}}), {{"DM", 100, {1000, 2}}}},
    {{{"T", 5, {1}}, {"TC", 5, {3}}, {"TS", 5, {1000}}},
     connection(port, {{"RDS T0005 1\r\n", "1,0000000003,0000001000\r\n"}}), {}},
    {{}, connection(port, {{"WSS T0005 1 0000001000\r\n", "OK\r\n"}}), {{"TS", 5, {1000}}}},
    {{}, connection(port, {{"WSS C0012 1 0000000042\r\n", "OK\r\n"}}), {{"CS", 12, {42}}}},
    {{}, connection(port, {{"WSS CTC2 1 0000000500\r\n", "OK\r\n"}}), {{"PCTC", 2, {500}}}},
    {{{"CTC", 2, {0}}, {"CTH", 1, {0}}}, connection(port, {{"RDS CTC2 1\r\n", "0,0000000000,0000000500\r\n"}}), {}},
    {{}, connection(port, {{"WRS TC5 1 0000001000\r\n", "OK\r\n"}}), {{"TC", 5, {1000}}}},
    {{{"R", 16, {1, 0, 1}}}, connection(port, {{"RDS 00100 3\r\n", "1 0 1\r\n"}}), {}},
    {{}, connection(port, {{"RDS 00100 1\r\n", "1\r\n"}}), {}},
    // A bit write of three bits to R00114: each in a connection of its own,
    // the third one in the next channel.
    {{{"R", 30, {0, 0, 0}}},
     connection(port, {{"ST 00114\r\n", "OK\r\n"}}) + connection(port, {{"ST 00115\r\n", "OK\r\n"}})
         + connection(port, {{"ST 00200\r\n", "OK\r\n"}}),
     {{"R", 30, {1, 1, 1}}}},
    {{}, connection(port, {{"ST CR0105\r\n", "OK\r\n"}}), {{"CR", 16 + 5, {1}}}},
    {{}, connection(port, {{"ST LR00105\r\n", "OK\r\n"}}), {{"LR", 16 + 5, {1}}}},
    {{}, connection(port, {{"RS MR00105\r\n", "OK\r\n"}}), {{"MR", 16 + 5, {0}}}},
    {{}, connection(port, {{"ST C0012\r\n", "OK\r\n"}}), {{"C", 12, {1}}}},
    {{}, connection(port, {{"ST CTC1\r\n", "OK\r\n"}}), {{"CTC", 1, {1}}}},
    {{{"AT", 3, {77}}}, connection(port, {{"RDS AT3 1\r\n", "0000000077\r\n"}}), {}},
    {{}, connection(port, {{"WSS DM00100 1 0000000001\r\n", "E0\r\n"}}), {{"DM", 100, {1000}}}},
    {{}, connection(port, {{"WSS CTH0 1 0000000001\r\n", "E0\r\n"}}), {}},
};

TEST(Kv1000Unit, AnswersItsMastersExchangesInsideItsConnection)
{
    UnitLine line{{"--unit", "kv-1000"}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // As in the table test above, step 1 is the first command after the opening and names the row
    // in messages.
    for (const Exchange &e : kv1000Exchanges)
        line.run(e, e.steps.value(1).request.constData());
}

TEST(Kv1000Unit, TakesTheConnectionRequestWithoutAStation)
{
    UnitLine line{{"--unit", "kv-1000"}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Here an opening with a station number is refused with E1, where the other unit stays silent
    // on a station it does not serve. The read after it shows that the refused request opened
    // nothing.
    line.run({{}, {{"RDS DM0 1\r\n", {}}, {"CR 01\r\n", "E1\r\n"}, {"RDS DM0 1\r\n", {}}}, {}}, "not connected");
    line.run({{}, connection(port, {{"RDS DM0 1\r\n", "00000\r\n"}}), {}}, "connected");
}

// `fault` holds the mode together with its parameters, and `after` is checked once the faulted
// steps are over.
struct FaultCase
{
    const char *name;
    QJsonObject fault;
    QList<Step> steps;
    QList<Memory> after;
};

// Each fault hits one line; the next connection is served as usual.
void runFaults(UnitLine &line, const QList<FaultCase> &cases, const QList<Step> &served)
{
    // Written before the faulted steps and again before the ordinary ones. Without the second
    // time, a write carried out under a fault would spoil the read that follows: 0009 would stand
    // where 0102 is expected.
    const QList<Memory> values = {{"DM", 100, {0x0102, 0x0304}}};
    for (const FaultCase &c : cases) {
        QJsonObject parameters = c.fault;
        // take() removes the mode from the copy, so what is left can be passed on as the fault's
        // parameters.
        const QString mode = parameters.take(QStringLiteral("mode")).toString();
        ASSERT_TRUE(line.device().fault(mode, 1, parameters)) << c.name;
        line.run({values, c.steps, c.after}, c.name);
        // The served steps begin with an opening of their own, so it does not matter whether the
        // fault left the connection open or closed.
        line.run({values, served, {}}, (std::string("after ") + c.name).c_str());
    }
}

TEST(KvL20vUnit, AFaultHitsTheLineItIsAimedAt)
{
    UnitLine line{{"--unit", "kv-l20v", "--station", "1"}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    const Step read{"RDS DM00100.H 2\r\n", "0102 0304\r\n"};
    const Step write{"WRS DM00100.H 1 0009\r\n", "OK\r\n"};
    // Without "on" the fault passes over the opening and hits the command. "CR" and "CQ" aim it at
    // the opening or the release, and "any" takes the first line that comes. A silenced release
    // still closes the connection, while one refused with E1 leaves it open. A silenced write is
    // carried out and stores 9, but one answered with E1 stores nothing. A wrong "CC 02" still
    // opens station 1's connection.
    const QList<FaultCase> cases = {
        {"E1", {{"mode", "error"}}, connection(station1, {{write.request, "E1\r\n"}}), {{"DM", 100, {0x0102}}}},
        {"E12", {{"mode", "error"}, {"code", "E12"}}, connection(station1, {{read.request, "E12\r\n"}}), {}},
        {"E1 to CR", {{"mode", "error"}, {"on", "CR"}}, {{"CR 01\r\n", "E1\r\n"}, {read.request, {}}}, {}},
        {"no CC", {{"mode", "silence"}, {"on", "CR"}}, {{"CR 01\r\n", {}}}, {}},
        {"CC of another station", {{"mode", "malformed"}, {"text", "CC 02"}, {"on", "CR"}},
         {{"CR 01\r\n", "CC 02\r\n"}, read, release}, {}},
        {"no CF", {{"mode", "silence"}, {"on", "CQ"}}, {station1, read, {"CQ\r\n", {}}, {read.request, {}}}, {}},
        {"E1 to CQ", {{"mode", "error"}, {"on", "CQ"}}, {station1, read, {"CQ\r\n", "E1\r\n"}, read, release}, {}},
        {"cut reply", {{"mode", "cut"}, {"keep", 5}}, connection(station1, {{read.request, "0102 "}}), {}},
        {"silence", {{"mode", "silence"}}, {station1, {write.request, {}}}, {{"DM", 100, {0x0009}}}},
        {"silence on any line", {{"mode", "silence"}, {"on", "any"}}, {{"CR 01\r\n", {}}}, {}},
        {"short read", {{"mode", "short"}}, connection(station1, {{read.request, "0102\r\n"}}), {}},
    };
    runFaults(line, cases, connection(station1, {read}));
}

TEST(Kv1000Unit, AFaultHitsTheLineItIsAimedAt)
{
    UnitLine line{{"--unit", "kv-1000"}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // The same two words as in `values`, here in decimal: 0x0102 is 258 and 0x0304 is 772.
    const Step read{"RDS DM00100 2\r\n", "00258 00772\r\n"};
    // Two rows lose just the final LF: the "replace" row, whose opening reply ends at CR, and the
    // cut one, where 12 characters are the two values, the space and the CR. In both the
    // connection goes on working. After a silenced read the release is still answered, so the
    // connection had stayed open.
    const QList<FaultCase> cases = {
        {"E1", {{"mode", "error"}}, connection(port, {{read.request, "E1\r\n"}}), {}},
        {"E12", {{"mode", "error"}, {"code", "E12"}}, connection(port, {{"ST 00100\r\n", "E12\r\n"}}),
         {{"R", 16, {0}}}},
        {"no CC", {{"mode", "replace"}, {"hex", "43430d"}, {"on", "CR"}}, {{"CR\r\n", "CC\r"}, read, release}, {}},
        {"no CF", {{"mode", "silence"}, {"on", "CQ"}}, {port, read, {"CQ\r\n", {}}}, {}},
        {"cut reply", {{"mode", "cut"}, {"keep", 12}}, connection(port, {{read.request, "00258 00772\r"}}), {}},
        {"silence", {{"mode", "silence"}}, {port, {read.request, {}}, release}, {}},
    };
    runFaults(line, cases, connection(port, {read}));
}

} // namespace
