#include "scheduletagitem.h"

#include "tagsystem.h"

#include <QVariant>

ScheduleTagItem::ScheduleTagItem(int type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
}

ScheduleTagItem::ScheduleTagItem(int type, int tag, QObject *parent)
    : ScheduleTagItem(type, parent)
{
    setTag(tag);
}

void ScheduleTagItem::setTag(int tag)
{
    m_tag = tag;
    setCommunicatorCommand();
}

void ScheduleTagItem::setCommunicatorCommand()
{
    m_command = CommunicatorCommand::defaultCommand();
    const TagSystem *tags = TagSystem::instance();
    if (m_tag < 0 || !tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(m_tag, ok);
    if (ok)
        m_command = command;
}

void ScheduleTagItem::update(QObject *, const QString &, const QByteArray &data)
{
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_tag, data, value);
    handOn(int(value.toLongLong()));
}

void ScheduleTagItem::bitupdate(QObject *, const QString &, bool value)
{
    handOn(value ? 1 : 0);
}

void ScheduleTagItem::handOn(int value)
{
    if (m_hasValue && value == m_value)
        return;
    m_hasValue = true;
    m_value = value;
    emit valueChanged(m_type, value);
}
