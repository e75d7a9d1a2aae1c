#include "animationtriggeritem.h"

#include "kdatastream.h"
#include "khost.h"
#include "tagsystem.h"

#include <QVariant>

AnimationTriggerItem::AnimationTriggerItem(QObject *parent)
    : QObject(parent)
{
    init();
}

AnimationTriggerItem::AnimationTriggerItem(const TriggerType &type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
    init();
}

AnimationTriggerItem::AnimationTriggerItem(const int &tagId, const TriggerType &type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
    init();
    setTriggerTagID(tagId);
}

AnimationTriggerItem::~AnimationTriggerItem() = default;

AnimationTriggerItem &AnimationTriggerItem::operator=(const AnimationTriggerItem &other)
{
    m_tagId = other.m_tagId;
    m_type = other.m_type;
    return *this;
}

void AnimationTriggerItem::init()
{
    m_projectKey = KHost::currentProject();
}

TagSystem *AnimationTriggerItem::tags() const
{
    return TagSystem::instance(m_projectKey);
}

void AnimationTriggerItem::setTriggerTagID(const int &id)
{
    if (id == m_tagId)
        return;
    m_tagId = id;
    bool known = false;
    const CommunicatorCommand command = tags()->getCommunicatorCommandByIndex(id, known);
    if (known)
        m_command = command;
}

void AnimationTriggerItem::setCommunicatorCommand()
{
    bool known = false;
    const CommunicatorCommand command = tags()->getCommunicatorCommandByIndex(m_tagId, known);
    m_command = known ? command : CommunicatorCommand::defaultCommand();
}

void AnimationTriggerItem::update(QObject *, const QString &, const QByteArray &data)
{
    QVariant value;
    tags()->byteArray2Var(m_tagId, data, value);
    emit valueChanged(m_type, value.toInt());
}

void AnimationTriggerItem::bitupdate(QObject *, const QString &, bool bit)
{
    emit valueChanged(m_type, bit ? 1 : 0);
}

KDataStream &operator<<(KDataStream &stream, const AnimationTriggerItem &item)
{
    return stream << item.m_tagId << item.m_type;
}

KDataStream &operator>>(KDataStream &stream, AnimationTriggerItem &item)
{
    return stream >> item.m_tagId >> item.m_type;
}
