// The scripted OPTEX sensors pinned by their frames: requests in, the exact
// replies out, and the sensors' settings checked on the control port.

#include "onaserialline.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Common ground of both sensor models: one device program serves them, and the derived fixtures
// choose the model by the option they start it with. Each setting is an area of its own with its
// value at index 0.
class OptexSensor : public OnASerialLine
{
protected:
    OptexSensor()
        : OnASerialLine(QStringLiteral("optex/optexsensor.py"))
    {
    }
    // An empty result from the control port becomes -1, which none of the expected settings
    // equals, so a failed read cannot pass for a 0.
    int setting(const char *area) { return device().get(QString::fromLatin1(area), 0, 1).value(0, -1); }
    bool set(const char *area, int value) { return device().set(QString::fromLatin1(area), 0, {value}); }
};

// -- CD33 -------------------------------------------------------------------

QByteArray frame(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

const QByteArray accepted = frame(">");
const QByteArray refused = frame("?");

// Starts a new device for every test, so settings and faults do not carry over between tests.
class OptexCd33 : public OptexSensor
{
protected:
    // The ASSERT inside start() returns from that helper only; the wrapper turns its failure into
    // one of SetUp(), and googletest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({"--model", "cd33"})); }

    QByteArray ask(const QByteArray &text) { return askRaw(frame(text)); }

    // A reply ends with ETX, or after 32 bytes, or when the line stays quiet.
    QByteArray askRaw(const QByteArray &bytes, int quiet = 5000)
    {
        if (!line().send(bytes))
            return {};
        QByteArray received;
        // Replies differ in length, so bytes are taken one at a time until the end shows. The
        // limit of 32 ends the loop for a reply that has no ETX.
        while (!received.endsWith('\x03') && received.size() < 32) {
            // `quiet` applies to each byte anew, not to the whole reply. Tests that expect silence
            // pass a short one to avoid waiting five seconds.
            const QByteArray more = line().receive(1, quiet);
            if (more.isEmpty())
                break;
            received += more;
        }
        return received;
    }
};

TEST_F(OptexCd33, QueriesAnswerTheTextOfEachValue)
{
    struct Case { const char *name; int value; const char *reply; };
    const Case cases[] = {
        {"MODE", 0, "HIGHEST"}, {"MODE", 1, "FIRST"}, {"MODE", 2, "LAST"}, {"MODE", 3, "GLASS"},
        {"SAMPLE_RATE", 0, "500US"}, {"SAMPLE_RATE", 1, "1000US"}, {"SAMPLE_RATE", 2, "1500US"},
        {"SAMPLE_RATE", 3, "2000US"}, {"AVG", 0, "FAST"}, {"AVG", 1, "MEDIUM"}, {"AVG", 2, "SLOW"},
        {"MF", 0, "LSR_OFF"}, {"MF", 1, "SH"}, {"MF", 2, "TEACH"}, {"LOGIC", 0, "INVERTED"},
        {"LOGIC", 1, "NORMAL"}, {"ZSUPPRESS", 0, "OFF"}, {"ZSUPPRESS", 1, "ON"}, {"ALARM", 0, "CLAMP"},
        {"ALARM", 1, "HOLD"}, {"Q2", 0, "OFF"}, {"Q2", 1, "ON"},
    };
    // The value goes in through the control port and comes out as text on the line, so these
    // queries are checked without relying on the commands.
    for (const Case &c : cases) {
        ASSERT_TRUE(set(c.name, c.value)) << c.name;
        EXPECT_EQ(ask(c.name), frame(c.reply)) << c.name << " = " << c.value;
    }
    // The control port accepts a value that the sensor has no word for; the query is then refused
    // rather than answered with a number.
    ASSERT_TRUE(set("AVG", 3));
    EXPECT_EQ(ask("AVG"), refused) << "a value without a text";
}

TEST_F(OptexCd33, CommandsChangeTheirSetting)
{
    struct Case { const char *command; const char *name; int value; };
    // ON and OFF alone switch MF_ACTIVE, while ON with a number selects EXT_TEACH: 500, 600, 700
    // and 5000 become 0 to 3. The sample rates are likewise stored as their position, so 1500 is
    // 2.
    const Case cases[] = {
        {"MODE HIGHEST", "MODE", 0}, {"MODE FIRST", "MODE", 1}, {"MODE LAST", "MODE", 2}, {"MODE GLASS", "MODE", 3},
        {"SAMPLE_RATE 500", "SAMPLE_RATE", 0}, {"SAMPLE_RATE 1000", "SAMPLE_RATE", 1},
        {"SAMPLE_RATE 1500", "SAMPLE_RATE", 2}, {"SAMPLE_RATE 2000", "SAMPLE_RATE", 3},
        {"AVG FAST", "AVG", 0}, {"AVG MEDIUM", "AVG", 1}, {"AVG SLOW", "AVG", 2},
        {"MF LSR_OFF", "MF", 0}, {"MF SH", "MF", 1}, {"MF TEACH", "MF", 2},
        {"LOGIC INVERTED", "LOGIC", 0}, {"LOGIC NORMAL", "LOGIC", 1}, {"ZSUPPRESS ON", "ZSUPPRESS", 1},
        {"ZSUPPRESS OFF", "ZSUPPRESS", 0}, {"ALARM HOLD", "ALARM", 1}, {"ALARM CLAMP", "ALARM", 0},
        {"ON", "MF_ACTIVE", 1}, {"OFF", "MF_ACTIVE", 0}, {"ON 500", "EXT_TEACH", 0}, {"ON 600", "EXT_TEACH", 1},
        {"ON 700", "EXT_TEACH", 2}, {"ON 5000", "EXT_TEACH", 3}, {"SENSE 0", "SENSE", 0},
        {"SENSE 223", "SENSE", 223}, {"mode glass", "MODE", 3},
    };
    for (const Case &c : cases) {
        // Start from another value, so that each command is seen to change it.
        ASSERT_TRUE(set(c.name, c.value == 1 ? 0 : 1)) << c.name;
        EXPECT_EQ(ask(c.command), accepted) << c.command;
        EXPECT_EQ(setting(c.name), c.value) << c.command;
    }
}

TEST_F(OptexCd33, RefusedRequestsChangeNothing)
{
    // Besides wrong values and surplus words, the list has names that exist only on the control
    // port (MF_ACTIVE, EXT_TEACH), a name that can be queried but not set (Q2), and a frame with
    // no text. 223 is the highest sensitivity, so 224 is the first one refused.
    const char *requests[] = {
        "MODE 4", "MODE", "MODE GLASS EXTRA", "SAMPLE_RATE 2500", "AVG QUICK", "SENSE 224", "SENSE -1", "SENSE 1a",
        "Q2 ON", "Q2 OFF", "MF_ACTIVE", "EXT_TEACH", "ON 800", "OFF 500", "MEAS", "MEASURE 1", "RESET", "", "X",
    };
    // 5 has no text, which is why the bare query "MODE" belongs among the refused requests. No
    // MODE command stores it either, so a command that slipped through would show.
    ASSERT_TRUE(set("MODE", 5));
    ASSERT_TRUE(set("SENSE", 17));
    // Every setting is checked after every request, so a failure names the request that caused it.
    for (const char *request : requests) {
        EXPECT_EQ(ask(request), refused) << request;
        EXPECT_EQ(setting("MODE"), 5) << request;
        EXPECT_EQ(setting("SENSE"), 17) << request;
        EXPECT_EQ(setting("SENSE_AUTO"), 0) << request;
        EXPECT_EQ(setting("MF_ACTIVE"), 0) << request;
        EXPECT_EQ(setting("EXT_TEACH"), 0) << request;
    }
    EXPECT_EQ(askRaw(frame("MODE \xC9")), refused) << "a byte outside ASCII";
}

// Automatic mode is a flag beside the number, not a value of it: "SENSE AUTO" keeps the 12, and
// sending any number clears the flag. The reply's prefix differs in length, so a reader must look
// at it before picking out the number.
TEST_F(OptexCd33, TheSensitivityIsAutomaticOrManual)
{
    // The driver sends "SENSE AUTO" for the values 224 to 255.
    ASSERT_TRUE(set("SENSE", 12));
    EXPECT_EQ(ask("SENSE AUTO"), accepted);
    EXPECT_EQ(setting("SENSE_AUTO"), 1);
    EXPECT_EQ(ask("SENSE"), frame("AUTO 12")) << "the number starts at the sixth character";
    EXPECT_EQ(ask("SENSE 0"), accepted);
    EXPECT_EQ(setting("SENSE_AUTO"), 0);
    EXPECT_EQ(ask("SENSE"), frame("MAN 0")) << "the number starts at the fifth character";
    EXPECT_EQ(ask("SENSE 200"), accepted);
    EXPECT_EQ(ask("sense"), frame("MAN 200"));
}

TEST_F(OptexCd33, NamesAreTakenInAnyCase)
{
    ASSERT_TRUE(set("MODE", 1));
    EXPECT_EQ(ask("mode"), frame("FIRST"));
    EXPECT_EQ(ask("Mode"), frame("FIRST"));
    ASSERT_TRUE(set("Q2", 1));
    EXPECT_EQ(ask("q2"), frame("ON"));
    // It is the setting that is refused here, not the lower case: Q2 can only be queried, as the
    // line above does.
    EXPECT_EQ(ask("q2 off"), refused);
    EXPECT_EQ(setting("Q2"), 1);
}

// The settings hold ten-thousandths, so 123456 reads "+12.3456". The sign is written even for 0,
// and -5000 must keep its minus although the whole part is 0.
TEST_F(OptexCd33, ReadingsAreDecimalTextsThatParseBack)
{
    struct Case { int value; const char *reply; };
    const Case cases[] = {
        {0, "+0.0000"}, {123456, "+12.3456"}, {-5000, "-0.5000"}, {1, "+0.0001"}, {-1, "-0.0001"},
        {2147483647, "+214748.3647"}, {-2147483647 - 1, "-214748.3648"},
    };
    for (const Case &c : cases) {
        for (const char *name : {"MEASURE", "GLASS_T"}) {
            ASSERT_TRUE(set(name, c.value));
            const QByteArray reply = ask(name);
            EXPECT_EQ(reply, frame(c.reply)) << name << " " << c.value;
            bool parsed = false;
            // mid() strips STX and ETX: of the ten bytes for "+12.3456" the eight in the middle
            // are parsed.
            EXPECT_DOUBLE_EQ(reply.mid(1, reply.size() - 2).toDouble(&parsed), c.value / 10000.0) << c.reply;
            EXPECT_TRUE(parsed) << c.reply;
        }
    }
}

TEST_F(OptexCd33, AReplyWithoutEtxFillsThirtyTwoBytes)
{
    ASSERT_TRUE(set("MODE", 0));
    ASSERT_TRUE(device().fault(QStringLiteral("no_etx")));
    const QByteArray reply = askRaw(frame("MODE"), QuietMs);
    // STX and "HIGHEST" are 8 bytes, so 24 characters "0" follow up to the 32 at which askRaw()
    // stops reading.
    EXPECT_EQ(reply, QByteArray("\x02HIGHEST").leftJustified(32, '0'));
    EXPECT_FALSE(reply.contains('\x03'));
    EXPECT_EQ(ask("MODE"), frame("HIGHEST")) << "the next reply is whole";
}

TEST_F(OptexCd33, FaultsWaitForTheCommandTheyName)
{
    ASSERT_TRUE(set("MODE", 2));
    // The fault names its command in lower case and still matches "MODE FIRST"; the AVG query
    // before it must not use it up.
    ASSERT_TRUE(device().fault(QStringLiteral("reject"), 1, {{"command", "mode"}}));
    EXPECT_EQ(ask("AVG"), frame("FAST")) << "another command passes";
    EXPECT_EQ(ask("MODE FIRST"), refused);
    EXPECT_EQ(setting("MODE"), 2) << "a rejected command changes nothing";
    EXPECT_EQ(ask("MODE"), frame("LAST"));

    ASSERT_TRUE(device().fault(QStringLiteral("payload"), 1, {{"text", "!"}}));
    // This fault names no command, so it takes the next frame whatever it is. MODE stays 2, so the
    // replaced reply also means that the command was not carried out.
    EXPECT_EQ(ask("MODE FIRST"), frame("!"));
    EXPECT_EQ(setting("MODE"), 2);
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 1, {{"command", "ON"}}));
    EXPECT_EQ(ask("OFF"), accepted);
    // "ON" is compared with the command word alone, so "ON 600" matches despite its number, while
    // "OFF" has passed.
    EXPECT_EQ(askRaw(frame("ON 600"), QuietMs), QByteArray());
    EXPECT_EQ(ask("ON 600"), accepted);
}

