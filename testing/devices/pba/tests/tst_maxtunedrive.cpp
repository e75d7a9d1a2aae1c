// The scripted MaxTune drive over a pty: the set-up of a first read, every
// kind of variable read and written with the values checked on the control
// port, station selection and the faults a driver must live through.

#include "bytesum.h"
#include "serialdevice.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ends in a bare LF, unlike the lines with their CR LF, and has no checksum field even in checksum
// mode.
const QByteArray prompt("-->\n");
// For asks that expect no prompt. Such an ask ends only when the line goes quiet, so the default
// would cost five seconds a time.
const int quietMs = 400;

// A line of checksum mode: the text, its field, CR LF.
QByteArray line(const QByteArray &text)
{
    // The sum covers the text alone: for `\5` it is 0x5C + 0x35 = 0x91, which gives `\5<91>` and
    // CR LF.
    return text + '<' + byteSumDigits(text) + ">\r\n";
}

// The drive's answer in checksum mode: the echo of `request`, the value
// lines, the prompt.
QByteArray answer(const QByteArray &request, const QList<QByteArray> &values = {})
{
    // The echo repeats the request as it was sent, so `request` must be a whole line with its CR
    // LF and any field. The values do get a field here, which is why answers outside checksum mode
    // are written out in the tests.
    QByteArray reply = request;
    for (const QByteArray &value : values)
        reply += line(value);
    return reply + prompt;
}

// m_line is empty until start() has run, and serial() and device() dereference it, so a test
// begins with start() or startSelected(). The line side speaks to the drive as a driver would, and
// values() and preset() go round it by the control port.
class MaxTuneDrive : public ::testing::Test
{
protected:
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void start(const QStringList &arguments = {"--station", "5"})
    {
        m_line = std::make_unique<SerialDevice>(QStringLiteral("pba/maxtunedrive.py"), arguments);
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
    }
    // Starts a drive of station 5 with checksum mode on and selects it.
    void startSelected()
    {
        ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--checksum"}));
        ASSERT_EQ(ask(line("\\5")), answer(line("\\5")));
        ASSERT_TRUE(device().clearLog());
    }
    SerialDevice &serial() { return *m_line; }
    ScriptedDevice &device() { return m_line->device(); }

    // A request and what comes back until the prompt, or until the line
    // stays quiet for `quiet` ms.
    QByteArray ask(const QByteArray &request, int quiet = 5000)
    {
        // A request that could not be sent gives an empty answer, the same as silence.
        return serial().send(request) ? receiveUntilPrompt(quiet) : QByteArray();
    }
    // Takes a byte at a time, so `quiet` limits the gap between two bytes and not the whole
    // answer. A long flood is therefore read to its end as long as it keeps coming.
    QByteArray receiveUntilPrompt(int quiet = 5000)
    {
        QByteArray received;
        while (!received.endsWith(prompt)) {
            const QByteArray more = serial().receive(1, quiet);
            // Returns what has come so far, which lets a test compare an answer that lacks its
            // prompt.
            if (more.isEmpty())
                break;
            received += more;
        }
        return received;
    }

