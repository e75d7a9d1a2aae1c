/*
 * Splits an address text into kind, prefix, number and bank, and derives from them the FINS area
 * and address of a request. The constructor settles the kind, and the other methods only choose by
 * it. Whatever cannot be addressed yields FinsNoArea, which the driver turns into a refusal.
 */
#include "finsaddress.h"

#include "drivertools.h"
#include "finsethframes.h"

namespace {

// TS5, CS5 and TK2 are flags by their second letter; T4 and C5 are not.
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
        // A bank or number too large for an int becomes -1, so the address is refused rather than
        // read as 0.
        m_bank = ok ? bank : -1;
        m_number = emBank.cap(2).toInt(&ok, 10);
        if (!ok)
            m_number = -1;
        // A bank address is complete here and skips the prefix rules below.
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
        return m_number < 0 ? FinsNoArea : FinsEmBankWordArea(m_bank);
    case IndexRegister:
        return FinsIndexRegisterArea;
    case Flag:
        return FinsNoArea;
    case Device:
        break;
    }
    return FinsWordAreaCode(m_prefix);
}

int FinsAddress::wordAddress(int word) const
{
    switch (m_kind) {
    case IndexRegister:
        return FinsIndexRegisterOffset + word;
    case Device:
        return FinsWordAddress(m_prefix, word);
    default:
        return word;
    }
}

int FinsAddress::bitWriteArea() const
{
    switch (m_kind) {
    case EmBank:
        return m_number < 0 ? FinsNoArea : FinsEmBankBitArea(m_bank);
    case Device: {
        // Present values and data registers have no bit area: the bit area
        // of their letter is another device's (DR is D, T the task flags).
        const int words = wordArea();
        if (words == FinsNoArea || words == FinsTimerCounterArea || words == FinsDataRegisterArea)
            return FinsNoArea;
        return FinsBitAreaCode(m_text);
    }
    default:
        return FinsNoArea;
    }
}

int FinsAddress::flagArea() const
{
    return m_kind == Flag ? FinsBitAreaCode(m_text) : FinsNoArea;
}

// Meaningful only when flagArea() gives an area, as the kind is not checked here.
int FinsAddress::flagAddress() const
{
    return FinsFlagAddress(m_text, m_number);
}
