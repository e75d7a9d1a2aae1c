#include "i18nstringlite.h"

#include "i18nserial.h"
#include "i18nstring.h"
#include "kdatastream.h"

namespace {

I18nSerial &serial()
{
    static I18nSerial instance;
    return instance;
}

bool isSlot(int slot)
{
    return slot >= 0 && slot < I18nString::Slots;
}

} // namespace

I18nStringLite::I18nStringLite()
    : m_id(serial().next())
{
}

void I18nStringLite::renewId()
{
    m_id = serial().next();
}

void I18nStringLite::setString(int slot, const QString &text)
{
    if (!isSlot(slot))
        return;
    while (m_strings.size() <= slot)
        m_strings.append(QStringLiteral(""));
    m_strings[slot] = text;
}

QString I18nStringLite::string(int slot) const
{
    if (!isSlot(slot))
        return QString();
    if (slot < m_strings.size())
        return m_strings.at(slot);
    return m_strings.value(0);
}

QString I18nStringLite::stringWithDefault(int slot) const
{
    if (!isSlot(slot))
        return QString();
    const QString text = m_strings.value(slot);
    return text.isEmpty() ? getFirstNonEmptyString() : text;
}

QString I18nStringLite::getFirstNonEmptyString() const
{
    for (const QString &text : m_strings) {
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

KDataStream &operator<<(KDataStream &out, const I18nStringLite &text)
{
    return out << text.m_strings << text.m_id;
}

KDataStream &operator>>(KDataStream &in, I18nStringLite &text)
{
    in >> text.m_strings >> text.m_id;
    serial().raiseTo(text.m_id);
    return in;
}
