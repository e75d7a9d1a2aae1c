#ifndef ACTIONTEXTS_H
#define ACTIONTEXTS_H

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>

// The actions a processor offers, in the order it lists them, each with the
// display name and the description an action editor shows, translated in
// the processor's context.
class ActionTexts
{
public:
    struct Entry
    {
        const char *name;
        const char *displayName;
        const char *description;
    };

    ActionTexts(const char *context, std::initializer_list<Entry> entries);

    QStringList names() const { return m_names; }
    // Appends the names `list` does not hold yet, in order.
    void appendNamesMissingFrom(QStringList &list) const;
    // Empty for an action that is not listed.
    QString displayName(const QString &action) const { return m_texts.value(action).displayName; }
    QString description(const QString &action) const { return m_texts.value(action).description; }

private:
    struct Texts
    {
        QString displayName;
        QString description;
    };

    QStringList m_names;
    QHash<QString, Texts> m_texts;
};

#endif // ACTIONTEXTS_H
