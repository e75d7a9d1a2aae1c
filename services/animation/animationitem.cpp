/*
 * Keeps one animation's type as a set of bits, together with the trigger items and the external
 * text that belong to those bits. The tag and source setters switch the bits, setAnimationType()
 * creates the trigger items a new bit needs, and triggerItem() hands out an item only while its
 * bit is set. Value changes of the triggers and timeouts of the external text leave through the
 * one signal valueChanged. The stream operators at the end depend on the same bits to know which
 * records follow.
 */
#include "animationitem.h"

#include "kdatastream.h"

#include <QMap>

AnimationItem::AnimationItem(QObject *parent)
    : QObject(parent)
{
    init();
}

AnimationItem::AnimationItem(int type, const QString &uniqueName, QObject *parent)
    : QObject(parent)
    , m_type(type)
    , m_uniqueName(uniqueName)
{
    init();
}

AnimationItem::~AnimationItem() = default;

// Both constructors call this in their body, after m_type has its value, because the choice of
// trigger items depends on it.
void AnimationItem::init()
{
    initTriggerItem();
    initExternalTextItem();
}

// Runs again at each change of type and adds only what is missing. The axis items are created as a
// pair, so looking for the X item is enough. Clearing a bit leaves its items in the list, and
// setting it again finds them instead of adding duplicates.
void AnimationItem::initTriggerItem()
{
    if ((m_type & MoveAnimation) && !triggerItem(MoveAnimation, AnimationTriggerItem::XAxisTrigger)) {
        m_triggerItems << createTriggerItem(AnimationTriggerItem::XAxisTrigger);
        m_triggerItems << createTriggerItem(AnimationTriggerItem::YAxisTrigger);
    }
    if ((m_type & VisibleAnimation) && !visibleTriggerItem())
        m_triggerItems << createTriggerItem(AnimationTriggerItem::VisibleTrigger);
}

// The text item is created even when no source is set, so the setter and the stream operators can
// use m_externalText without a null check.
void AnimationItem::initExternalTextItem()
{
    m_externalText = std::make_unique<ExternalTextItem>(ExternalTextItem::NoTextSource, 0);
    connect(m_externalText.get(), &ExternalTextItem::timeOut, this, &AnimationItem::externalTextItemTimedOut);
}

AnimationTriggerItem *AnimationItem::createTriggerItem(AnimationTriggerItem::TriggerType type)
{
    // The animation is the QObject parent and deletes the trigger with itself; the list holds
    // plain pointers.
    auto *trigger = new AnimationTriggerItem(type, this);
    connect(trigger, &AnimationTriggerItem::valueChanged, this, &AnimationItem::valueChanged);
    return trigger;
}

void AnimationItem::setAnimationType(int type)
{
    if (type == m_type)
        return;
    // The new type has to be stored first, since initTriggerItem() reads m_type to decide what to
    // create.
    m_type = type;
    initTriggerItem();
}

// The part before the first slash: "3/Button" gives "3". A name without a slash is returned whole.
QString AnimationItem::screenKeyOf(const QString &uniqueName)
{
    return uniqueName.section(QLatin1Char('/'), 0, 0);
}

// The part after the first slash, up to the next one if there is one: "3/Button" gives "Button".
// Without a slash, value(1) yields an empty string instead of reading past the list.
QString AnimationItem::widgetNameOf(const QString &uniqueName)
{
    return uniqueName.split(QLatin1Char('/')).value(1);
}

AnimationTriggerItem *AnimationItem::triggerItem(int animation, AnimationTriggerItem::TriggerType trigger) const
{
    // The bit decides, not the list: items of a bit that was cleared are still there but must not
    // be handed out. Callers therefore have to expect null.
    if (!(m_type & animation))
        return nullptr;
    for (AnimationTriggerItem *item : m_triggerItems) {
        if (item->triggerType() == trigger)
            return item;
    }
    return nullptr;
}

AnimationTriggerItem *AnimationItem::xAxisTriggerItem() const
{
    return triggerItem(MoveAnimation, AnimationTriggerItem::XAxisTrigger);
}

AnimationTriggerItem *AnimationItem::yAxisTriggerItem() const
{
    return triggerItem(MoveAnimation, AnimationTriggerItem::YAxisTrigger);
}

AnimationTriggerItem *AnimationItem::visibleTriggerItem() const
{
    return triggerItem(VisibleAnimation, AnimationTriggerItem::VisibleTrigger);
}

void AnimationItem::setXAxisTagID(const int &id)
{
    setAxisTagID(AnimationTriggerItem::XAxisTrigger, id);
}