TEST_F(OptexCd33, GarbageIsDroppedWithoutAReply)
{
    ASSERT_TRUE(set("AVG", 1));
    EXPECT_EQ(askRaw("junk" + frame("AVG")), frame("MEDIUM")) << "bytes before STX";
    // The literal is split because "A" is a hexadecimal digit and would otherwise become part of
    // the \x02 escape.
    EXPECT_EQ(askRaw("\x02" "AV" + frame("AVG")), frame("MEDIUM")) << "a frame a new STX interrupts";
    EXPECT_EQ(askRaw("\x02" + QByteArray(40, 'A'), QuietMs), QByteArray()) << "a frame without an end";
    EXPECT_EQ(askRaw(frame(QByteArray(31, 'A')), QuietMs), QByteArray()) << "a frame of 33 bytes";
    // The unfinished and overlong frames above must leave nothing behind that spoils this one.
    EXPECT_EQ(ask("AVG"), frame("MEDIUM"));
}

// -- CD5 --------------------------------------------------------------------

char bcc(const QByteArray &bytes)
{
    char check = 0;
    for (char c : bytes)
        check ^= c;
    return check;
}

QByteArray request(char letter, char value)
{
    // Beginning with a QByteArray makes each "+" append; two chars added together would give an
    // int.
    const QByteArray body = QByteArray(1, letter) + value + '\x03';
    return '\x02' + body + bcc(body);
}

