#include "finsaddress.h"

#include "drivertools.h"
#include "finsethframes.h"

namespace {

bool secondLetterNamesFlag(const QString &text)
{
    if (text.size() < 2)
        return false;
    const QChar second = text.at(1).toUpper();
    return second == QLatin1Char('S') || second == QLatin1Char('K');
}

} // namespace

FinsAddress::FinsAddress(const QString &text, QRegExp &emBank)
    : m_text(text)
    , m_prefix(ExtractPrefixSymbol(text))
{
    if (emBank.exactMatch(text)) {
        m_kind = EmBank;
        bool ok = false;
        const int bank = emBank.cap(1).toInt(&ok, 16);
        m_bank = ok ? bank : -1;
        m_number = emBank.cap(2).toInt(&ok, 10);
        if (!ok)
            m_number = -1;
        return;
    }
    m_number = ExtractPLCDeviceAddress(text, 10);
    if (m_prefix.toUpper() == "IR")
        m_kind = IndexRegister;
    else if (secondLetterNamesFlag(text))
        m_kind = Flag;
}

int FinsAddress::wordArea() const
{
    switch (m_kind) {
    case EmBank:
        if (m_bank < 0 || m_bank > lastEmBank || m_number < 0)
            return FinsEthNoArea;
        return m_bank < 16 ? FinsEthEmBankWordBase + m_bank : FinsEthEmHighBankWordBase + (m_bank - 16);
    case IndexRegister:
        return FinsEthIndexRegisterArea;
    case Flag:
        return FinsEthNoArea;
    case Device:
        break;
    }
    return FinsEthWordAreaCode(m_prefix);
}

int FinsAddress::wordAddress(int word) const
{
    switch (m_kind) {
    case IndexRegister:
        return FinsEthIndexRegisterOffset + word;
    case Device:
        return FinsEthWordAddress(m_prefix, word);
    default:
        return word;
    }
}

int FinsAddress::bitWriteArea() const
{
    switch (m_kind) {
    case EmBank:
        if (wordArea() == FinsEthNoArea)
            return FinsEthNoArea;
        return m_bank < 16 ? FinsEthEmBankBitBase + m_bank : FinsEthEmHighBankBitBase + (m_bank - 16);
    case Device: {
        // Present values and data registers have no bit area: the bit area
        // of their letter is another device's (DR is D, T the task flags).
        const int words = wordArea();
        if (words == FinsEthNoArea || words == FinsEthTimerCounterArea || words == FinsEthDataRegisterArea)
            return FinsEthNoArea;
        return FinsEthBitAreaCode(m_text);
    }
    default:
        return FinsEthNoArea;
    }
}

int FinsAddress::flagArea() const
{
    return m_kind == Flag ? FinsEthBitAreaCode(m_text) : FinsEthNoArea;
}

int FinsAddress::flagAddress() const
{
    return FinsEthFlagAddress(m_text, m_number);
}
