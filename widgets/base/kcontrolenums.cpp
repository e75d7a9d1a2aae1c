/*
 * Streams the text alignment as a plain int, so the enum's numbers are part of the stored form,
 * and numbers new control names from one process-wide counter.
 */
#include "kcontrolenums.h"

#include "kdatastream.h"

int UniObjectName::s_counter = 0;

QString UniObjectName::getUniName()
{
    return QStringLiteral("Ctl%1").arg(s_counter++, 4, 10, QLatin1Char('0'));
}

KDataStream &operator<<(KDataStream &s, KMultiStateControlEnums::TextAlignment alignment)
{
    return s << int(alignment);
}

KDataStream &operator>>(KDataStream &s, KMultiStateControlEnums::TextAlignment &alignment)
{
    int value = 0;
    s >> value;
    alignment = KMultiStateControlEnums::TextAlignment(value);
    return s;
}
