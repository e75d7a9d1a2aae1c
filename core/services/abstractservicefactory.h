#ifndef ABSTRACTSERVICEFACTORY_H
#define ABSTRACTSERVICEFACTORY_H

class AbstractAlarmService;
class AbstractAnimationService;
class AbstractBuzzerInterface;
class AbstractCommunicatorController;
class AbstractDataLoggerService;
class AbstractSystemVariable;
class RecipeServiceInterfaceForWidget;

// How widgets and other libraries reach the services without depending on
// their classes. The one process-wide instance is the service registry,
// which registers itself when it is created.
class AbstractServiceFactory
{
public:
    // The registered factory; null until the registry exists.
    static AbstractServiceFactory *instance() { return m_instance; }

    virtual AbstractDataLoggerService *dataloggerService() = 0;
    virtual AbstractAlarmService *alarmServiceInterface() = 0;
    virtual AbstractBuzzerInterface *buzzerInterface() = 0;
    virtual AbstractAnimationService *animationServiceInterface() = 0;
    virtual RecipeServiceInterfaceForWidget *recipeServiceInterfaceForWidget() = 0;
    virtual AbstractCommunicatorController *communicatorControllerService() = 0;
    virtual AbstractSystemVariable *abstractSystemVariable() = 0;
    virtual void changeLanguage() = 0;
    // Starts the panel's screen saver; false where none runs.
    virtual bool turnOnScreenSaver() { return false; }

protected:
    AbstractServiceFactory() = default;
    // A registered factory unregisters itself, so instance() never dangles.
    ~AbstractServiceFactory();

    static void registerInstance(AbstractServiceFactory *factory) { m_instance = factory; }

private:
    static AbstractServiceFactory *m_instance;
};

#endif // ABSTRACTSERVICEFACTORY_H
