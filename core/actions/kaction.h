#ifndef KACTION_H
#define KACTION_H

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// Service-item key -> the item's parameters. This is what action signals carry.
typedef QMap<QString, QMap<QString, QVariant> > KACTION_PACKDATA;

// An action attached to a widget or service: a map of service items, each
// keyed "<order>@KActionService:<processor>:<action>:<argument>".
// Forms and project streams keep it as Base64 text of its data-stream form.
class KAction
{
public:
    KAction() = default;
    explicit KAction(const QString &text);
    explicit KAction(const KACTION_PACKDATA &map);

    bool isNone() const { return m_items.isEmpty(); }

    bool operator==(const KAction &other) const { return m_items == other.m_items; }
    bool operator!=(const KAction &other) const { return !(*this == other); }

    KACTION_PACKDATA getSetting() const { return m_items; }
    void setting(const KACTION_PACKDATA &map) { m_items = map; }

    QString exportStringData() const;
    void setttingContext(const QString &text);

    void addServiceItem(const QString &processor, const QString &action, const QString &argument,
                        QMap<QString, QVariant> &parameters, const QString &order);
    QMap<QString, QVariant> getServiceItem(const QString &processor, const QString &action,
                                           const QString &argument, const QString &order) const;
    void deleteServiceItem(const QString &processor, const QString &action, const QString &argument,
                           const QString &order);
    bool isContainServiceItem(const QString &processor, const QString &action, const QString &argument) const;

    // [processor, action, argument, order] of every well-formed item, in key order.
    QList<QStringList> containServiceItems() const;
    // [processor, action, argument, order] of one service-item key; empty
    // when the key is not well formed.
    static QStringList serviceItemFields(const QString &key);

    QString getDisplayString() const;
    QString getDetailDisplayString() const;

private:
    KACTION_PACKDATA m_items;
};

Q_DECLARE_METATYPE(KAction)

#endif // KACTION_H
