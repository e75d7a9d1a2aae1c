/*
 * Turns CD33 setting names and values into command frames, and reply payloads back into values. A
 * caller looks a name up in one of four tables, split by bit or byte and by read or write, then
 * calls the function found there. Packers end in packText, which adds the frame bytes; parsers
 * look at the start of a payload whose STX is already skipped. The two sides must agree on the
 * numbers: a value is a text's index in the packer and must be the number its parser returns for
 * that setting.
 */
#include "optexcd33frames.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <map>

namespace OptexCd33 {

namespace {

// Orders names without regard to case, over the longer of the two.
struct CaseInsensitiveLess
{
    bool operator()(const QByteArray &a, const QByteArray &b) const
    {
        // The longer length makes the tail of the longer name count: "MF" against "MF_ACTIVE"
        // meets its terminating zero at the third character and sorts first. With the shorter
        // length the two would be one key, and a lookup of "MF_ACTIVE" among the byte parsers
        // would find "MF".
        return qstrnicmp(a.constData(), b.constData(), uint(qMax(a.size(), b.size()))) < 0;
    }
};

template<typename Function>
using Table = std::map<QByteArray, Function, CaseInsensitiveLess>;

template<typename Function>
Function find(const Table<Function> &table, const QByteArray &name)
{
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

const Table<Parser> &bitParsers()
{
    // Built on the first call and shared afterwards, so it does not depend on the initialization
    // order of globals elsewhere.
    static const Table<Parser> table = {
        {"Q2", OptexParseQ2}, {"ALARM", OptexParseALARM},
        {"ZSUPPRESS", OptexParseZSUPPRESS}, {"LOGIC", OptexParseLOGIC},
    };
    return table;
}

const Table<Parser> &byteParsers()
{
    static const Table<Parser> table = {
        {"AVG", OptexParseAVG}, {"MF", OptexParseMF}, {"SAMPLE_RATE", OptexParseSAMPLE_RATE},
        {"SENSE", OptexParseSENSE}, {"MODE", OptexParseMODE},
    };
    return table;
}

const Table<Packer> &bitPackers()
{
    static const Table<Packer> table = {
        {"ALARM", OptexPackWriteALARMCmd}, {"MF_ACTIVE", OptexPackWriteMF_ACTIVECmd},
        {"ZSUPPRESS", OptexPackWriteZSUPPRESSCmd}, {"LOGIC", OptexPackWriteLOGICCmd},
    };
    return table;
}

// EXT_TEACH is here but not in byteParsers, and MF_ACTIVE is in bitPackers but not in bitParsers,
// so looking up their parsers gives null. Q2 is the reverse, with a parser and no packer.
const Table<Packer> &bytePackers()
{
    static const Table<Packer> table = {
        {"AVG", OptexPackWriteAVGCmd}, {"MF", OptexPackWriteMFCmd},
        {"EXT_TEACH", OptexPackWriteEXT_TEACHCmd}, {"SAMPLE_RATE", OptexPackWriteSAMPLE_RATECmd},
        {"SENSE", OptexPackWriteSENSECmd}, {"MODE", OptexPackWriteMODECmd},
    };
    return table;
}

int packText(char *buf, int size, const char *text)
{
    const int length = int(std::strlen(text)) + 2;
    // Checked before the first byte is stored, so a refused text leaves buf untouched. No
    // terminating zero is written: "MF SH" takes 7 bytes, and a 32-byte buffer holds a text of at
    // most 30 characters.
    if (length > size)
        return -1;
    buf[0] = Stx;
    std::memcpy(buf + 1, text, size_t(length - 2));
    buf[length - 1] = Etx;
    return length;
}

// The command of `value` among `texts`; -1 past their end.
template<size_t N>
int packChoice(char *buf, int size, quint8 value, const char *const (&texts)[N])
{
    // N comes from the array itself, so adding a text widens the accepted range. With the three
    // AVG texts, 2 packs "AVG SLOW" and 3 gives -1.
    return value < N ? packText(buf, size, texts[value]) : -1;
}

int packSwitch(char *buf, int size, quint8 value, const char *off, const char *on)
{
    // Any nonzero value counts as on, so -1 can only mean that the text did not fit.
    return packText(buf, size, value ? on : off);
}

bool startsWith(const char *payload, const char *text)
{
    // Case counts here, unlike in the name lookup. Whatever follows the text is ignored, and a
    // payload shorter than the text does not match because its terminating zero differs.
    return std::strncmp(payload, text, std::strlen(text)) == 0;
}

// The payload's value: the place of the first of `texts` it starts with,
// `otherwise` when it starts with none.
template<size_t N>
int parseChoice(const char *payload, const std::pair<const char *, int> (&texts)[N], int otherwise)
{
    for (const auto &text : texts) {
        if (startsWith(payload, text.first))
            return text.second;
    }
    return otherwise;
}

} // namespace

Parser bitParser(const QByteArray &name) { return find(bitParsers(), name); }
Parser byteParser(const QByteArray &name) { return find(byteParsers(), name); }
Packer bitPacker(const QByteArray &name) { return find(bitPackers(), name); }
Packer bytePacker(const QByteArray &name) { return find(bytePackers(), name); }

int packReadRequest(char *buf, int size, const QByteArray &name)
{
    return packText(buf, size, name.constData());
}

bool isReadingName(const QByteArray &name)
{
    const uint length = uint(name.size());
    // The name's own length limits the comparison, so "M" and "meas" match, while "MEASURE1" fails
    // at its eighth character, where '1' meets the terminating zero.
    return qstrnicmp(name.constData(), "MEASURE", length) == 0 || qstrnicmp(name.constData(), "GLASS_T", length) == 0;
}

double parseReading(const char *payload)
{
    // Conversion stops at the first character that is not part of a number; a payload without a
    // number gives 0.
    return std::strtod(payload, nullptr);
}

int OptexPackWriteALARMCmd(char *buf, int size, quint8 value)
{
    return packSwitch(buf, size, value, "ALARM CLAMP", "ALARM HOLD");
}

int OptexPackWriteMF_ACTIVECmd(char *buf, int size, quint8 value)
{
    return packSwitch(buf, size, value, "OFF", "ON");
}

int OptexPackWriteZSUPPRESSCmd(char *buf, int size, quint8 value)
{
    return packSwitch(buf, size, value, "ZSUPPRESS OFF", "ZSUPPRESS ON");
}

int OptexPackWriteLOGICCmd(char *buf, int size, quint8 value)
{
    return packSwitch(buf, size, value, "LOGIC INVERTED", "LOGIC NORMAL");
}

int OptexPackWriteAVGCmd(char *buf, int size, quint8 value)
{
    static const char *const texts[] = {"AVG FAST", "AVG MEDIUM", "AVG SLOW"};
    return packChoice(buf, size, value, texts);
}

int OptexPackWriteMFCmd(char *buf, int size, quint8 value)
{
    static const char *const texts[] = {"MF LSR_OFF", "MF SH", "MF TEACH"};
    return packChoice(buf, size, value, texts);
}

int OptexPackWriteEXT_TEACHCmd(char *buf, int size, quint8 value)
{
    static const char *const texts[] = {"ON 500", "ON 600", "ON 700", "ON 5000"};
    return packChoice(buf, size, value, texts);
}

int OptexPackWriteSAMPLE_RATECmd(char *buf, int size, quint8 value)
{
    static const char *const texts[] = {"SAMPLE_RATE 500", "SAMPLE_RATE 1000", "SAMPLE_RATE 1500",
                                        "SAMPLE_RATE 2000"};
    return packChoice(buf, size, value, texts);
}

int OptexPackWriteSENSECmd(char *buf, int size, quint8 value)
{
    // Up to 223 the sensitivity is set by hand; above it the sensor chooses.
    if (value >= 224)
        return packText(buf, size, "SENSE AUTO");
    // The temporary byte array lives until packText returns, which is long enough for its text to
    // be copied. A value of 50 becomes "SENSE 50", 10 bytes with STX and ETX.
    return packText(buf, size, QByteArray("SENSE ").append(QByteArray::number(value)).constData());
}

int OptexPackWriteMODECmd(char *buf, int size, quint8 value)
{
    static const char *const texts[] = {"MODE HIGHEST", "MODE FIRST", "MODE LAST", "MODE GLASS"};
    return packChoice(buf, size, value, texts);
}

int OptexParseQ2(const char *payload)
{
    return startsWith(payload, "OFF") ? 0 : 1;
}

int OptexParseALARM(const char *payload)
{
    return startsWith(payload, "CLAMP") ? 0 : 1;
}

int OptexParseZSUPPRESS(const char *payload)
{
    return startsWith(payload, "OFF") ? 0 : 1;
}

int OptexParseLOGIC(const char *payload)
{
    return startsWith(payload, "INVERTED") ? 0 : 1;
}

int OptexParseAVG(const char *payload)
{
    // "SLOW" is not listed: 2, its index in the packer, is also the result for a text that is not
    // recognized.
    static const std::pair<const char *, int> texts[] = {{"FAST", 0}, {"MEDIUM", 1}};
    return parseChoice(payload, texts, 2);
}

int OptexParseMF(const char *payload)
{
    static const std::pair<const char *, int> texts[] = {{"LSR_OFF", 0}, {"TEACH", 2}};
    return parseChoice(payload, texts, 1);
}

int OptexParseSAMPLE_RATE(const char *payload)
{
    // Replies spell the rate differently from commands: 3 is sent as "SAMPLE_RATE 2000" and
    // recognized as "2000US". Other texts give 0, the packer's index for 500.
    static const std::pair<const char *, int> texts[] = {{"2000US", 3}, {"1500US", 2}, {"1000US", 1}};
    return parseChoice(payload, texts, 0);
}

int OptexParseSENSE(const char *payload)
{
    // "AUTO n" or a four-character word and a space before the number; a
    // payload shorter than that holds no number.
    const size_t numberAt = startsWith(payload, "AUTO") ? 5 : 4;
    if (std::strlen(payload) < numberAt)
        return 0;
    // "AUTO 120" is read from index 5 and gives 120, so the result does not tell that the mode was
    // automatic. After another word, index 4 is the space, which strtol skips.
    return int(std::strtol(payload + numberAt, nullptr, 10));
}

int OptexParseMODE(const char *payload)
{
    static const std::pair<const char *, int> texts[] = {{"HIGHEST", 0}, {"FIRST", 1}, {"GLASS", 3}};
    return parseChoice(payload, texts, 2);
}

} // namespace OptexCd33