    // Works whatever station is selected and whichever mode the drive is in, as nothing passes
    // over the serial line.
    QJsonArray values(const QString &name)
    {
        return device()
            .control({{"op", "get"}, {"area", name}, {"start", 0}, {"count", elements(name)}})
            .value(QStringLiteral("values"))
            .toArray();
    }
    bool preset(const QString &name, const QJsonArray &values)
    {
        return device()
            .control({{"op", "set"}, {"area", name}, {"start", 0}, {"values", values}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    static int elements(const QString &name)
    {
        // Variables with more than one element. A name missing here counts as a single value, and
        // values() would then compare just the first element of a vector.
        const QHash<QString, int> vectors = {{"VR", 10}, {"VH", 12}, {"VD", 8}, {"SINPARAM", 8}, {"HALLSINV", 3},
                                             {"HALLS", 3}};
        return vectors.value(name, 1);
    }
    // The lines the drive received, as text, once there are at least
    // `atLeast` (see ScriptedDevice::requestsOnceHeard).
    QStringList requests(int atLeast = 0)
    {
        QStringList lines;
        // The log holds hex. Latin-1 gives one character to each byte, so CR, LF and the field can
        // be compared exactly.
        for (const QString &hex : device().requestsOnceHeard(atLeast))
            lines << QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()));
        return lines;
    }

private:
    std::unique_ptr<SerialDevice> m_line;
};

// A double holds 4294967295 exactly, so the largest 32-bit value compares without rounding.
QJsonArray numbers(std::initializer_list<double> list)
{
    QJsonArray array;
    for (double value : list)
        array.append(value);
    return array;
}

TEST_F(MaxTuneDrive, AFirstReadSwitchesChecksumModeOnAndReads)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(preset("PFB", numbers({1500.25})));
    struct Exchange { QByteArray request; QByteArray reply; };
    // The order matters, as the third line changes the mode for those after it. "CHECKSUM 1"
    // itself still goes and comes without a field, and from `\5<91>` on both sides use one.
    const Exchange exchanges[] = {
        {"\\5\r\n", "\\5\r\n-->\n"},
        {"CHECKSUM\r\n", "CHECKSUM\r\n0\r\n-->\n"},
        {"CHECKSUM 1\r\n", "CHECKSUM 1\r\n-->\n"},
        {"\\5<91>\r\n", "\\5<91>\r\n-->\n"},
        {"PFB<D8>\r\n", answer("PFB<D8>\r\n", {"1500.250"})},
        {"\\5<91>\r\n", "\\5<91>\r\n-->\n"},
        {"PFB<D8>\r\n", answer("PFB<D8>\r\n", {"1500.250"})},
    };
    for (const Exchange &e : exchanges)
        EXPECT_EQ(ask(e.request), e.reply) << e.request.constData();
    EXPECT_EQ(values("CHECKSUM"), numbers({1}));
    EXPECT_EQ(requests(), QStringList({"\\5\r\n", "CHECKSUM\r\n", "CHECKSUM 1\r\n", "\\5<91>\r\n", "PFB<D8>\r\n",
                                       "\\5<91>\r\n", "PFB<D8>\r\n"}));
}

TEST_F(MaxTuneDrive, ADriveAlreadyInChecksumModeAnswersTheQueryWithItsField)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--checksum"}));
    EXPECT_EQ(ask("\\5\r\n"), QByteArray("\\5\r\n-->\n"));
    // Requests without a field are still taken in checksum mode, but the value line has one: "1"
    // is 0x31. That lets a driver tell the mode from the answer to a plain query.
    EXPECT_EQ(ask("CHECKSUM\r\n"), QByteArray("CHECKSUM\r\n1<31>\r\n-->\n"));
    // Puts the drive back to the mode it has after a restart, without starting it again.
    ASSERT_TRUE(preset("CHECKSUM", numbers({0})));
    EXPECT_EQ(ask("CHECKSUM\r\n"), QByteArray("CHECKSUM\r\n0\r\n-->\n")) << "a restarted drive";
}

TEST_F(MaxTuneDrive, OnlyTheAddressedStationAnswers)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "7"}));
    EXPECT_EQ(ask("CHECKSUM\r\n", quietMs), QByteArray()) << "unselected at start";
    EXPECT_EQ(ask("\\5\r\n", quietMs), QByteArray()) << "another station";
    EXPECT_EQ(ask("CHECKSUM\r\n", quietMs), QByteArray());
    EXPECT_EQ(ask("\\7\r\n"), QByteArray("\\7\r\n-->\n"));
    EXPECT_EQ(ask("CHECKSUM\r\n"), QByteArray("CHECKSUM\r\n0\r\n-->\n"));
    // "\70" begins with the characters of "\7", so the drive must compare the whole number and not
    // a prefix.
    EXPECT_EQ(ask("\\70\r\n", quietMs), QByteArray()) << "station 70 unselects 7";
    EXPECT_EQ(ask("CHECKSUM\r\n", quietMs), QByteArray());
    // The last line got no answer to wait for, so the count of 7 is passed on to wait until the
    // log has them all.
    EXPECT_EQ(requests(7).size(), 7) << "every line stands in the log";
}

