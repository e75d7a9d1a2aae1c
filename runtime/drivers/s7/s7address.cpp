/*
 * Splits address texts into area text, data block number, byte, bit or element number by matching
 * them against anchored patterns. Each parse method takes the captures of the pattern that matched
 * and returns false when none did or a number does not fit an int. The outputs may be partly set
 * by then, so they count only on true. Captures must be read before the same pattern is matched
 * again.
 */
#include "s7address.h"

namespace {

QRegExp pattern(const char *text)
{
    return QRegExp(QLatin1String(text), Qt::CaseInsensitive);
}

// A decimal capture as an int; false when it does not fit one.
bool toNumber(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// The last letter of the area text gives the size: "dbw" gives W, "DBX" gives B. The text must not
// be empty, which the patterns ensure.
char sizeLetterOf(const QString &areaText)
{
    const char letter = areaText.right(1).toUpper().at(0).toLatin1();
    return letter == 'X' ? 'B' : letter;
}

} // namespace

// The bit digit is limited to 0 to 7, so M10.8 matches nothing. The timer pattern takes just
// T10ms, T100ms, T1s and T10s: T1ms or T100s fail.
S7AddressForms::S7AddressForms()
    : m_bitOfIqm(pattern("^([IQM])(\\d+)\\.([0-7])$"))
    , m_bitOfDbxOrV(pattern("^(DBX|V)(\\d+)\\.([0-7])$"))
    , m_bitOfNumberedDb(pattern("^(DB)(\\d+)\\.DBX(\\d+)\\.([0-7])$"))
    , m_bytesOfIqm(pattern("^([IQM][BWD])(\\d+)$"))
    , m_bytesOfDbOrV(pattern("^((?:DB|V)[BWD])(\\d+)$"))
    , m_bytesOfNumberedDb(pattern("^(DB)(\\d+)\\.(DB[BWDX])(\\d+)$"))
    // Anchored: a text that merely holds C and digits ("XC5") is no counter.
    , m_counter(pattern("^(C)(\\d+)$"))
    , m_timer(pattern("^(T(?:100?m|10?)s)(\\d+)$"))
{
}

bool S7AddressForms::parseBitAddress(const QString &address, QByteArray &area, int &dbNumber, int &byte, int &bit)
{
    if (m_bitOfNumberedDb.exactMatch(address)) {
        area = "DB";
        // A single digit by the pattern, so unlike the other numbers it needs no overflow check.
        // DB3.DBX7.2 gives block 3, byte 7, bit 2.
        bit = m_bitOfNumberedDb.cap(4).toInt();
        return toNumber(m_bitOfNumberedDb.cap(2), dbNumber) && toNumber(m_bitOfNumberedDb.cap(3), byte);
    }
    QRegExp *bitPattern = m_bitOfDbxOrV.exactMatch(address) ? &m_bitOfDbxOrV
                          : m_bitOfIqm.exactMatch(address)  ? &m_bitOfIqm
                                                            : nullptr;
    if (!bitPattern)
        return false;
    area = bitPattern->cap(1).toLatin1();
    // DBX and V without a block number mean DB 10; I, Q and M have no block.
    dbNumber = bitPattern == &m_bitOfDbxOrV ? 10 : 0;
    bit = bitPattern->cap(3).toInt();
    return toNumber(bitPattern->cap(2), byte);
}

bool S7AddressForms::parseAddress(const QString &address, QByteArray &area, char &sizeLetter, int &dbNumber,
                                  int &start)
{
    if (m_bytesOfNumberedDb.exactMatch(address)) {
        area = "DB";
        sizeLetter = sizeLetterOf(m_bytesOfNumberedDb.cap(3));
        return toNumber(m_bytesOfNumberedDb.cap(2), dbNumber) && toNumber(m_bytesOfNumberedDb.cap(4), start);
    }
    QRegExp *bytePattern = m_bytesOfDbOrV.exactMatch(address) ? &m_bytesOfDbOrV
                           : m_bytesOfIqm.exactMatch(address) ? &m_bytesOfIqm
                                                              : nullptr;
    if (!bytePattern)
        return false;
    area = bytePattern->cap(1).toLatin1();
    sizeLetter = sizeLetterOf(bytePattern->cap(1));
    dbNumber = bytePattern == &m_bytesOfDbOrV ? 10 : 0;
    return toNumber(bytePattern->cap(2), start);
}

bool S7AddressForms::parseTmrAddress(const QString &address, QByteArray &area, int &number, unsigned char *timeBase)
{
    if (!m_timer.exactMatch(address) || !toNumber(m_timer.cap(2), number))
        return false;
    area = m_timer.cap(1).toLatin1();
    if (timeBase) {
        // The position in this list is the time base code, so the order matters: "t1s" gives 2.
        // The comparison ignores case because the area keeps the case of the address.
        const char *bases[] = {"T10ms", "T100ms", "T1s", "T10s"};
        for (unsigned char i = 0; i < 4; ++i)
            if (qstricmp(area.constData(), bases[i]) == 0)
                *timeBase = i;
    }
    return true;
}

bool S7AddressForms::parseCntAddress(const QString &address, QByteArray &area, int &number)
{
    if (!m_counter.exactMatch(address) || !toNumber(m_counter.cap(2), number))
        return false;
    area = m_counter.cap(1).toLatin1();
    return true;
}
