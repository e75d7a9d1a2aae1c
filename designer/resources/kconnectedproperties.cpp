#include "kconnectedproperties.h"

#include <QCoreApplication>
#include <QMetaObject>

QByteArray KConnectedProperties::propertyName(const QString &name)
{
    return QByteArray(name.toLatin1().constData());
}

bool KConnectedProperties::set(const QByteArray &name, const QString &value)
{
    QObject *application = QCoreApplication::instance();
    if (!application)
        return false;
    const bool ownProperty = application->metaObject()->indexOfProperty(name.constData()) >= 0
                             || (application->property(name.constData()).isValid()
                                 && !m_setByConnections.contains(name));
    if (ownProperty)
        return false;
    application->setProperty(name.constData(), QVariant(value));
    m_setByConnections.insert(name);
    return true;
}

QVariant KConnectedProperties::value(const QByteArray &name) const
{
    const QObject *application = QCoreApplication::instance();
    return application ? application->property(name.constData()) : QVariant();
}

void KConnectedProperties::release(const QList<QByteArray> &names)
{
    QObject *application = QCoreApplication::instance();
    for (const QByteArray &name : names) {
        if (m_setByConnections.remove(name) && application)
            application->setProperty(name.constData(), QVariant());
    }
}
