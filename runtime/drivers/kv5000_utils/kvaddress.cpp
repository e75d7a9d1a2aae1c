#include "kvaddress.h"

namespace {

QChar upperAt(const QString &text, int index)
{
    return index < text.size() ? text.at(index).toUpper() : QChar();
}

bool isDigitAt(const QString &text, int index)
{
    const QChar c = upperAt(text, index);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The first two characters, upper-cased.
QString head(const QString &addr)
{
    return addr.left(2).toUpper();
}

bool isOneOf(const QString &text, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (text == QLatin1String(name))
            return true;
    return false;
}

struct Split
{
    int prefixLength = 0;  // characters of the text that make the prefix
    int base = 10;
    bool ok = true;
};

Split splitOf(const QString &addr)
{
    const QChar first = upperAt(addr, 0);
    const QChar second = upperAt(addr, 1);
    const auto rule = [](int length, int base = 10) { return Split{length, base, true}; };
    switch (first.toLatin1()) {
    case 'A':
    case 'T':
    case 'Z':
        return rule(isDigitAt(addr, 1) ? 1 : 2);
    case 'B':
    case 'W':
        return rule(1, 16);
    case 'C':
        if (second == QLatin1Char('T'))
            return addr.size() >= 4 ? rule(3) : Split{0, 10, false};
        return rule(isDigitAt(addr, 1) ? 1 : 2);
    case 'D':
    case 'E':
    case 'F':
    case 'L':
    case 'M':
        return rule(2);
    case 'P':
        return addr.size() >= 5 ? rule(4) : Split{0, 10, false};
    case 'R':
        return rule(1);
    case 'V':
        if (second == QLatin1Char('M'))
            return rule(2);
        if (second == QLatin1Char('B'))
            return rule(2, 16);
        break;
    default:
        break;
    }
    return Split{0, 10, false};
}

} // namespace

bool kvParseAddress(const QString &addr, QByteArray &prefix, quint32 &no)
{
    const Split split = splitOf(addr);
    if (!split.ok || addr.size() < split.prefixLength)
        return false;
    const QString number = addr.mid(split.prefixLength);
    bool converted = false;
    const uint value = number.toUInt(&converted, split.base);
    if (!converted && split.base == 16)
        return false;
    prefix += addr.left(split.prefixLength).toUpper().toLatin1();
    no = converted ? value : 0;
    return true;
}

bool kvStartsWith(const QString &addr, const char *head)
{
    return addr.startsWith(QLatin1String(head), Qt::CaseInsensitive);
}

bool kvIsBitDevice(const QString &addr)
{
    const QChar first = upperAt(addr, 0);
    return first == QLatin1Char('B') || first == QLatin1Char('R') || isOneOf(head(addr), {"CR", "LR", "MR", "VB"});
}

bool kvIsContactDevice(const QString &addr)
{
    if (kvStartsWith(addr, "CTC"))
        return true;
    const QChar first = upperAt(addr, 0);
    return (first == QLatin1Char('T') || first == QLatin1Char('C')) && isDigitAt(addr, 1);
}

bool kvIsWordDevice(const QString &addr)
{
    const QChar first = upperAt(addr, 0);
    return first == QLatin1Char('B') || first == QLatin1Char('R') || first == QLatin1Char('W')
        || first == QLatin1Char('Z')
        || isOneOf(head(addr), {"CM", "CR", "DM", "EM", "FM", "TM", "LR", "MR", "VM", "VB"});
}

bool kvIsDWordDevice(const QString &addr)
{
    return isOneOf(head(addr), {"AT", "TC", "TS", "CC", "CS"});
}

bool kvIsHighSpeedCounterDevice(const QString &addr)
{
    return addr.contains(QLatin1String("CTC"), Qt::CaseInsensitive) || kvStartsWith(addr, "CTH");
}