void AnimationItem::setYAxisTagID(const int &id)
{
    setAxisTagID(AnimationTriggerItem::YAxisTrigger, id);
}

void AnimationItem::setAxisTagID(AnimationTriggerItem::TriggerType axis, int id)
{
    // The bit is set before the look-up below, because setting it creates the axis items and
    // without it triggerItem() returns null.
    if (id >= 0)
        setAnimationType(m_type | MoveAnimation);
    else if (xAxisTagID() < 0 && yAxisTagID() < 0)
        setAnimationType(m_type & ~MoveAnimation);
    if (AnimationTriggerItem *trigger = triggerItem(MoveAnimation, axis))
        trigger->setTriggerTagID(id);
}

void AnimationItem::setVisibleTagID(const int &id)
{
    // A negative id clears the bit. The look-up then gives null, so the id is not passed on to the
    // trigger item.
    setAnimationType(id < 0 ? m_type & ~VisibleAnimation : m_type | VisibleAnimation);
    if (AnimationTriggerItem *trigger = visibleTriggerItem())
        trigger->setTriggerTagID(id);
}

void AnimationItem::setExternalTextSource(const int &source)
{
    // Sources of 0 and below count as no text and clear the bit, but the text item is told the
    // source either way.
    setAnimationType(source <= 0 ? m_type & ~ExternalTextAnimation : m_type | ExternalTextAnimation);
    m_externalText->setTextSource(source);
}

void AnimationItem::setCommunicatorCommand()
{
    for (AnimationTriggerItem *trigger : qAsConst(m_triggerItems))
        trigger->setCommunicatorCommand();
}

void AnimationItem::externalTextItemTimedOut(int type, int value)
{
    // The index moves on before the signal, so a slot called directly already sees the new one.
    ++m_externalTextIndex;
    emit valueChanged(type, value);
}

namespace {

// A damaged record can retype a trigger item so that a getter finds none:
// its record is then written as "no tag", and read past.
void writeTrigger(KDataStream &stream, const AnimationTriggerItem *trigger, AnimationTriggerItem::TriggerType type)
{
    // The substitute writes an id of -1 and the type, so the fields that follow stay where the
    // reader looks for them.
    if (trigger)
        stream << *trigger;
    else
        stream << -1 << int(type);
}

void readTrigger(KDataStream &stream, AnimationTriggerItem *trigger)
{
    // Takes the values when there is no item to fill. They still have to be read, or the next
    // field would start in the middle of this record.
    AnimationTriggerItem skipped;
    stream >> (trigger ? *trigger : skipped);
}

} // namespace

// Writes name, type, the X and Y records, the visible record and the text settings. The trigger
// records are present only if their bit is set, but the text settings are written for each type.
// The order must match operator>> exactly, as nothing in the stream marks where a record begins.
KDataStream &operator<<(KDataStream &stream, const AnimationItem &item)
{
    stream << item.m_uniqueName << item.m_type;
    if (item.m_type & AnimationItem::MoveAnimation) {
        writeTrigger(stream, item.xAxisTriggerItem(), AnimationTriggerItem::XAxisTrigger);
        writeTrigger(stream, item.yAxisTriggerItem(), AnimationTriggerItem::YAxisTrigger);
    }
    if (item.m_type & AnimationItem::VisibleAnimation)
        writeTrigger(stream, item.visibleTriggerItem(), AnimationTriggerItem::VisibleTrigger);
    return stream << item.m_externalText->exportData();
}

KDataStream &operator>>(KDataStream &stream, AnimationItem &item)
{
    QString name;
    int type = 0;
    stream >> name >> type;
    item.setUniqueName(name);
    if (type == 0)
        type = AnimationItem::MoveAnimation;
    // Has to come before the trigger records: setting the type creates the items that the getters
    // below return as targets.
    item.setAnimationType(type);
    if (type & AnimationItem::MoveAnimation) {
        readTrigger(stream, item.xAxisTriggerItem());
        readTrigger(stream, item.yAxisTriggerItem());
    }
    if (type & AnimationItem::VisibleAnimation)
        readTrigger(stream, item.visibleTriggerItem());
    // Streams up to version 86 carry no text settings. Reading them there would consume the data
    // of whatever follows, so the text item keeps what it has; from 87 on the map is read.
    if (stream.KVersion() > 86) {
        QMap<QString, QString> settings;
        stream >> settings;
        item.m_externalText->importData(settings);
    }
    return stream;
}
