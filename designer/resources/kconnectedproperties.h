#ifndef KCONNECTEDPROPERTIES_H
#define KCONNECTEDPROPERTIES_H

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

// The dynamic properties of the application object that the server's
// connections set. A connection may set a property no one has, or one that
// a connection set before; a property the process has of its own (its
// declared properties and the dynamic ones that hold its objects) is never
// touched from outside.
class KConnectedProperties
{
public:
    // The property name as the application object knows it (ASCII, up to
    // its first NUL).
    static QByteArray propertyName(const QString &name);

    // Sets the property to the text; false when it is one of the process's own.
    bool set(const QByteArray &name, const QString &value);
    // The application object's property of that name, invalid if it has none.
    QVariant value(const QByteArray &name) const;
    // Removes the properties of a connection that ends, unless another
    // connection's end removed them already.
    void release(const QList<QByteArray> &names);

private:
    QSet<QByteArray> m_setByConnections;
};

#endif // KCONNECTEDPROPERTIES_H
