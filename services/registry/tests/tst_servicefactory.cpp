// The registry: registration, creation on first use, the project key and
// the order in which it shuts the services down.
#include "abstractservicefactory.h"
#include "alarmservice.h"
#include "communicatorcontroller.h"
#include "databaseservice.h"
#include "dataloggerservice.h"
#include "debugservice.h"
#include "deviceinformationtablesourcemodel.h"
#include "dataactiondescription.h"
#include "ioaccessorkactionprocessor.h"
#include "recipeservice.h"
#include "securityservice.h"
#include "scheduleservice.h"
#include "servicefactory.h"
#include "syncservice.h"
#include "systemvariable.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Notes the services in the order they are destroyed.
class DestructionRecorder
{
public:
    void watch(QObject *service, const QString &name)
    {
        // The lambda keeps a pointer to this recorder, so the recorder has to outlive the services
        // it watches; tests declare it before anything that drops the registry. The signal comes
        // from the QObject destructor, so a name is added when the service's own destructor has
        // already run.
        QObject::connect(service, &QObject::destroyed, [this, name] { order.append(name); });
    }

    QStringList order;
};

// Cleans up however a test ends, also when a failed ASSERT leaves it early. Registry and project
// key are shared by the whole process and would otherwise leak into the next test.
struct RegistryDropper
{
    ~RegistryDropper()
    {
        ServiceFactory::drop();
        // Setting an invalid QVariant removes the dynamic property altogether.
        qApp->setProperty("currentProject", QVariant());
    }
};

} // namespace

TEST(ServiceFactory, RegistersItselfUntilDropped)
{
    RegistryDropper dropper;
    // Holds only if no registry is left over from before; the check itself must not create one.
    ASSERT_EQ(AbstractServiceFactory::instance(), nullptr);
    ServiceFactory *registry = ServiceFactory::instance();
    // AbstractServiceFactory is the second base of the registry, so its address can differ from
    // that of the object. The cast adjusts the pointer before the two are compared.
    EXPECT_EQ(AbstractServiceFactory::instance(), static_cast<AbstractServiceFactory *>(registry));
    EXPECT_EQ(ServiceFactory::instance(), registry);
    ServiceFactory::drop();
    EXPECT_EQ(AbstractServiceFactory::instance(), nullptr);
    // A new registry starts from nothing.
    QPointer<SystemVariable> variables = ServiceFactory::instance()->systemvariable();
    EXPECT_NE(AbstractServiceFactory::instance(), nullptr);
    EXPECT_FALSE(variables.isNull());
}

TEST(ServiceFactory, CreatesEachServiceOnceAndOwnsIt)
{
    RegistryDropper dropper;
    ServiceFactory *registry = ServiceFactory::instance();

    CommunicatorController *controller = registry->communicatorController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(registry->communicatorController(), controller);
    // The link control is a Qt child of the registry, unlike the system variables, the database
    // service and the sync service, whose parents are null.
    EXPECT_EQ(controller->parent(), registry);
    EXPECT_EQ(AbstractServiceFactory::instance()->communicatorControllerService(),
              static_cast<AbstractCommunicatorController *>(controller));

    SystemVariable *variables = registry->systemvariable();
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(registry->systemvariable(), variables);
    // Owned without being a Qt child: the registry schedules its deletion.
    EXPECT_EQ(variables->parent(), nullptr);
    EXPECT_EQ(AbstractServiceFactory::instance()->abstractSystemVariable(),
              static_cast<AbstractSystemVariable *>(variables));

    DebugService *debug = registry->debugService();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(registry->debugService(), debug);
    EXPECT_EQ(debug->parent(), registry);

    DatabaseService *database = registry->databaseService();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(registry->databaseService(), database);
    EXPECT_EQ(database->parent(), nullptr);

    SyncService *sync = registry->syncService();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(registry->syncService(), sync);
    EXPECT_EQ(sync->parent(), nullptr);

    // The model is a singleton of its own; the registry only passes it on.
    EXPECT_EQ(registry->deviceInformationModel(), DeviceInformationTableSourceModel::instance());
    EXPECT_NE(registry->deviceInformationModel(), nullptr);
}