TEST_F(MaxTuneDrive, EveryKindIsReadAsItsValueLine)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    struct Case { const char *name; QJsonArray preset; QByteArray value; };
    // The kinds differ in their text: 65535 in VR is shown signed as -1, SINPARAM as H and four
    // hex digits, and ACC and FILTHZ2 bring a unit after the number.
    const Case cases[] = {
        {"MENCRES", numbers({4096}), "4096"},
        {"ENCOUTRES", numbers({-2048}), "-2048"},
        {"FEEDBACKTYPE", numbers({3}), "3"},
        {"KCP", numbers({1.5}), "1.500"},
        {"ACC", numbers({1000}), "1000.000 [rpm/s]"},
        {"FILTHZ2", numbers({250}), "250 [Hz]"},
        {"PFB", numbers({-0.125}), "-0.125"},
        {"HALLSINV", numbers({1, 0, 0}), "1 0 0"},
        {"HALLS", numbers({1, 0, 1}), "1 0 1"},
        {"ZERO", numbers({2}), "2"},
        {"VR", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 65535}), "1 2 3 4 5 6 7 8 9 -1"},
        {"VD", numbers({100, 200, 300, 400, 500, 600, 700, 800}), "100 200 300 400 500 600 700 800"},
        {"SINPARAM", numbers({0x1A2B, 3, 0, 0, 0, 0, 0, 0xFFFF}), "H1A2B H0003 H0000 H0000 H0000 H0000 H0000 HFFFF"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(preset(QString::fromLatin1(c.name), c.preset)) << c.name;
        EXPECT_EQ(ask(line(c.name)), answer(line(c.name), {c.value})) << c.name;
    }
    // The sum is taken over the letters as sent: 0x6B + 0x63 + 0x70 = 0x13E, of which the low byte
    // 3E stays. Upper-case KCP has DE. The echo keeps the lower case.
    EXPECT_EQ(ask("kcp<3E>\r\n"), answer("kcp<3E>\r\n", {"1.500"})) << "a name in any case";
}

TEST_F(MaxTuneDrive, EveryKindIsWrittenAndKept)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    struct Case { QByteArray text; const char *name; QJsonArray kept; };
    // A write is answered by echo and prompt without a value line, so the kept value is looked up
    // on the control port. VD keeps 65535 as it is.
    const Case cases[] = {
        {"MENCRES 4294967295", "MENCRES", numbers({4294967295.0})},
        {"ENCOUTRES -5", "ENCOUTRES", numbers({-5})},
        {"FEEDBACKTYPE 255", "FEEDBACKTYPE", numbers({255})},
        {"KCP 1.500", "KCP", numbers({1.5})},
        {"HALLSINV 1 1 0", "HALLSINV", numbers({1, 1, 0})},
        {"ZERO 2", "ZERO", numbers({2})},
        {"VR 1 2 3 7 5 6 7 8 9 10", "VR", numbers({1, 2, 3, 7, 5, 6, 7, 8, 9, 10})},
        {"VD 5 6 65535 0 0 0 0 1", "VD", numbers({5, 6, 65535, 0, 0, 0, 0, 1})},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ask(line(c.text)), answer(line(c.text))) << c.text.constData();
        EXPECT_EQ(values(QString::fromLatin1(c.name)), c.kept) << c.text.constData();
    }
    EXPECT_EQ(ask("KCP 1.500<F2>\r\n"), answer("KCP 1.500<F2>\r\n"));
    // EN takes no argument. Its value goes up by one with every run, which shows that the second
    // EN was carried out too and not just echoed.
    for (int times = 1; times <= 2; ++times) {
        EXPECT_EQ(ask("EN<93>\r\n"), answer("EN<93>\r\n"));
        EXPECT_EQ(values("EN"), numbers({double(times)})) << "the command was carried out";
    }
}

