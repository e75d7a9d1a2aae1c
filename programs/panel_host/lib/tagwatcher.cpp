#include "tagwatcher.h"

TagWatcher::TagWatcher(const TagSystem &tags, int tagId, const QString &name, const CommunicatorCommand &command,
                       Report report, QObject *parent)
    : QObject(parent)
    , m_tagId(tagId)
    , m_name(name)
    , m_reader(tags, tagId)
    , m_command(command)
    , m_key(command.stringKey())
    , m_report(std::move(report))
{
}

bool TagWatcher::isOwnKey(const QString &key)
{
    // The shared data alone: its characters are cold in the cache on a
    // screen of thousands of watched tags.
    if (key.isSharedWith(m_key))
        return true;
    if (key != m_key)
        return false;
    m_key = key;
    return true;
}

// Links deliver under the command's key, the recipe runtime under the
// recipe tag's name.
void TagWatcher::update(QObject *, const QString &key, const QByteArray &data)
{
    if (!isOwnKey(key) && key != m_command.address)
        return;
    m_reader.read(data, m_text);
    reportText();
}

void TagWatcher::bitupdate(QObject *, const QString &key, bool value)
{
    if (!isOwnKey(key))
        return;
    m_text = value ? QStringLiteral("1") : QStringLiteral("0");
    reportText();
}

void TagWatcher::reportText()
{
    if (m_hasValue && m_text == m_value)
        return;
    m_hasValue = true;
    // Swapped, not copied: neither string is shared, so the next value is
    // written over the old characters.
    m_value.swap(m_text);
    if (m_report)
        m_report(m_name, m_value);
}
