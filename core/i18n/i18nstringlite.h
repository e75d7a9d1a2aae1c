#ifndef I18NSTRINGLITE_H
#define I18NSTRINGLITE_H

#include <QMetaType>
#include <QStringList>

class KDataStream;

// The texts of a multi-language text without formats: entry i is the text
// of language slot i, and the list may be shorter than 16. Named, compared
// and ordered by an id from its own process-wide serial (GUI thread only).
class I18nStringLite
{
public:
    I18nStringLite();

    bool operator==(const I18nStringLite &other) const { return m_id == other.m_id; }
    bool operator<(const I18nStringLite &other) const { return m_id < other.m_id; }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    void renewId();

    // True for an empty list; empty texts still count as entries.
    bool isNull() const { return m_strings.isEmpty(); }

    void setString(int slot, const QString &text);
    void setStringList(const QStringList &strings) { m_strings = strings; }
    // A slot past the list answers the first entry.
    QString string(int slot) const;
    // An empty or missing entry answers the first non-empty one.
    QString stringWithDefault(int slot) const;
    QString getFirstNonEmptyString() const;

    friend KDataStream &operator<<(KDataStream &out, const I18nStringLite &text);
    friend KDataStream &operator>>(KDataStream &in, I18nStringLite &text);

private:
    QStringList m_strings;
    int m_id;
};

Q_DECLARE_METATYPE(I18nStringLite)

KDataStream &operator<<(KDataStream &out, const I18nStringLite &text);
KDataStream &operator>>(KDataStream &in, I18nStringLite &text);

#endif // I18NSTRINGLITE_H
