#include "khost.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

QVariant applicationProperty(const char *name)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property(name) : QVariant();
}

void setApplicationProperty(const char *name, const QVariant &value)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(name, value);
}

QPointer<KScreenControllerInterface> &registeredController()
{
    static QPointer<KScreenControllerInterface> controller;
    return controller;
}

} // namespace

const char *KActionReceiverInterface::actionSlot()
{
    return SLOT(executeAction(KACTION_PACKDATA));
}

namespace KHost {

QString currentProject()
{
    return applicationProperty("currentProject").toString();
}

void setCurrentProject(const QString &key)
{
    setApplicationProperty("currentProject", key);
}

bool isExit()
{
    return applicationProperty("isExit").toBool();
}

void setExit(bool exiting)
{
    setApplicationProperty("isExit", exiting);
}

bool disablePaint()
{
    return applicationProperty("disablePaint").toBool();
}

void setDisablePaint(bool disabled)
{
    setApplicationProperty("disablePaint", disabled);
}

void setScreenController(KScreenControllerInterface *controller)
{
    registeredController() = controller;
}

KScreenControllerInterface *screenController()
{
    if (registeredController())
        return registeredController();
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->findChild<KScreenControllerInterface *>(QStringLiteral("ScreenController"),
                                                               Qt::FindDirectChildrenOnly)
               : nullptr;
}

QWidget *showPopupOn(QWidget *screen, QWidget *popup, QPoint position)
{
    popup->setParent(screen, popup->windowFlags() & ~Qt::WindowType_Mask);
    popup->move(position);
    // A child added to a shown screen stays hidden until it is shown itself.
    popup->show();
    popup->raise();
    return popup;
}

} // namespace KHost