QByteArray query(char letter)
{
    return request(letter, '?');
}

// Three data bytes make a reply of six: STX, data, ETX and check code.
QByteArray reply(const QByteArray &data)
{
    const QByteArray body = data + '\x03';
    return '\x02' + body + bcc(body);
}

// The digit is followed by two NUL bytes to fill the three data bytes. For "2" the frame is 02 32
// 00 00 03 31.
QByteArray digitReply(char digit)
{
    return reply(QByteArray(1, digit) + QByteArray(2, '\0'));
}

const QByteArray refusal = digitReply('?');

class OptexCd5 : public OptexSensor
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({"--model", "cd5"})); }

    // Reads by count instead of looking for ETX, because a data byte or the check code can itself
    // be 0x03.
    QByteArray ask(const QByteArray &frame) { return line().ask(frame, 6); }
};

TEST_F(OptexCd5, ItsFramesCarryTheCheckCode)
{
    // "M?" ETX: 0x4D ^ 0x3F ^ 0x03 = 0x71; the reading 0x100000: 0x10 ^ 0x03 = 0x13.
    EXPECT_EQ(query('M'), QByteArray::fromHex("024d3f0371"));
    EXPECT_EQ(ask(query('M')), QByteArray::fromHex("021000000313"));
}

TEST_F(OptexCd5, TheTypeQueryReportsTheTypeDigit)
{
    EXPECT_EQ(ask(query('p')), digitReply('2')) << "the default type";
    ASSERT_TRUE(set("TYPE", 5));
    EXPECT_EQ(ask(query('p')), digitReply('5'));
    ASSERT_TRUE(set("TYPE", 11));
    EXPECT_EQ(ask(query('p')), digitReply('B')) << "a type the series does not know";
}

