#ifndef SERVICEFACTORY_H
#define SERVICEFACTORY_H

#include "abstractservicefactory.h"

#include <QObject>
#include <QString>

class AlarmService;
class AnimationService;
class CommunicatorController;
class DataLoggerService;
class DataLoggerTrigger;
class DataloggerTableModelFactory;
class DatabaseService;
class DebugService;
class DeviceInformationTableSourceModel;
class FileSysService;
class FtpService;
class IOAccessorKActionProcessor;
class RecipeService;
class ScheduleService;
class SystemKActionProcessor;
class SecurityService;
class SyncService;
class SystemJobService;
class PdfViewerService;
class SystemVariable;
class TriggerScopeTable;
class TriggerService;

// The process-wide registry of the runtime's services. Most services are
// created on their first request and kept here; the destructor tears the
// runtime down in one fixed order (see ~ServiceFactory). The registry is
// also the process-wide AbstractServiceFactory through which widgets reach
// services without depending on their classes.
//
// GUI thread only: creation on first use is not guarded against two
// threads asking at once.
class ServiceFactory : public QObject, public AbstractServiceFactory
{
    Q_OBJECT

public:
    // Creates the registry on the first call and registers it.
    static ServiceFactory *instance();
    // Deletes the registry, if there is one, which shuts the services down.
    static void drop();

    // The application's property "currentProject" as text: the project key.
    QString getProjectPtrString() const;

    DatabaseService *databaseService();
    CommunicatorController *communicatorController();
    AbstractCommunicatorController *communicatorControllerService() override;
    SystemVariable *systemvariable();
    AbstractSystemVariable *abstractSystemVariable() override;
    DebugService *debugService();
    SyncService *syncService();
    DeviceInformationTableSourceModel *deviceInformationModel();
    IOAccessorKActionProcessor *plcioService();
    SystemKActionProcessor *systemService();
    // The system jobs, moving links through link control.
    SystemJobService *systemJobService();
    // The security service of the current project key.
    SecurityService *securityService();

    // The folders and file tasks (FileSysService), made on the first call.
    FileSysService *fileSysService();

    // The FTP service, made on the first call.
    FtpService *ftpService();

    // The condition triggers and the screens they listen on, made on the
    // first call.
    TriggerService *triggerService();
    TriggerScopeTable *triggerScopeTable();

    // The project's alarms, made on the first call.
    AlarmService *alarmService();
    // The PDF page viewer, made on the first call (after the tag database).
    PdfViewerService *pdfViewerService();

    // The panel's buzzer (KBuzzer), made on the first call.
    AbstractBuzzerInterface *buzzerInterface() override;

    // The recipe service; the host starts it on the GUI thread, and another
    // thread that asks before that gets null.
    RecipeService *recipeService();
    // The recipe service once started, else null: a control never starts it.
    RecipeServiceInterfaceForWidget *recipeServiceInterfaceForWidget() override;

    // The alarm service's face for widgets, made on the first call.
    AbstractAlarmService *alarmServiceInterface() override;
    // The data-logger service: in the panel runtime ("wxr_env") made on the
    // first call, on the GUI thread; elsewhere null.
    AbstractDataLoggerService *dataloggerService() override;
    DataLoggerService *dataloggerRuntimeService();
    // The schedules, made empty on the first call.
    ScheduleService *scheduleService();
    // What makes the data-logger groups record, made on the first call.
    DataLoggerTrigger *dataloggerTrigger();
    // The table models of the data-logger groups, made on the first call
    // (on the GUI thread, where the models live); null without the
    // data-logger service.
    DataloggerTableModelFactory *dataloggerTableModelFactory();
    // The animation items of the screens' controls, made on the first call;
    // its alarm texts come from the alarm service once that is made.
    AnimationService *animationService();
    AbstractAnimationService *animationServiceInterface() override;
    // Changing the language has nothing to tell.
    void changeLanguage() override {}
    bool runSettingDialog(const QString &action) override;
    bool turnOnScreenSaver() override;

    // Deletes the services the registry made itself (see ~ServiceFactory).
    void deleteAllServices();

private:
    ServiceFactory() = default;
    ~ServiceFactory() override;

    DatabaseService *m_databaseService = nullptr;
    CommunicatorController *m_communicatorController = nullptr;
    SystemVariable *m_systemVariable = nullptr;
    DebugService *m_debugService = nullptr;
    SyncService *m_syncService = nullptr;
    AlarmService *m_alarmService = nullptr;
    PdfViewerService *m_pdfViewerService = nullptr;
    DataLoggerService *m_dataloggerService = nullptr;
    TriggerService *m_triggerService = nullptr;
    AnimationService *m_animationService = nullptr;
    ScheduleService *m_scheduleService = nullptr;
    DataLoggerTrigger *m_dataloggerTrigger = nullptr;
    DataloggerTableModelFactory *m_dataloggerTableModels = nullptr;

    static ServiceFactory *s_instance;
};

#endif // SERVICEFACTORY_H
