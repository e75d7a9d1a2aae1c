#ifndef SCHEDULEITEM_H
#define SCHEDULEITEM_H

#include "dailymoment.h"
#include "kaction.h"
#include "scheduletimes.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

class ConnectObserverInterface;
class KDataStream;
class ScheduleTagItem;

// One entry of the project's schedule list: a start and an end action, the
// moments they are due (a clock time and a date rule, see ScheduleItemTime),
// whether the times come from tags ("dynamic"), whether the item is brought
// into step once at power on, and the tag that enables it.
//
// At each clock update (isTimeMatched) an item without an end time emits
// triggerAction with its start action once for each date its moment has
// been passed on: at the update of its second, or at the first update past
// it after a clock set forward over it, never again after a clock set back
// over it. An item with a window holds a state: it emits the start
// action when an update finds its window open and the last found it shut,
// and the end action the other way round, whatever lies between two
// updates (a clock set either way, midnight, a daylight-saving change).
// Its tag observers
// (setCommunicatorCommand) feed the enable state and the dynamic times; a
// dynamic item answers every new value with a status written back to its
// status tag, through the same signal. GUI thread only.
class ScheduleItem : public QObject
{
    Q_OBJECT

public:
    // Date rules (dateType).
    static constexpr int WeekdaysDateType = 0;
    static constexpr int WeeklySpanDateType = 1;
    static constexpr int DayOfMonthDateType = 2;

    // Tag roles: what a tag of the item stands for.
    static constexpr int STATUS_TAG_INDEX = 1;
    static constexpr int START_DAY_TAG_INDEX = 3;
    static constexpr int START_HOUR_TAG_INDEX = 4;
    static constexpr int START_MINUTE_TAG_INDEX = 5;
    static constexpr int START_SECOND_TAG_INDEX = 6;
    static constexpr int END_DAY_TAG_INDEX = 7;
    static constexpr int END_HOUR_TAG_INDEX = 8;
    static constexpr int END_MINUTE_TAG_INDEX = 9;
    static constexpr int END_SECOND_TAG_INDEX = 10;
    static constexpr int ENABLE_TAG_INDEX = 11;
    static constexpr int START_MONTH_TAG_INDEX = 12;

    // Status codes written to the status tag.
    static constexpr int StatusValid = 1;
    static constexpr int StatusInvalid = 3;