TEST_F(OptexCd5, TheTypeComesFromTheCommandLine)
{
    // SetUp() has already started a device without the option; starting again replaces it.
    ASSERT_NO_FATAL_FAILURE(start({"--model", "cd5", "--type", "0"}));
    EXPECT_EQ(ask(query('p')), digitReply('0'));
    EXPECT_EQ(setting("TYPE"), 0);
}

TEST_F(OptexCd5, TheMeasurementIsTheRawReadingMostSignificantFirst)
{
    struct Case { int raw; const char *data; };
    // The reading is 24 bits wide and sent as three bytes, so 1048576 + 699050, or 0x1AAAAA, goes
    // out as 1A AA AA.
    const Case cases[] = {
        {1048576, "100000"}, {1048576 + 699050, "1aaaaa"}, {0, "000000"}, {0xFFFFFF, "ffffff"}, {0x123456, "123456"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set("M", c.raw));
        EXPECT_EQ(ask(query('M')), reply(QByteArray::fromHex(c.data))) << c.raw;
    }
}

TEST_F(OptexCd5, SettingsTakeTheirRangeInHexadecimalDigits)
{
    struct Case { char letter; int highest; };
    const Case cases[] = {{'A', 12}, {'C', 5}, {'L', 5}, {'D', 1}, {'I', 1}, {'V', 1}, {'R', 3}, {'S', 11}, {'T', 15}};
    const QByteArray digits = "0123456789ABCDEF";
    for (const Case &c : cases) {
        // The control port wants the area name as a string, and the setting is named by its
        // letter.
        const std::string what(1, c.letter);
        for (int value = 0; value <= c.highest; ++value) {
            EXPECT_EQ(ask(request(c.letter, digits[value])), digitReply(digits[value])) << what << value;
            EXPECT_EQ(setting(what.c_str()), value) << what;
            EXPECT_EQ(ask(query(c.letter)), digitReply(digits[value])) << what;
        }
        // T takes all sixteen digits, so it has no digit above its range to try. For the others
        // the loop has left the highest value in place, which the refused digit must not change:
        // "D" to A leaves 12.
        if (c.highest < 15) {
            EXPECT_EQ(ask(request(c.letter, digits[c.highest + 1])), refusal) << what << " above its range";
            EXPECT_EQ(setting(what.c_str()), c.highest) << what;
        }
        EXPECT_EQ(ask(request(c.letter, 'a')), refusal) << what << " a lower-case digit";
    }
    // The driver sends 12 to "A" as the digit "C".
    EXPECT_EQ(ask(request('A', 'C')), digitReply('C'));
    EXPECT_EQ(setting("A"), 12);
}

