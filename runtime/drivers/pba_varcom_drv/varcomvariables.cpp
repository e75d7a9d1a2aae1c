/*
 * Maps tag addresses to the drive's variables and selects, for each variable, how a reply is read
 * and a write is packed. An address is first cut into name, index and bit; the name is then looked
 * up in a map, and the table entry found there carries the writer functions and the reply form on
 * which parsing and the widening of write data depend. The table is constant and static, and the
 * map and the ordered list hold only pointers into it. Nothing here talks to the drive: reply text
 * and data bytes come in as arguments and value bytes go back.
 */
#include "varcomvariables.h"

#include "drivertools.h"

#include <limits>

namespace {

using Variable = VarComVariables::Variable;
using Reply = VarComVariables::Reply;
// Flag values are single bits held as int, so a table row can combine them with |: SINPARAM has
// ReadOnly | Split, 0x01 | 0x10 = 0x11, and VR has ReadBeforeWrite | Split, 0x04 | 0x10 = 0x14.
constexpr int ReadOnly = VarComVariables::ReadOnly;
constexpr int Command = VarComVariables::Command;
constexpr int ReadBeforeWrite = VarComVariables::ReadBeforeWrite;
constexpr int ReadBeforeBitWrite = VarComVariables::ReadBeforeBitWrite;
constexpr int Split = VarComVariables::Split;

// The drive's variables: reply, data writer, bit writer, handling.
const Variable variables[] = {
    {"FEEDBACKTYPE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"MENCTYPE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"MENCRES", Reply::DWord, VarComPackWriteDWordCmd, nullptr, 0},
    {"HALLSTYPE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"HALLSINV", Reply::Bits, VarComPackWrite3BitsCmd, VarComPackWriteHALLSINVnbCmd, ReadBeforeBitWrite},
    {"HALLS", Reply::Bits, nullptr, nullptr, ReadOnly},
    {"PHASEFINDMODE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"PHASEFINDTIME", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"PHASEFINDI", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"PHASEFINDGAIN", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"MENCZPOS", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"INDEXFINDST", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"IZERO", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"ZERO", Reply::Bits, nullptr, VarComPackWriteBitCmd, 0},
    {"MECHANGLE", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"PFB", Reply::Double, nullptr, nullptr, ReadOnly},
    {"PFBOFFSET", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"ENCOUTMODE", Reply::Bits, nullptr, VarComPackWriteBitCmd, 0},
    {"ENCOUTRES", Reply::Long, VarComPackWriteLongCmd, nullptr, 0},
    {"RESBW", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"MRESPOLES", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"RESAMPLRANGE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"SINPARAM", Reply::HexWords, nullptr, nullptr, ReadOnly | Split},
    {"SININITST", Reply::Byte, nullptr, nullptr, ReadOnly},
    {"KCBEMF", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KCFF", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KCI", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KCP", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"VELCONTROLMODE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"ACC", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"DEC", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KVI", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KVP", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"FILTMODE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"FILTHZ1", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"FILTHZ2", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"VELFILTMODE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"KVFR", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"TF", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"BW", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"LMJR", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"VR", Reply::Words, VarComPackWrite10WordsCmd, nullptr, ReadBeforeWrite | Split},
    {"VH", Reply::Words, VarComPackWrite12WordsCmd, nullptr, ReadBeforeWrite | Split},
    {"VD", Reply::Words, VarComPackWrite8WordsCmd, nullptr, ReadBeforeWrite | Split},
    {"PCMD", Reply::Double, nullptr, nullptr, ReadOnly},
    {"PE", Reply::Double, nullptr, nullptr, ReadOnly},
    {"KPISATIN", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPAFRC", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPAFRV", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPVFR", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPP", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPD", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPE", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPI", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KPISATOUT", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KNLUSERGAIN", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"NLPEAFF", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"NLAFFLPFHZ", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"KNLI", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KNLIV", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KNLP", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"KNLD", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"NLFILTT1", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
    {"NLFILTDAMPING", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
    {"NLNOTCHCENTER", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"NLNOTCHBW", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
    {"EN", Reply::None, nullptr, nullptr, Command},
    {"CLEARFAULTS", Reply::None, nullptr, nullptr, Command},
    {"INDEXFIND", Reply::None, nullptr, nullptr, Command},
    {"PHASEFIND", Reply::None, nullptr, nullptr, Command},
};

// Compares only as many characters as the word has, so whatever follows it in the text does not
// matter. A text shorter than the word is refused first.
bool beginsWith(const QByteArray &text, const char *word, Qt::CaseSensitivity sensitivity)
{
    const int length = int(qstrlen(word));
    if (text.size() < length)
        return false;
    return sensitivity == Qt::CaseSensitive ? text.startsWith(word)
                                            : qstrnicmp(text.constData(), word, uint(length)) == 0;
}

// FILTHZ1, FILTHZ2 and NLFILTT1 end in a digit, so the character behind
// the name is taken as the index position and not read.
bool endsInItsOwnDigit(const QByteArray &address)
{
    // NLFILTDAMPING is not caught here: its seventh letter is D, not T, so it takes the ordinary
    // split into name and index.
    return beginsWith(address, "FILTHZ", Qt::CaseInsensitive) || beginsWith(address, "NLFILTT", Qt::CaseSensitive);
}

// Empty text, text that is not wholly a number and a number beyond the int range all give 0, so a
// caller cannot tell them from a written 0.
int decimalOrZero(const QByteArray &text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

bool VarComVariables::CaseInsensitiveLess::operator()(const QByteArray &a, const QByteArray &b) const
{
    // The longer of the two lengths is the limit, so the NUL that ends the shorter name takes part
    // in the comparison. With the shorter length KPI and KPISATIN would compare equal, and the map
    // would keep just one of them.
    return qstrnicmp(a.constData(), b.constData(), uint(qMax(a.size(), b.size()))) < 0;
}

VarComVariables::VarComVariables()
{
    // The loop variable has to be a reference: its address is stored, and the address of a copy
    // would dangle after the pass. emplace keeps the first entry of a name, so a name entered
    // twice would stand twice in the ordered list but be found once.
    for (const Variable &variable : variables) {
        m_byName.emplace(QByteArray(variable.name), &variable);
        m_order.push_back(&variable);
    }
}

// The result points into the static table, so it stays valid and is not to be deleted. Its writers
// can be null even without the ReadOnly flag: ZERO and ENCOUTMODE have a bit writer but no data
// writer, and the commands have neither. Test the pointer before calling through it.
const VarComVariables::Variable *VarComVariables::find(const QByteArray &name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

QByteArray VarComVariables::parse(const Variable &variable, const char *reply, int length) const
{
    // Pattern and parser are chosen as a pair. The four integer forms share one pattern and differ
    // in the parser, while Bits and Words share the list pattern. The switch has no default label,
    // so a compiler that checks enum switches can report a Reply value added without a case.
    switch (variable.reply) {
    case Reply::Byte:
        return VarComRspParseByte(m_patterns.integer, reply, length);
    case Reply::Word:
        return VarComRspParseWord(m_patterns.integer, reply, length);
    case Reply::DWord:
        return VarComRspParseDWord(m_patterns.integer, reply, length);
    case Reply::Long:
        return VarComRspParseLong(m_patterns.integer, reply, length);
    case Reply::Double:
        return VarComRspParseDouble(m_patterns.real, reply, length);
    case Reply::Bits:
        return VarComRspParseBits(m_patterns.integers, reply, length);
    case Reply::Words:
        return VarComRspParseWords(m_patterns.integers, reply, length);
    case Reply::HexWords:
        return VarComRspParseHexWords(m_patterns.hexList, reply, length);
    case Reply::None:
        break;
    }
    return QByteArray();
}

QByteArray VarComVariables::splitData(const Variable &variable, int index, int length, const QByteArray &data)
{
    // The index counts words and the length counts bytes. For a 20-byte vector, index 3 with
    // length 4 gives bytes 6 to 9, which are words 3 and 4; index 9 with length 4 would need 22
    // bytes and gives an empty array.
    return variable.is(Split) ? SplitDataFromWords(index, length, data) : data;
}

// Chooses the width by the reply form, since a variable is written in the form it is read. The
// vector forms go through the 16-bit helper because their element is a word.
QByteArray VarComVariables::toSafeWriteData(const Variable &variable, const QByteArray &data)
{
    switch (variable.reply) {
    case Reply::Byte:
        // This form is cut, not widened: bytes after the first are dropped, and empty data stays
        // empty.
        return data.left(1);
    case Reply::Word:
    case Reply::Words:
    case Reply::HexWords:
        return To16bitsData(data);
    case Reply::DWord:
    case Reply::Long:
        return To32bitsData(data);
    case Reply::Double:
        return To64bitsData(data);
    case Reply::Bits:
    case Reply::None:
        break;
    }
    return data;
}

bool VarComParseAddress(const QString &address, QByteArray &name, int &index, int &bit)
{
    const QByteArray text = address.toLatin1();
    // Set before the first return, so the FILTHZ and NLFILTT branch hands back index 0 and bit 0.
    index = 0;
    bit = 0;
    // This test has to come before the general split, which separates the name from the digits
    // behind it and would lose the digit that belongs to the name. One character is cut whatever
    // it is, so the address must carry an index character: FILTHZ10 gives FILTHZ1, but a bare
    // FILTHZ1 would give FILTHZ.
    if (endsInItsOwnDigit(text)) {
        name = text.left(text.size() - 1);
        return true;
    }
    name = ExtractPrefixSymbol(text);
    const QByteArray rest = text.mid(name.size());
    // Splitting a text that contains a dot gives at least two parts, so at(1) exists. Parts after
    // the second are ignored: "0.2.5" gives index 0 and bit 2.
    if (rest.contains('.')) {
        const QList<QByteArray> parts = rest.split('.');
        index = decimalOrZero(parts.at(0));
        bit = decimalOrZero(parts.at(1));
        return true;
    }
    bool ok = false;
    const uint number = rest.toUInt(&ok, 10);
    // A number can fit uint and still not fit int: 2147483648 converts but gives index 0. An empty
    // rest, as with an address that is a bare name, gives 0 as well.
    index = ok && number <= uint(std::numeric_limits<int>::max()) ? int(number) : 0;
    return true;
}

void VarComParseDataAddress(const QString &address, QByteArray &name, int &index)
{
    int bit = 0;
    VarComParseAddress(address, name, index, bit);
    // Replaces the index found by the general split, and the bit is dropped. The two differ for a
    // dotted address: VR3.1 has index 3 there, but 0 here because "3.1" is not a whole number. The
    // check for names with their own digit keeps FILTHZ10 from being read as index 10.
    index = endsInItsOwnDigit(address.toLatin1()) ? 0 : ExtractPLCDeviceAddress(address, 10);
}
