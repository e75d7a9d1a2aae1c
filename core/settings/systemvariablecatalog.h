#ifndef SYSTEMVARIABLECATALOG_H
#define SYSTEMVARIABLECATALOG_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One system variable offered to project authors.
class SystemVariableCatalogItem
{
public:
    SystemVariableCatalogItem() = default;
    // [name, group, description]; missing elements give empty texts.
    explicit SystemVariableCatalogItem(const QStringList &list);

    void makeKey();
    // True for the item's exact key, or when the filter's characters occur in
    // that order (ignoring case) in the name, the group or the description.
    bool fuzzymatch(const QString &text) const;

    QString name;
    QString group;
    QString description;
    QString key;
};

// The fixed list of system variables, with a fuzzy search over it.
class SystemVariableCatalog : public QObject
{
    Q_OBJECT

public:
    explicit SystemVariableCatalog(QObject *parent = nullptr);
    SystemVariableCatalog(const SystemVariableCatalog &other);
    SystemVariableCatalog &operator=(const SystemVariableCatalog &other);

    void initVariables();
    void addVariables(const QString &name, const QString &group, const QString &description);

    // "%<category>:<name>&" with every white-space character turned into "_".
    static QString makeKey(const QString &category, const QString &name);

    QStringList groups() const;
    QList<SystemVariableCatalogItem> items(const QString &group, const QString &filter) const;

private:
    QList<SystemVariableCatalogItem> m_items;
};

// ".*a.*b.*c.*" for "abc"; the characters are not escaped.
QString makefuzzypattern(const QString &text);

#endif // SYSTEMVARIABLECATALOG_H