TEST_F(MaxTuneDrive, RefusedLinesAnswerTheirErrorAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    ASSERT_TRUE(preset("PFB", numbers({2})));
    struct Case { QByteArray request; const char *error; };
    // The echo comes back even for a refused line, a wrong field included: PFB has the sum D8, and
    // `PFB<D9>` is repeated as sent before ERR 2. The ERR line has a field like any value.
    const Case cases[] = {
        {line("NOSUCH"), "ERR 1"},       {"PFB<D9>\r\n", "ERR 2"},   {line("FEEDBACKTYPE 256"), "ERR 3"},
        {line("PFB 1.000"), "ERR 4"},    {line("VR 1 2"), "ERR 5"},  {line("EN 1"), "ERR 5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ask(c.request), answer(c.request, {c.error})) << c.request.constData();
    EXPECT_EQ(values("PFB"), numbers({2}));
    EXPECT_EQ(values("FEEDBACKTYPE"), numbers({0}));
    EXPECT_EQ(values("EN"), numbers({0}));
}

TEST_F(MaxTuneDrive, AnErrorFaultAnswersEveryAskOfItsName)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    // With a name, only lines of that name use up the count of 4. The station frames between them
    // pass, as a driver may select the station before each ask.
    ASSERT_TRUE(device().fault(QStringLiteral("error"), 4, {{"name", "KCP"}}));
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(ask(line("\\5")), answer(line("\\5"))) << "the station frame passes";
        EXPECT_EQ(ask(line("KCP")), answer(line("KCP"), {"ERR 3"}));
    }
    EXPECT_EQ(ask(line("KCP")), answer(line("KCP"), {"0.000"}));
    ASSERT_TRUE(device().fault(QStringLiteral("error"), 1, {{"number", 12}}));
    EXPECT_EQ(ask(line("KCP")), answer(line("KCP"), {"ERR 12"}));
}

TEST_F(MaxTuneDrive, SilenceBeforeAndAfterTheSetUp)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The leading backslash makes this the station frame. The first two selections are lost and
    // the third gets through.
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 2, {{"name", "\\5"}}));
    EXPECT_EQ(ask("\\5\r\n", quietMs), QByteArray());
    EXPECT_EQ(ask("\\5\r\n", quietMs), QByteArray());
    EXPECT_EQ(ask("\\5\r\n"), QByteArray("\\5\r\n-->\n"));
    EXPECT_EQ(ask("CHECKSUM 1\r\n"), QByteArray("CHECKSUM 1\r\n-->\n"));

    // Without a name the silence takes the next three lines, whatever they are. The station chosen
    // earlier stays selected, so PFB can be answered at the end although the last `\5` got no
    // answer.
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 3));
    EXPECT_EQ(ask(line("\\5"), quietMs), QByteArray());
    EXPECT_EQ(ask(line("PFB"), quietMs), QByteArray());
    EXPECT_EQ(ask(line("PFB"), quietMs), QByteArray());
    EXPECT_EQ(ask(line("PFB")), answer(line("PFB"), {"0.000"})) << "the drive comes back";
}

TEST_F(MaxTuneDrive, AnEchoWithoutValue)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    ASSERT_TRUE(preset("KCP", numbers({1.5})));
    // One ask gets only its echo and the prompt. The next has its value again.
    ASSERT_TRUE(device().fault(QStringLiteral("no_value")));
    EXPECT_EQ(ask("KCP<DE>\r\n"), QByteArray("KCP<DE>\r\n-->\n"));
    EXPECT_EQ(ask("KCP<DE>\r\n"), answer("KCP<DE>\r\n", {"1.500"}));
}

