#ifndef DRIVERRECIPEACCESS_H
#define DRIVERRECIPEACCESS_H

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

// The recipes as a driver reads them: groups by position, recipes by row,
// fields by index, values as raw bytes. The host's recipe runtime registers
// an object with this interface while it runs; a driver finds it through
// the application object, which also works from a plug-in that carries its
// own copy of the host's libraries.
class DriverRecipeAccess
{
public:
    virtual ~DriverRecipeAccess() = default;

    virtual int getRecipeItemNum(int group) = 0;
    virtual int getRecipeFieldNum(int group) = 0;
    // recipeCount recipes from firstRow, fieldCount fields each from
    // firstField, each value cut or zero-filled to elementSize when it is
    // positive; the list is left as passed when a row has no recipe.
    virtual void getRecipeValue(int group, int firstRow, int firstField, QList<QByteArray> &values, int elementSize,
                                int fieldCount, int recipeCount) = 0;

    // The registered access; null while no recipe runtime runs.
    static DriverRecipeAccess *instance();
    // `access` must implement this interface; null unregisters. Called on
    // the application's thread before the links start and after they stop.
    static void setInstance(QObject *access);
};

#define DriverRecipeAccess_iid "com.veltrane.drivers.DriverRecipeAccess/1.0"
Q_DECLARE_INTERFACE(DriverRecipeAccess, DriverRecipeAccess_iid)

namespace DriverRecipeAccessProperty {
constexpr char Name[] = "driverRecipeAccess";
}

inline DriverRecipeAccess *DriverRecipeAccess::instance()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    return qobject_cast<DriverRecipeAccess *>(app->property(DriverRecipeAccessProperty::Name).value<QPointer<QObject>>());
}

inline void DriverRecipeAccess::setInstance(QObject *access)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(DriverRecipeAccessProperty::Name,
                         access ? QVariant::fromValue(QPointer<QObject>(access)) : QVariant());
}

#endif // DRIVERRECIPEACCESS_H
