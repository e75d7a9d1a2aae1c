#ifndef SCHEDULETAGITEM_H
#define SCHEDULETAGITEM_H

#include "singlecommandobserver.h"

#include <QObject>

// The observer of one tag of a schedule item: it takes the tag's values
// from the tag's link and hands them on with the role the tag plays for
// the item (ScheduleItem's *_TAG_INDEX constants).
class ScheduleTagItem : public QObject, public SingleCommandObserver
{
    Q_OBJECT

public:
    explicit ScheduleTagItem(int type, QObject *parent = nullptr);
    ScheduleTagItem(int type, int tag, QObject *parent = nullptr);

    int type() const { return m_type; }
    int tag() const { return m_tag; }
    void setTag(int tag);
    // The tag's device command, or the empty command ("S>NULL") for no tag
    // or a tag the tag database does not know.
    void setCommunicatorCommand();

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return true; }
    bool isBitType() override { return true; }

signals:
    void valueChanged(int type, int value);

private:
    // Links deliver a lane's values again whenever any of them changes and
    // after every write; only a new value is handed on, or each status
    // write would bring the next.
    void handOn(int value);

    int m_type;
    int m_tag = -1;
    bool m_hasValue = false;
    int m_value = 0;
};

#endif // SCHEDULETAGITEM_H
