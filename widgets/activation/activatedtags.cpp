/*
 * Enables and disables widgets as the values of their activation tags change. Attaching a widget
 * looks up its tag's command and keeps a copy; arriving values are then matched by key against the
 * attached widgets' commands. Count the commands before fetching them by index: the counting fills
 * the keyed map that commandAt() reads.
 */
#include "activatedtags.h"

#include "communicatorcommand.h"
#include "tagsystem.h"

#include <QSet>
#include <QVariant>
#include <QWidget>

#include <algorithm>

ActivatedTags::ActivatedTags(QObject *parent) : ActivatedTagGroup(parent) {}

ActivatedTags::~ActivatedTags()
{
    detachAllObservers();
}

void ActivatedTags::registerFactory()
{
    ActivatedTagGroup::setFactory([](QObject *parent) -> ActivatedTagGroup * { return new ActivatedTags(parent); });
}

void ActivatedTags::attachObserver(QObject *widget)
{
    if (!widget || !widget->isWidgetType() || m_widgetCommands.contains(widget))
        return;
    bool ok = false;
    const int tagId = widget->property("activationTag").toInt(&ok);
    if (!ok)
        return;
    const int status = widget->property("activationTagStatus").toInt();
    // A negative status leaves the widget unattached; a missing property reads as 0 and attaches
    // it.
    if (status < 0)
        return;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok)
        return;
    m_commands.push_back(std::make_unique<CommunicatorCommand>(command));
    // The map only borrows the command: m_commands owns it, and the pointer stays good when that
    // vector grows.
    m_widgetCommands.insert(widget, m_commands.back().get());
    // A widget deleted without being detached must not be reached again.
    connect(widget, &QObject::destroyed, this, [this, widget] { m_widgetCommands.remove(widget); });
}

void ActivatedTags::detachObserver(QObject *widget)
{
    if (m_widgetCommands.remove(widget))
        disconnect(widget, &QObject::destroyed, this, nullptr);
}

void ActivatedTags::detachAllObservers()
{
    // Works on a copy of the keys, as detachObserver() removes entries from the map.
    const QList<QObject *> widgets = m_widgetCommands.keys();
    for (QObject *widget : widgets)
        detachObserver(widget);
}

void ActivatedTags::update(QObject *, const QString &key, const QByteArray &data)
{
    apply(key, isOn(data), false);
}

void ActivatedTags::bitupdate(QObject *, const QString &key, bool value)
{
    apply(key, value, true);
}

bool ActivatedTags::isOn(const QByteArray &data)
{
    // One non-zero byte is enough: 00 01 is on, while 00 00 and empty data are off.
    return std::any_of(data.cbegin(), data.cend(), [](char byte) { return byte != 0; });
}

void ActivatedTags::apply(const QString &key, bool on, bool bitsOnly)
{
    for (auto it = m_widgetCommands.cbegin(); it != m_widgetCommands.cend(); ++it) {
        const CommunicatorCommand *command = it.value();
        if (bitsOnly && command->dataType != CommunicatorCommand::BitType)
            continue;
        if (!command->hasKey(key))
            continue;
        auto *widget = qobject_cast<QWidget *>(it.key());
        if (!widget)
            continue;
        const int status = widget->property("activationTagStatus").toInt();
        // Status 0 enables the widget while the tag is on, status 1 while it is off; with 2 or
        // more, either value disables it.
        widget->setEnabled(on ? status == 0 : status == 1);
    }
}

int ActivatedTags::numberOfCommunicateCommand()
{
    for (CommunicatorCommand *command : qAsConst(m_widgetCommands))
        m_keyedCommands.insert(command->stringKey(), command);
    releaseUnusedCommands();
    return m_keyedCommands.size();
}

void ActivatedTags::releaseUnusedCommands()
{
    QSet<const CommunicatorCommand *> held;
    for (const CommunicatorCommand *command : qAsConst(m_keyedCommands))
        held.insert(command);
    for (const CommunicatorCommand *command : qAsConst(m_widgetCommands))
        held.insert(command);
    // Detaching frees nothing by itself. A command goes here once neither map points at it, so one
    // still keyed outlives its widget's detaching.
    m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end(),
                                    [&held](const std::unique_ptr<CommunicatorCommand> &command) {
                                        return !held.contains(command.get());
                                    }),
                     m_commands.end());
}

bool ActivatedTags::isBitType()
{
    // Judged by the map's first entry alone; false when no widget is attached.
    return !m_widgetCommands.isEmpty()
           && m_widgetCommands.cbegin().value()->dataType == CommunicatorCommand::BitType;
}

CommunicatorCommand *ActivatedTags::commandAt(int index)
{
    if (index < 0 || index >= m_keyedCommands.size())
        return nullptr;
    return std::next(m_keyedCommands.cbegin(), index).value();
}
