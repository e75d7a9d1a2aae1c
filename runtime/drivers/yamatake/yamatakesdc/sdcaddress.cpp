#include "sdcaddress.h"

#include "cplframes.h"
#include "drivertools.h"

namespace {

QString hexKey(int number)
{
    return QString::number(number, 16).toUpper();
}

} // namespace

SdcAddress SdcAddress::of(const QString &text)
{
    const QString word = wordText(text);
    const QByteArray area = ExtractPrefixSymbol(word);
    SdcAddress address;
    if (area.startsWith("RAMH") || area.startsWith("ROMH")) {
        address.m_notation = Hexadecimal;
        address.m_hexText = word.mid(4).toUpper().toLatin1();
        bool ok = false;
        const uint number = address.m_hexText.toUInt(&ok, 16);
        address.m_number = ok && number <= 0xFFFF ? int(number) : -1;
    } else if (area.startsWith("RAM") || area.startsWith("ROM")) {
        address.m_notation = Decimal;
        address.m_number = ExtractPLCDeviceAddress(word, 10);
        address.m_hexText = hexKey(address.m_number).toLatin1();
    }
    return address;
}

int SdcAddress::bitOf(const QString &text)
{
    return text.isEmpty() ? 0 : qMax(0, hexDigitValue(text.at(text.size() - 1).toLatin1()));
}

QString SdcAddress::wordText(const QString &text)
{
    return text.section(QLatin1Char('.'), 0, 0);
}

QString SdcAddress::key() const
{
    return QString::fromLatin1(m_hexText);
}

QStringList SdcAddress::randomReadKeys() const
{
    if (m_number < 0 || m_number > 0xFFFF || m_hexText.size() > Cpl::WordDigits)
        return {};
    QStringList keys{hexKey(m_number)};
    if (m_notation == Hexadecimal && !keys.contains(key()))
        keys.append(key());
    return keys;
}