    explicit ScheduleItem(QObject *parent = nullptr);
    // Copies take the stored fields and the enable state, never the tag
    // observers or the values read from tags; the id only in the panel
    // runtime (the application's property "wxr_env"), elsewhere a copy
    // keeps its own.
    ScheduleItem(const ScheduleItem &other);
    ScheduleItem &operator=(const ScheduleItem &other);
    ~ScheduleItem() override;
    void copy(const ScheduleItem &other);
    // Items are the same item when their ids are equal.
    bool operator==(const ScheduleItem &other) const { return m_id == other.m_id; }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    KAction startAction() const { return m_startAction; }
    void setStartAction(const KAction &action) { m_startAction = action; }
    KAction endAction() const { return m_endAction; }
    void setEndAction(const KAction &action) { m_endAction = action; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    ScheduleItemTime startTime() const { return m_startTime; }
    void setStartTime(const ScheduleItemTime &time) { m_startTime = time; }
    ScheduleItemTime endTime() const { return m_endTime; }
    void setEndTime(const ScheduleItemTime &time) { m_endTime = time; }
    bool isDynamic() const { return m_isDynamic; }
    void setDynamic(bool dynamic) { m_isDynamic = dynamic; }
    int dateType() const { return m_dateType; }
    void setDateType(int type) { m_dateType = type; }
    bool useEndTime() const { return m_useEndTime; }
    void setUseEndTime(bool use) { m_useEndTime = use; }
    bool autoRunPowerOn() const { return m_autoRunPowerOn; }
    void setAutoRunPowerOn(bool run) { m_autoRunPowerOn = run; }
    int enableBitTag() const { return m_enableBitTag; }
    void setEnableBitTag(int tagId) { m_enableBitTag = tagId; }
    ScheduleTags dynamicTags() const { return m_dynamicTags; }
    void setDynamicTags(const ScheduleTags &tags) { m_dynamicTags = tags; }
    bool isEnabled() const { return m_enabled; }
    ScheduleItemTime dynamicStart() const { return m_dynamicStart; }
    ScheduleItemTime dynamicEnd() const { return m_dynamicEnd; }

    // One clock update (scheduleitemmatching.cpp): emits the start action
    // once its moment has been passed on a date it has not run for, or for an item with a window the action of the state
    // its window changed to since the last update; at the first update of a
    // power-on item the start or the end action as `now` lies inside its
    // window or not. Whether it emitted (a repeat of the last time: true).
    bool isTimeMatched(const QDateTime &now);
    bool compareTime(const ScheduleItemTime &time, const QDateTime &now, bool isEnd) const;
    // Whether weekday `dayOfWeek` (1 Monday .. 7 Sunday) is set in `mask`.
    static bool isWeekDayMatched(int mask, int dayOfWeek);
    // Whether the item has windows: an end time in use that is not its
    // start's moment. Windows over midnight end on the next day.
    bool holdsWindow() const;
    // The item's window around `now`: the one open at `now`, else the last
    // that began before it; invalid when none began as long before as a
    // window of its date rule can last.
    QPair<QDateTime, QDateTime> transFormScheduleItemTime(const QDateTime &now) const;
    // The end of the window `now` lies in, for an item with an end time;
    // invalid outside its window or without an end time.
    QDateTime windowEnd(const QDateTime &now) const;
    // Whether `now` lies in the item's window, from its start up to, not
    // including, its end.
    bool isInsideWindow(const QDateTime &now) const;
    // The action that holds the state the window gives `now`: the start
    // action inside the window, the end action outside.
    const KAction &stateAction(const QDateTime &now) const;
    // Whether the item holds a state (a window with an end) that is ready
    // to be brought into step: enabled, its power-on step done and every
    // tag it depends on read.
    bool holdsState() const
    {
        return holdsWindow() && m_enabled && !m_autoRunPowerOn && everyTagRead();
    }

    // Tag side (scheduleitemtags.cpp).
    void initTagIndexMap();
    // StatusValid, after taking the dynamic values over as the start and end
    // times, or StatusInvalid, leaving them as they were.
    int validateDynamicTime();
    bool isDateValid() const;
    static bool isTimeFormatValid(int hour, int minute, int second);
    static bool isEndTimeEarlier(const ScheduleItemTime &start, const ScheduleItemTime &end, bool orEqual);
    void transFormDynamicData();
    void returnStatus(int status);
    bool isEveryTagUpdated();
    // Whether every dynamic time tag of the item has delivered a value.
    bool dynamicTagsRead() const;
    // The same, and the enable tag too when the item has one.
    bool everyTagRead() const;
    // The tag observers, in the order they were made.
    QList<ConnectObserverInterface *> observers() const;
    QList<ScheduleTagItem *> tagItems() const { return m_tagItems; }

signals:
    // An action's settings, or a status write for the I/O action processor.
    void triggerAction(KACTION_PACKDATA pack);

public slots:
    // Makes the observers of the enable tag and of the dynamic tags.
    void setCommunicatorCommand();
    void tagItemValueChanged(int type, int value);

private:
    void addTagItem(int role, int tagId);
    void emitAction(const KAction &action);
    // Whether the date rule starts a window (or the start moment) on `date`.
    bool startsOn(const QDate &date) const;
    // Whether the moment of an item without a window is due at `now`.
    bool isMomentDue(const QDateTime &now);
    // The clock face (LocalMoments) of the end of the window that starts on `startDate`.
    qint64 windowEndFace(const QDate &startDate) const;

    // What the last update found the window to be.
    enum class WindowState { Unknown, Open, Closed };

    // Stored in the record.
    QString m_name;
    KAction m_startAction;
    KAction m_endAction;
    int m_id = -1;
    ScheduleItemTime m_startTime;
    ScheduleItemTime m_endTime{-1, -1, -1, -1, -1};
    bool m_isDynamic = false;
    int m_dateType = WeekdaysDateType;
    bool m_useEndTime = false;
    bool m_autoRunPowerOn = false;
    int m_enableBitTag = -1;
    ScheduleTags m_dynamicTags;
    // Run-time state: only `enabled` is copied.
    bool m_enabled = true;
    QList<ScheduleTagItem *> m_tagItems;
    QMap<int, QList<int>> m_tagIndexMap;
    ScheduleItemTime m_dynamicStart;
    ScheduleItemTime m_dynamicEnd;
    QMap<int, bool> m_updatedTags;
    QDateTime m_lastUpdateTime;
    WindowState m_windowState = WindowState::Unknown;
    // The dates the moment has been passed on, for an item without a window.
    DailyMoment m_moment;
};

KDataStream &operator<<(KDataStream &stream, const ScheduleItem &item);
KDataStream &operator>>(KDataStream &stream, ScheduleItem &item);

QString boolToString(bool value);
// True only for exactly "true".
bool stringToBool(const QString &text);

#endif // SCHEDULEITEM_H