TEST(ServiceFactory, ProjectKeyIsTheProjectAddressAtPointerWidth)
{
    RegistryDropper dropper;
    ServiceFactory *registry = ServiceFactory::instance();
    // The value needs more than 32 bits: 0x2345678AB is 9468016811, while its lower 32 bits alone
    // would give 878082219. The expected text therefore fails if the key is cut to 32 bits on the
    // way.
    qApp->setProperty("currentProject", QVariant::fromValue(quint64(0x2345678ABULL)));
    EXPECT_EQ(registry->getProjectPtrString(), QStringLiteral("9468016811"));

    // The property may also hold an object pointer, in which case the key is the object's address
    // written as a decimal number.
    QObject project;
    qApp->setProperty("currentProject", QVariant::fromValue(&project));
    EXPECT_EQ(registry->getProjectPtrString(), QString::number(quint64(quintptr(&project))));
}

TEST(ServiceFactory, TheSecurityServiceIsThatOfTheCurrentProjectKey)
{
    RegistryDropper dropper;
    ServiceFactory *registry = ServiceFactory::instance();
    qApp->setProperty("currentProject", QVariant::fromValue(quint64(1234)));
    SecurityService *first = registry->securityService();
    EXPECT_EQ(first->projectKey(), QStringLiteral("1234"));
    EXPECT_EQ(registry->securityService(), first);
    // Changing the key selects another service but does not delete the earlier one: the service of
    // "1234" can still be reached under its key, as the last check shows.
    qApp->setProperty("currentProject", QVariant::fromValue(quint64(5678)));
    EXPECT_NE(registry->securityService(), first);
    EXPECT_EQ(SecurityService::instance(QStringLiteral("1234")), first);
}

// Asking for each service is what creates it, and they are requested in another order than the one
// expected at the end. The shutdown order therefore cannot simply follow, or reverse, the order of
// creation.
TEST(ServiceFactory, ShutsTheServicesDownInItsFixedOrder)
{
    DestructionRecorder recorder;
    ServiceFactory *registry = ServiceFactory::instance();
    recorder.watch(registry->debugService(), QStringLiteral("debug service"));
    recorder.watch(registry->systemvariable(), QStringLiteral("system variables"));
    recorder.watch(registry->communicatorController(), QStringLiteral("link control"));
    recorder.watch(TagSystem::instance(QString()), QStringLiteral("tag database"));
    recorder.watch(registry->syncService(), QStringLiteral("sync service"));
    recorder.watch(registry->plcioService(), QStringLiteral("plc service"));
    recorder.watch(DataActionDescription::instance(), QStringLiteral("data action texts"));
    recorder.watch(registry->securityService(), QStringLiteral("security service"));
    // These two are not expected to be destroyed, so they are held in QPointers, which turn null
    // if the object is deleted after all.
    QPointer<DatabaseService> database = registry->databaseService();
    QPointer<DeviceInformationTableSourceModel> devices = registry->deviceInformationModel();

    ServiceFactory::drop();
    // The system variables are missing from this list: their deletion has only been scheduled when
    // drop() returns.
    EXPECT_EQ(recorder.order, QStringList({"plc service", "data action texts", "sync service", "link control",
                                           "tag database", "security service", "debug service"}));
    EXPECT_EQ(AbstractServiceFactory::instance(), nullptr);
    // The system variables go when the deferred deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(recorder.order,
              QStringList({"plc service", "data action texts", "sync service", "link control", "tag database",
                           "security service", "debug service", "system variables"}));
    // The registry never deletes the database service or the device model.
    EXPECT_FALSE(devices.isNull());
    ASSERT_FALSE(database.isNull());
    // The database service has outlived its registry, so the test has to delete it.
    delete database.data();
}

