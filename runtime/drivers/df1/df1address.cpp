#include "df1address.h"

#include "df1pccc.h"

namespace {

// The decimal text modulo `modulus`: any number of digits is taken.
unsigned int decimalModulo(const QString &digits, unsigned int modulus)
{
    unsigned int value = 0;
    for (QChar c : digits)
        value = (value * 10 + unsigned(c.digitValue())) % modulus;
    return value;
}

unsigned short elementOf(const QString &digits)
{
    return ushort(decimalModulo(digits, 65536));
}

unsigned char bitOf(const QString &digits)
{
    return uchar(decimalModulo(digits, 256));
}

} // namespace

char Df1Address::letter() const
{
    return file.isEmpty() ? '\0' : char(QChar::toUpper(ushort(uchar(file.at(0)))));
}

bool Df1Address::isTimerCounterOrControl() const
{
    const char c = letter();
    return c == 'T' || c == 'C' || c == 'R';
}

Df1AddressForms::Df1AddressForms()
    : m_bitType1(QStringLiteral("^(\\w+):(\\d+)/(\\d+)$"), Qt::CaseSensitive, QRegExp::RegExp2)
    , m_bitType2(QStringLiteral("^(\\w+):(\\d+)/([a-z]+)$"), Qt::CaseInsensitive, QRegExp::RegExp2)
    , m_bitType3(QStringLiteral("^(\\w+):(\\d+)\\.([a-z]+)/(\\d+)$"), Qt::CaseInsensitive, QRegExp::RegExp2)
    , m_wordType1(QStringLiteral("^(\\w+):(\\d+)$"), Qt::CaseSensitive, QRegExp::RegExp2)
    , m_wordType2(QStringLiteral("^(\\w+):(\\d+)\\.([a-z]+)"), Qt::CaseInsensitive, QRegExp::RegExp2)
{
}

bool Df1AddressForms::bitType1(const QString &text, Df1Address &address)
{
    if (m_bitType1.indexIn(text) < 0)
        return false;
    address = Df1Address();
    address.file = m_bitType1.cap(1).toLatin1();
    address.element = elementOf(m_bitType1.cap(2));
    address.bit = bitOf(m_bitType1.cap(3));
    return true;
}

bool Df1AddressForms::bitType2(const QString &text, Df1Address &address)
{
    if (m_bitType2.indexIn(text) < 0)
        return false;
    address = Df1Address();
    address.file = m_bitType2.cap(1).toLatin1();
    address.element = elementOf(m_bitType2.cap(2));
    address.name = m_bitType2.cap(3).toLatin1();
    return true;
}

bool Df1AddressForms::bitType3(const QString &text, Df1Address &address)
{
    if (m_bitType3.indexIn(text) < 0)
        return false;
    address = Df1Address();
    address.file = m_bitType3.cap(1).toLatin1();
    address.element = elementOf(m_bitType3.cap(2));
    address.name = m_bitType3.cap(3).toLatin1();
    address.bit = bitOf(m_bitType3.cap(4));
    return true;
}

bool Df1AddressForms::wordType1(const QString &text, Df1Address &address)
{
    if (m_wordType1.indexIn(text) < 0)
        return false;
    address = Df1Address();
    address.file = m_wordType1.cap(1).toLatin1();
    address.element = elementOf(m_wordType1.cap(2));
    return true;
}

bool Df1AddressForms::wordType2(const QString &text, Df1Address &address)
{
    if (m_wordType2.indexIn(text) < 0)
        return false;
    address = Df1Address();
    address.file = m_wordType2.cap(1).toLatin1();
    address.element = elementOf(m_wordType2.cap(2));
    address.name = m_wordType2.cap(3).toLatin1();
    return true;
}