TEST_F(MaxTuneDrive, APromptSplitAcrossTwoWritesWithAPause)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    // Counted from the end, -2 splits the answer before ">\n", so the first write ends in "--".
    ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, {{"at", -2}, {"pause_ms", 300}}));
    // Timed from the request: the first part is seen here however late
    // this test runs, so a clock started on it could start well into the
    // pause.
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(serial().send(line("KCP")));
    const QByteArray whole = answer(line("KCP"), {"0.000"});
    QByteArray first;
    while (first.size() < whole.size() - 2) {
        const QByteArray more = serial().receive(1);
        ASSERT_FALSE(more.isEmpty());
        first += more;
    }
    EXPECT_EQ(first, whole.left(whole.size() - 2)) << "the answer up to \"--\"";
    // 100 ms is well inside the pause of 300, so a byte seen here would mean that the answer was
    // not held back.
    EXPECT_EQ(serial().receive(1, 100), QByteArray()) << "the pause comes after the answer";
    EXPECT_EQ(serial().receive(2), QByteArray(">\n"));
    // The limit is below the 300 ms of the pause to leave room for coarse timing.
    EXPECT_GE(asked.elapsed(), 200) << "the rest of the prompt after the pause";
}

TEST_F(MaxTuneDrive, FloodedAndCutAnswers)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    ASSERT_TRUE(device().fault(QStringLiteral("flood")));
    const QByteArray flood = ask(line("VR"));
    EXPECT_GE(flood.size(), 1100);
    // A reader that gives up after 1024 bytes must not find a prompt by then. The proper value
    // line still follows at the end of the flood.
    EXPECT_FALSE(flood.left(1024).contains(prompt)) << "no prompt within 1024 bytes";
    EXPECT_TRUE(flood.endsWith(line("0 0 0 0 0 0 0 0 0 0") + prompt));
    ASSERT_TRUE(device().fault(QStringLiteral("no_prompt")));
    // No prompt ends this ask, so it returns once the line has been quiet for quietMs.
    EXPECT_EQ(ask(line("VR"), quietMs), line("VR") + line("0 0 0 0 0 0 0 0 0 0"));
}

TEST_F(MaxTuneDrive, DamagedChecksumFields)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    ASSERT_TRUE(preset("KCP", numbers({1.5})));
    ASSERT_TRUE(device().fault(QStringLiteral("bad_sum")));
    // The right sum of "1.500" is F4, so the fault sends one more. The echo keeps its correct DE.
    EXPECT_EQ(ask("KCP<DE>\r\n"), QByteArray("KCP<DE>\r\n1.500<F5>\r\n-->\n"));
    ASSERT_TRUE(device().fault(QStringLiteral("lower_hex")));
    EXPECT_EQ(ask("KCP<DE>\r\n"), QByteArray("KCP<de>\r\n1.500<f4>\r\n-->\n"));
    // The text loses its decimal point but has a fitting field, so the checksum alone cannot show
    // the damage.
    ASSERT_TRUE(device().fault(QStringLiteral("value"), 1, {{"text", "1500"}}));
    EXPECT_EQ(ask("KCP<DE>\r\n"), answer("KCP<DE>\r\n", {"1500"}));
}

TEST_F(MaxTuneDrive, AUnitIsSetOnTheControlPort)
{
    ASSERT_NO_FATAL_FAILURE(startSelected());
    // From then on the unit follows the value in brackets. VR, a vector, refuses one.
    ASSERT_TRUE(device().control({{"op", "unit"}, {"area", "KCP"}, {"unit", "A/V"}}).value("ok").toBool());
    EXPECT_EQ(ask(line("KCP")), answer(line("KCP"), {"0.000 [A/V]"}));
    EXPECT_FALSE(device().control({{"op", "unit"}, {"area", "VR"}, {"unit", "x"}}).value("ok").toBool());
}

} // namespace
