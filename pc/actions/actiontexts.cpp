/*
 * Translates each entry once, at construction, into a list that keeps the order and a hash that
 * serves lookups by name.
 */
#include "actiontexts.h"

#include <QCoreApplication>

ActionTexts::ActionTexts(const char *context, std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries) {
        const QString name = QString::fromLatin1(entry.name);
        m_names.append(name);
        // For a name entered twice, the later texts replace the earlier ones.
        m_texts.insert(name, {QCoreApplication::translate(context, entry.displayName),
                              QCoreApplication::translate(context, entry.description)});
    }
}

void ActionTexts::appendNamesMissingFrom(QStringList &list) const
{
    for (const QString &name : m_names) {
        if (!list.contains(name))
            list.append(name);
    }
}
