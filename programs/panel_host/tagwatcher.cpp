/*
 * Turns what a link or the recipe runtime delivers for one tag into text. Both delivery methods
 * filter by key and end in report(), which holds the last text and drops repeats.
 */
#include "tagwatcher.h"

#include "tagvaluetext.h"

TagWatcher::TagWatcher(const TagSystem &tags, int tagId, const QString &name, const CommunicatorCommand &command,
                       QObject *parent)
    : QObject(parent)
    , m_tags(tags)
    , m_tagId(tagId)
    , m_name(name)
    , m_command(command)
{
}

// Links deliver under the command's key, the recipe runtime under the
// recipe tag's name.
void TagWatcher::update(QObject *, const QString &key, const QByteArray &data)
{
    if (m_command.hasKey(key) || key == m_command.address)
        report(TagValueText::fromBytes(m_tags, m_tagId, data));
}

void TagWatcher::bitupdate(QObject *, const QString &key, bool value)
{
    if (m_command.hasKey(key))
        report(value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TagWatcher::report(const QString &value)
{
    // Without the flag, a first value with empty text would equal the fresh m_value and go
    // unreported.
    if (m_hasValue && value == m_value)
        return;
    m_hasValue = true;
    m_value = value;
    emit valueChanged(m_name, value);
}
