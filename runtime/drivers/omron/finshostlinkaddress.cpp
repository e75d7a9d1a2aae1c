#include "finshostlinkaddress.h"

#include "drivertools.h"
#include "finsmemory.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &emBankForm()
{
    static const QRegularExpression form(QStringLiteral("^E(\\d+)_(\\d+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form;
}

int orUnknown(int area)
{
    return area == FinsNoArea ? FinsHostLinkAddress::unknownArea : area;
}

} // namespace

FinsHostLinkAddress::FinsHostLinkAddress(const QString &text)
    : m_text(text)
{
    const QRegularExpressionMatch bank = emBankForm().match(text);
    if (bank.hasMatch()) {
        m_kind = EmBank;
        bool ok = false;
        m_bank = bank.captured(1).toInt(&ok);
        if (!ok)
            m_bank = -1;
        m_number = bank.captured(2).toInt(&ok);
        if (!ok)
            m_number = -1;
        return;
    }
    m_prefix = ExtractPrefixSymbol(text).toUpper();
    m_number = ExtractPLCDeviceAddress(text, 10);
    if (m_prefix.startsWith("BCD_") && (m_prefix == "BCD_D" || m_prefix == "BCD_T" || m_prefix == "BCD_C")) {
        m_bcd = true;
        m_prefix = m_prefix.mid(4);
    } else if (m_prefix == "IR") {
        m_kind = IndexRegister;
    } else if (m_prefix.size() >= 2 && (m_prefix.at(1) == 'S' || m_prefix.at(1) == 'K')) {
        m_kind = Flag;
    }
}

bool FinsHostLinkAddress::isReadOnly() const
{
    return m_text.startsWith(QLatin1String("TK"), Qt::CaseInsensitive);
}

bool FinsHostLinkAddress::isForcedFlag() const
{
    return m_kind == Flag && m_prefix.at(1) == 'S';
}

bool FinsHostLinkAddress::isValid() const
{
    return m_number >= 0 && (m_kind != EmBank || FinsEmBankWordArea(m_bank) != FinsNoArea);
}

int FinsHostLinkAddress::wordArea() const
{
    switch (m_kind) {
    case EmBank:
        return FinsEmBankWordArea(m_bank);
    case IndexRegister:
        return FinsIndexRegisterArea;
    case Flag:
        break;
    case Device:
        // Other prefixes of B reach the timers, as BCD_T does.
        if (m_prefix.startsWith('B'))
            return FinsTimerCounterArea;
        break;
    }
    return orUnknown(FinsWordAreaCode(m_prefix));
}

int FinsHostLinkAddress::wordAddress(int word) const
{
    switch (m_kind) {
    case IndexRegister:
        return (FinsIndexRegisterOffset + word) & 0xFFFF;
    case Device:
        return FinsWordAddress(m_prefix, word) & 0xFFFF;
    default:
        return word & 0xFFFF;
    }
}

int FinsHostLinkAddress::bitWriteArea() const
{
    switch (m_kind) {
    case EmBank:
        return FinsEmBankBitArea(m_bank);
    case Device: {
        // Present values and data registers have no bits of their own: the
        // bit area of their letter is another device's (DR is D, T the task
        // flags).
        const int words = wordArea();
        if (words == FinsTimerCounterArea || words == FinsDataRegisterArea)
            return FinsNoArea;
        return orUnknown(FinsBitAreaCode(m_text));
    }
    default:
        return FinsNoArea;
    }
}

int FinsHostLinkAddress::flagArea() const
{
    return orUnknown(FinsBitAreaCode(m_text));
}

int FinsHostLinkAddress::flagAddress() const
{
    return FinsFlagAddress(m_text, m_number) & 0xFFFF;
}
