#include "scheduletimes.h"

#include <QStringList>

ScheduleItemTime::ScheduleItemTime(int month, int day, int hour, int minute, int second)
    : month(month)
    , day(day)
    , hour(hour)
    , minute(minute)
    , second(second)
{
}

bool ScheduleItemTime::operator==(const ScheduleItemTime &other) const
{
    return month == other.month && day == other.day && hour == other.hour && minute == other.minute
           && second == other.second;
}

QString ScheduleItemTime::toString() const
{
    return QStringLiteral("%1/%2/%3/%4/%5").arg(month).arg(day).arg(hour).arg(minute).arg(second);
}

void ScheduleItemTime::fromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    const auto part = [&parts](int index) { return index < parts.size() ? parts.at(index).toInt() : 0; };
    month = part(0);
    day = part(1);
    hour = part(2);
    minute = part(3);
    second = part(4);
}

QString ScheduleTags::toString() const
{
    QString text;
    for (int tag : m_tags)
        text += QString::number(tag) + QLatin1Char('/');
    return text;
}

void ScheduleTags::fromString(const QString &text)
{
    m_tags.clear();
    for (const QString &part : text.split(QLatin1Char('/'))) {
        if (!part.isEmpty())
            m_tags.append(part.toInt());
    }
}
