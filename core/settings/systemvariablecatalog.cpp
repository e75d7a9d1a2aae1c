/*
 * Builds the list of system variables and answers group and filter queries over it. An item
 * derives its key from its group and name while it is constructed, and the catalogue's constructor
 * fills the list through addVariables(). A query first compares the group exactly and then, unless
 * the filter is empty, tries the filter as a key or as a fuzzy pattern. Matching items come back
 * in the order they were added.
 */
#include "systemvariablecatalog.h"

#include <QRegExp>
#include <QSet>

SystemVariableCatalogItem::SystemVariableCatalogItem(const QStringList &list)
    : name(list.value(0))
    , group(list.value(1))
    , description(list.value(2))
{
    // Must run after the three texts are set, because the key is derived from them. Changing the
    // group or name later needs another makeKey() call.
    makeKey();
}

void SystemVariableCatalogItem::makeKey()
{
    key = SystemVariableCatalog::makeKey(group, name);
}

bool SystemVariableCatalogItem::fuzzymatch(const QString &text) const
{
    // The key needs its own test, since the pattern below is not tried on it: "%Alarm:Last_alarm&"
    // occurs in none of the three texts.
    if (text == key)
        return true;
    // If the pattern is not a valid expression, as with the filter "(", indexIn() gives -1 and
    // nothing matches.
    const QRegExp pattern(makefuzzypattern(text), Qt::CaseInsensitive);
    return pattern.indexIn(name) != -1 || pattern.indexIn(group) != -1 || pattern.indexIn(description) != -1;
}

SystemVariableCatalog::SystemVariableCatalog(QObject *parent)
    : QObject(parent)
{
    initVariables();
}

SystemVariableCatalog::SystemVariableCatalog(const SystemVariableCatalog &other)
    : QObject(nullptr)
    , m_items(other.m_items)
{
}

SystemVariableCatalog &SystemVariableCatalog::operator=(const SystemVariableCatalog &other)
{
    m_items = other.m_items;
    return *this;
}

void SystemVariableCatalog::initVariables()
{
    const QString system = QStringLiteral("System");
    const QString alarm = QStringLiteral("Alarm");
    addVariables(QStringLiteral("Time"), system, tr("Current time"));
    addVariables(QStringLiteral("Date"), system, tr("Current date"));
    addVariables(QStringLiteral("Current screen"), system, tr("Current main screen."));
    addVariables(QStringLiteral("Last alarm"), alarm, tr("Last trigger alarm name."));
    addVariables(QStringLiteral("Last alarm time"), alarm, tr("Last alarm triggered time."));
    addVariables(QStringLiteral("Current alarm number"), alarm, tr("How many alarm triggered"));
}

void SystemVariableCatalog::addVariables(const QString &name, const QString &group, const QString &description)
{
    m_items.append(SystemVariableCatalogItem({name, group, description}));
}

QString SystemVariableCatalog::makeKey(const QString &category, const QString &name)
{
    QString key = QLatin1Char('%') + category + QLatin1Char(':') + name + QLatin1Char('&');
    return key.replace(QRegExp(QStringLiteral("\\s")), QStringLiteral("_"));
}

QStringList SystemVariableCatalog::groups() const
{
    // The set removes duplicates but has no fixed order, so callers that need one must sort the
    // result.
    QSet<QString> groups;
    for (const SystemVariableCatalogItem &item : m_items)
        groups.insert(item.group);
    return groups.values();
}

QList<SystemVariableCatalogItem> SystemVariableCatalog::items(const QString &group, const QString &filter) const
{
    QList<SystemVariableCatalogItem> found;
    for (const SystemVariableCatalogItem &item : m_items) {
        if (item.group == group && (filter.isEmpty() || item.fuzzymatch(filter)))
            found.append(item);
    }
    return found;
}

QString makefuzzypattern(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString pattern = QStringLiteral(".*");
    for (const QChar c : text)
        pattern += c + QStringLiteral(".*");
    return pattern;
}
