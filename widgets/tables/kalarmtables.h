#ifndef KALARMTABLES_H
#define KALARMTABLES_H

#include "ktable.h"

class AbstractAlarmService;

// The tables over the alarm service: every alarm item, the alarm history
// and the alarms active now. The screen loader binds the live sources; the
// operations on the selected row go through the alarm service.
class KAlarmTableBase : public KTable
{
    Q_OBJECT

public:
    void initRuntimeProperties() override;
    AbstractAlarmService *alarmService() const { return m_alarms; }

protected:
    KAlarmTableBase(int columns, QWidget *parent);
    // The heads through the project's customized words.
    QStringList customizedHeads(const QStringList &texts) const;
    // Marks `index` and repaints: only its row when marks existed before,
    // else the whole table, whose page text gains the mark.
    void markModified(int index);
    void repaintMarked(int index, bool hadMarks);

    AbstractAlarmService *m_alarms = nullptr;
};

class KAlarmTable : public KAlarmTableBase
{
    Q_OBJECT

public:
    explicit KAlarmTable(QWidget *parent = nullptr);

    QStringList defaultHeadNames() override;

    void setAck(bool ack);
    void showBasicInfoDialogAtSelect();
    void showCustomScreen();
    void setAlarmAutoCloseAtSelect(bool autoClose);
    void setAlarmEnableAtSelect(bool enable);
    void clearTriggeredCount();
    void clearAllTriggeredCount();

protected:
    KTableModelInterface *previewSource() override;
};

class KAlarmHistoryTable : public KAlarmTableBase
{
    Q_OBJECT

public:
    explicit KAlarmHistoryTable(QWidget *parent = nullptr);

    QStringList defaultHeadNames() override;

    void deleteSelectHistoryItem();
    void clearHistory();
    void clearTriggeredCount();
    void clearAllTriggeredCount();

protected:
    KTableModelInterface *previewSource() override;

private:
    // Marks the history rows of the alarms with these ids.
    void markHistoryOf(const QSet<int> &alarmIds);
};

class KCurrentAlarmTable : public KAlarmTableBase
{
    Q_OBJECT

public:
    explicit KCurrentAlarmTable(QWidget *parent = nullptr);

    QStringList defaultHeadNames() override;

protected:
    KTableModelInterface *previewSource() override;
};

#endif // KALARMTABLES_H
