/*
 * Turns the address texts of tags into 32-bit register numbers and builds the per-station table
 * from them. Anchored patterns split a text into digit groups, small helpers convert the groups,
 * and a conversion that fails rejects the whole text. Loading sorts each station's registers,
 * which the binary search of the lookup depends on.
 */
#include "dmc50address.h"

#include <QRegularExpression>

#include <algorithm>

namespace Dmc50Address {

namespace {

const QRegularExpression::PatternOption NoCase = QRegularExpression::CaseInsensitiveOption;

// A hex number of up to 16 digits, taken modulo 2^32 (it is summed into a
// 32-bit address).
bool hexValue(const QString &digits, quint64 &value)
{
    bool ok = false;
    // Digits whose number exceeds 64 bits clear ok, so such a text is rejected instead of wrapped.
    value = digits.toULongLong(&ok, 16);
    return ok;
}

bool paAddress(const QString &high, const QString &low, quint32 &address)
{
    quint64 h = 0;
    quint64 l = 0;
    if (!hexValue(high, h) || !hexValue(low, l))
        return false;
    // "PA0011000" splits into 001 and 1000: 0x100000 + 0x1000 gives 0x101000.
    address = quint32((h << 20) + l);
    return true;
}

bool naAddress(const QString &digits, quint32 &address)
{
    quint64 n = 0;
    if (!hexValue(digits, n))
        return false;
    address = quint32(n);
    return true;
}

bool parseBitNumber(const QString &digits, quint32 &bit)
{
    bool ok = false;
    bit = digits.toUInt(&ok);
    return ok;
}

} // namespace

quint8 stationOf(const QString &digits)
{
    unsigned value = 0;
    // Masking at each digit keeps a prefix of any length from overflowing: "258" goes 2, 25, 258 &
    // 0xFF = 2. The text must hold decimal digits only, as the patterns ensure.
    for (QChar c : digits)
        value = (value * 10 + unsigned(c.digitValue())) & 0xFF;
    return quint8(value);
}

bool parse(const QString &text, Parsed &parsed)
{
    static const QRegularExpression pa(QStringLiteral("^(?:(\\d+)-)?PA([\\da-f]{3})([\\da-f]+)"), NoCase);
    static const QRegularExpression na(QStringLiteral("^(?:(\\d+)-)?NA([\\da-f]+)"), NoCase);
    QRegularExpressionMatch match = pa.match(text);
    if (match.hasMatch()) {
        parsed.naForm = false;
        if (!paAddress(match.captured(2), match.captured(3), parsed.address))
            return false;
    } else {
        match = na.match(text);
        if (!match.hasMatch() || !naAddress(match.captured(2), parsed.address))
            return false;
        parsed.naForm = true;
    }
    // An absent prefix has captured length 0 or less and gives -1, which stays distinct from a
    // written station 0.
    parsed.station = match.capturedLength(1) > 0 ? stationOf(match.captured(1)) : -1;
    return true;
}

bool parseRegister(const QString &text, quint32 &address)
{
    Parsed parsed;
    if (!parse(text, parsed) || parsed.station != -1)
        return false;
    address = parsed.address;
    return true;
}

bool parseBit(const QString &text, quint32 &address, quint32 &bit)
{
    static const QRegularExpression pa(QStringLiteral("^PA([\\da-f]{3})([\\da-f]+)\\.(\\d+)"), NoCase);
    static const QRegularExpression na(QStringLiteral("^NA([\\da-f]+)\\.(\\d+)"), NoCase);
    QRegularExpressionMatch match = pa.match(text);
    // "NA10.33" gives register 0x10 and bit 33. On false, address may already have been written.
    if (match.hasMatch())
        return paAddress(match.captured(1), match.captured(2), address) && parseBitNumber(match.captured(3), bit);
    match = na.match(text);
    return match.hasMatch() && naAddress(match.captured(1), address) && parseBitNumber(match.captured(2), bit);
}

bool isNamed(const QString &address, const char *name)
{
    return address.startsWith(QLatin1String(name), Qt::CaseInsensitive);
}

} // namespace Dmc50Address

bool Dmc50AddressTable::load(const QStringList &rows, quint8 defaultStation)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^(\\d+)"));
    // Collected in locals and stored at the end. A bad row resets the table instead, so nothing of
    // an earlier load survives a failure.
    QMap<quint8, Registers> registers;
    std::set<quint8> lowLatency;
    QStringList naAddresses;
    for (const QString &row : rows) {
        Dmc50Address::Parsed parsed;
        // Tested first, so such a row never adds a register; "3-LOWLATENCY" marks station 3.
        if (row.contains(QLatin1String("LOWLATENCY"))) {
            const QRegularExpressionMatch number = leadingNumber.match(row);
            lowLatency.insert(number.hasMatch() ? Dmc50Address::stationOf(number.captured(1)) : defaultStation);
        } else if (Dmc50Address::parse(row, parsed)) {
            const quint8 station = parsed.station < 0 ? defaultStation : quint8(parsed.station);
            registers[station].append(parsed.address);
            if (parsed.naForm)
                naAddresses.append(row);
        } else if (!row.contains(QLatin1String("VVT_"))) {
            *this = Dmc50AddressTable();
            return false;
        }
    }
    for (Registers &addresses : registers)
        std::sort(addresses.begin(), addresses.end());
    m_registers = registers;
    m_lowLatency = lowLatency;
    m_naAddresses = naAddresses;
    return true;
}

bool Dmc50AddressTable::contains(quint8 station, quint32 address) const
{
    // constFind does not create an entry for an unknown station, so hasStation() stays truthful.
    const auto it = m_registers.constFind(station);
    return it != m_registers.constEnd() && std::binary_search(it->constBegin(), it->constEnd(), address);
}