TEST_F(OptexCd5, SpanAndShiftGoInByteSteps)
{
    // A span of 2.0 is the raw 65536; a shift of -1000 with scale 1 the raw -699049.
    struct Step { char letter; quint8 byte; };
    // Each letter replaces one byte of a 24-bit value: O is the top byte of SPAN; F, G and H are
    // the low, middle and top bytes of SHIFT. The bytes are quint8 because 0xF5 does not fit a
    // signed char in a braced list.
    const Step span[] = {{'Q', 0x00}, {'P', 0x00}, {'O', 0x01}};
    const Step shift[] = {{'F', 0x57}, {'G', 0x55}, {'H', 0xF5}};
    // Starts from a value with no zero byte, so the two steps that write 0x00 are seen to take
    // effect.
    ASSERT_TRUE(set("SPAN", 0xABCDEF));
    for (const Step &s : span)
        EXPECT_EQ(ask(request(s.letter, char(s.byte))), reply(QByteArray(1, s.letter) + char(s.byte) + '\0'));
    EXPECT_EQ(setting("SPAN"), 65536);
    for (const Step &s : shift)
        EXPECT_EQ(ask(request(s.letter, char(s.byte))), reply(QByteArray(1, s.letter) + char(s.byte) + '\0'));
    // The control port gives the 24 bits unsigned: 0x1000000 - 699049 is 0xF55557.
    EXPECT_EQ(setting("SHIFT"), 0xF55557);
    // For these letters "?" is data, not a query. The reply is built with an explicit length
    // because it holds a NUL.
    EXPECT_EQ(ask(request('G', '?')), reply(QByteArray("G?\0", 3))) << "a step byte of 0x3F is a value";
    EXPECT_EQ(setting("SHIFT"), 0xF53F57);
    EXPECT_EQ(ask(request('F', '\x02')), reply(QByteArray::fromHex("460200"))) << "and so is STX";
    EXPECT_EQ(setting("SHIFT"), 0xF53F02);
}

