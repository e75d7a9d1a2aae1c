#include "hostlinkcaddress.h"

#include "drivertools.h"

namespace {

HostLinkCAddress::Area wordAreaOf(QChar letter)
{
    switch (letter.toUpper().toLatin1()) {
    case 'I': return HostLinkCAddress::IR;
    case 'H': return HostLinkCAddress::HR;
    case 'A': return HostLinkCAddress::AR;
    case 'L': return HostLinkCAddress::LR;
    case 'T': return HostLinkCAddress::TimerCounter;
    case 'D': return HostLinkCAddress::DM;
    default: return HostLinkCAddress::Invalid;
    }
}

} // namespace

HostLinkCAddress::HostLinkCAddress(const QString &text, bool bit)
    : m_text(text)
{
    if (text.isEmpty())
        return;
    const Area words = wordAreaOf(text.at(0));
    const int number = ExtractPLCDeviceAddress(text, 10);
    if (words == Invalid || (words == DM && bit) || number < 0)
        return;
    if (!bit) {
        m_area = words;
        m_word = number;
    } else if (words == TimerCounter) {
        // Completion flags go by their own number: TC005, not a bit of a word.
        if (!text.startsWith(QLatin1String("TC"), Qt::CaseInsensitive))
            return;
        m_area = CompletionFlag;
        m_word = number;
    } else {
        m_area = words;
        m_word = number / 100;
        m_bit = number % 100;
    }
    if (m_word > lastWord || m_bit > 15)
        m_area = Invalid;
}

char HostLinkCAddress::areaLetter() const
{
    static const char letters[] = {'\0', 'R', 'H', 'J', 'L', 'C', 'D', 'G'};
    return letters[m_area];
}

QByteArray HostLinkCAddress::forcedAreaName() const
{
    switch (m_area) {
    case IR: return "CIO ";
    case HR: return "HR  ";
    case AR: return "AR  ";
    case LR: return "LR  ";
    default: return QByteArray();
    }
}
