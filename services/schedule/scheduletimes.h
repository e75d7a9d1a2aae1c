#ifndef SCHEDULETIMES_H
#define SCHEDULETIMES_H

#include <QList>
#include <QString>

// One moment of a schedule item. How `month` and `day` read depends on the
// item's date type: a weekday mask (bit 0 Sunday) for type 0, a weekday
// number (0 Sunday) for type 1, month and day minus one (month 12 for every
// month) for type 2; hour, minute and second are the clock time.
class ScheduleItemTime
{
public:
    ScheduleItemTime() = default;
    ScheduleItemTime(int month, int day, int hour, int minute, int second);

    void copy(const ScheduleItemTime &other) { *this = other; }
    bool operator==(const ScheduleItemTime &other) const;
    bool operator!=(const ScheduleItemTime &other) const { return !(*this == other); }

    // "month/day/hour/minute/second" in decimal: 12/0/7/30/0.
    QString toString() const;
    // The five parts of toString(); a missing part or one that is no number gives 0.
    void fromString(const QString &text);

    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The tag ids of an item's dynamic times, in the order of their roles.
class ScheduleTags
{
public:
    void copy(const ScheduleTags &other) { *this = other; }
    bool operator==(const ScheduleTags &other) const { return m_tags == other.m_tags; }

    QList<int> tags() const { return m_tags; }
    void setTags(const QList<int> &tags) { m_tags = tags; }

    // Every id followed by "/": 12/40/ (empty for no ids).
    QString toString() const;
    // Every non-empty part between "/"s is one id (0 when it is no number).
    void fromString(const QString &text);

private:
    QList<int> m_tags;
};

#endif // SCHEDULETIMES_H