TEST_F(OptexCd5, UnknownRequestsAreRefused)
{
    // All of these are framed correctly, so they earn a refusal and not silence. M and p can only
    // be queried, "a" is not taken for "A", and "G" is no hexadecimal digit.
    const QByteArray refusedRequests[] = {
        query('B'), query('a'), request('M', '1'), request('p', '1'), request('Z', '0'), request('A', 'G'),
    };
    for (const QByteArray &r : refusedRequests)
        EXPECT_EQ(ask(r), refusal) << r.toHex().constData();
    EXPECT_EQ(setting("A"), 0);
}

TEST_F(OptexCd5, DamagedRequestsGetNoReply)
{
    QByteArray badCheck = query('M');
    // Index 4 is the check code of the five-byte request; flipping its lowest bit turns 0x71 into
    // 0x70.
    badCheck[4] = char(badCheck[4] ^ 1);
    EXPECT_EQ(line().ask(badCheck, 6, QuietMs), QByteArray()) << "a wrong check code";
    // The fifth byte after the first STX is already the STX of the good request, so dropping five
    // bytes at once would lose it.
    EXPECT_EQ(line().ask("\x02M?\x04" + query('M'), 6), reply(QByteArray::fromHex("100000")))
        << "a frame without ETX in its place is dropped byte by byte";
    EXPECT_EQ(line().ask("xy" + query('p'), 6), digitReply('2')) << "bytes before STX";
}

TEST_F(OptexCd5, FamilyFaultsDamageOneReply)
{
    QByteArray badCheck = digitReply('2');
    badCheck[5] = char(badCheck[5] ^ 0xFF);
    struct Case { const char *mode; QByteArray expected; };
    // The bad check code is the right one inverted, 0xCE for 0x31. The short reply keeps its ETX
    // and lacks only the check code.
    const Case cases[] = {{"bad_bcc", badCheck}, {"short", digitReply('2').left(5)}, {"reject", refusal}};
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode)));
        // The short quiet time ends the wait for the sixth byte that the "short" case does not
        // send.
        EXPECT_EQ(line().ask(query('p'), 6, QuietMs), c.expected) << c.mode;
        EXPECT_EQ(ask(query('p')), digitReply('2')) << c.mode << ": the next reply is whole";
    }
    ASSERT_TRUE(device().fault(QStringLiteral("reject")));
    EXPECT_EQ(ask(request('A', '5')), refusal);
    EXPECT_EQ(setting("A"), 0) << "a rejected set changes nothing";
}

TEST_F(OptexCd5, TheTypeQueryCanStaySilent)
{
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 1, {{"letter", "p"}}));
    // The fault waits for the letter "p", so a query for M neither suffers from it nor uses it up.
    EXPECT_EQ(ask(query('M')), reply(QByteArray::fromHex("100000"))) << "the measurement passes";
    EXPECT_EQ(line().ask(query('p'), 6, QuietMs), QByteArray());
    EXPECT_EQ(ask(query('p')), digitReply('2'));
}

} // namespace