// The schedule service is created first yet destroyed last of the three. Only the watched services
// are recorded, so the list shows their relative order and says nothing about others in between.
TEST(ServiceFactory, MakesOneScheduleServiceAndDeletesItAfterTheLinksAndTheAlarms)
{
    DestructionRecorder recorder;
    ServiceFactory *registry = ServiceFactory::instance();
    ScheduleService *schedules = registry->scheduleService();
    ASSERT_NE(schedules, nullptr);
    EXPECT_EQ(registry->scheduleService(), schedules);
    EXPECT_EQ(schedules->parent(), nullptr);
    recorder.watch(registry->communicatorController(), QStringLiteral("link control"));
    recorder.watch(registry->alarmService(), QStringLiteral("alarm service"));
    recorder.watch(schedules, QStringLiteral("schedule service"));

    ServiceFactory::drop();
    EXPECT_EQ(recorder.order, QStringList({"link control", "alarm service", "schedule service"}));
}

TEST(ServiceFactory, DeleteAllServicesLeavesTheRegistryReadyToCreateThemAgain)
{
    DestructionRecorder recorder;
    RegistryDropper dropper;
    ServiceFactory *registry = ServiceFactory::instance();
    CommunicatorController *first = registry->communicatorController();
    recorder.watch(first, QStringLiteral("link control"));
    recorder.watch(registry->systemvariable(), QStringLiteral("system variables"));

    // Unlike drop(), this keeps the registry itself. The link control is gone when the call
    // returns, while the system variables wait for the deferred deletions.
    registry->deleteAllServices();
    EXPECT_EQ(recorder.order, QStringList({"link control"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(recorder.order, QStringList({"link control", "system variables"}));
    // Cleared members: the next request makes new services.
    EXPECT_NE(registry->communicatorController(), nullptr);
    EXPECT_NE(registry->systemvariable(), nullptr);
    // Exactly one child shows that the old link control has really left the registry and that the
    // new one was made once.
    EXPECT_EQ(registry->findChildren<CommunicatorController *>().size(), 1);
}

TEST(ServiceFactory, OffersTheRecipeServiceOnceStartedAndDropsItWhenItGoes)
{
    RegistryDropper dropper;
    ServiceFactory *registry = ServiceFactory::instance();
    // Asking through the widget interface does not start the service: it gives null until
    // recipeService() has been called, and the same object from then on.
    EXPECT_EQ(registry->recipeServiceInterfaceForWidget(), nullptr);
    RecipeService *recipes = registry->recipeService();
    ASSERT_NE(recipes, nullptr);
    EXPECT_EQ(registry->recipeService(), recipes);
    EXPECT_EQ(AbstractServiceFactory::instance()->recipeServiceInterfaceForWidget(),
              static_cast<RecipeServiceInterfaceForWidget *>(recipes));
    ServiceFactory::drop();
    // Asked through existingInstance(), which shows that the drop removed the service; isDrop()
    // reports the shutdown as well.
    EXPECT_EQ(RecipeService::existingInstance(), nullptr);
    EXPECT_TRUE(RecipeService::isDrop());
}

TEST(ServiceFactory, MakesOneDataLoggerServiceInThePanelRuntimeOnly)
{
    RegistryDropper dropper;
    ServiceFactory *registry = ServiceFactory::instance();
    EXPECT_EQ(registry->dataloggerService(), nullptr) << "the editor's service is its application's";
    // The same registry gave null just before. The property is looked at on each request while
    // there is no service, so the earlier null is not remembered.
    qApp->setProperty("wxr_env", true);
    AbstractDataLoggerService *service = registry->dataloggerService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(AbstractServiceFactory::instance()->dataloggerService(), service);
    EXPECT_EQ(registry->dataloggerRuntimeService(), service);
    // Deleting the services must also clear the stored pointer, or the next request would return
    // the deleted object instead of making a new one.
    registry->deleteAllServices();
    EXPECT_NE(registry->dataloggerService(), nullptr) << "made again after the services were deleted";
    // The property belongs to the application object and would outlive this test, so it is removed
    // again; RegistryDropper clears only the project key.
    qApp->setProperty("wxr_env", QVariant());
}
