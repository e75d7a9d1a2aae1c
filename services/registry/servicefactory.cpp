#include "servicefactory.h"

#include "abstracti18nengine.h"
#include "actionmacroservicesmanager.h"
#include "alarmservice.h"
#include "animationservice.h"
#include "changeprojectdialog.h"
#include "communicatorcontroller.h"
#include "databaseservice.h"
#include "dataloggerservice.h"
#include "dataloggertablemodelfactory.h"
#include "dataloggertrigger.h"
#include "pdfviewerservice.h"
#include "debugservice.h"
#include "dataactiondescription.h"
#include "deviceinformationtablesourcemodel.h"
#include "filesysdatabasefiles.h"
#include "ethernetsettingdialog.h"
#include "filesysservice.h"
#include "ftpservice.h"
#include "ioaccessorkactionprocessor.h"
#include "kbuzzer.h"
#include "kdevice.h"
#include "ksetting.h"
#include "recipeservice.h"
#include "reservedataservice.h"
#include "scheduleservice.h"
#include "securityservice.h"
#include "syncservice.h"
#include "systemjobservice.h"
#include "systemkactionprocessor.h"
#include "systemtagmanager.h"
#include "systemvariable.h"
#include "tagsystem.h"
#include "triggerscopetable.h"
#include "triggerservice.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

ServiceFactory *ServiceFactory::s_instance = nullptr;

ServiceFactory *ServiceFactory::instance()
{
    if (!s_instance) {
        s_instance = new ServiceFactory;
        registerInstance(s_instance);
    }
    return s_instance;
}

void ServiceFactory::drop()
{
    delete s_instance;
    s_instance = nullptr;
}

// Shut-down, in this order:
// 0. the FTP service stops its server and ends a transfer still running;
// 1. the singletons of other subsystems drop (the reserve data and recipe services, the
//    action processors and their descriptions, then the i18n engine, the
//    buzzer, the storage watcher and the settings memory, which writes a
//    change still waiting for its save);
// 2. the services the registry made are deleted (deleteAllServices);
// 3. the system jobs drop, now that no link holds them;
// 4. the tag databases drop, then the security services;
// 5. the QObject base deletes the children that remain (the debug
//    service, and the system variables, whose deferred deletion has not
//    run yet).
// The database service and the device information model are not deleted:
// their users may outlive the registry.
ServiceFactory::~ServiceFactory()
{
    FtpService::drop();
    ReserveDataService::drop();
    RecipeService::drop();
    IOAccessorKActionProcessor::drop();
    SystemKActionProcessor::drop();
    FileSysService::drop();
    DataActionDescription::drop();
    AbstractI18NEngine::drop();
    KBuzzer::dropInstance();
    KDevice::dropInstance();
    KSetting::drop();
    deleteAllServices();
    SystemJobService::drop();
    TagSystem::drop();
    SecurityService::drop();
}

void ServiceFactory::deleteAllServices()
{
    // The macro runners work on the links: they end before the links go.
    ActionMacroServicesManager::drop();
    // The trigger's ticks and the models use the data-logger service: they
    // go first. The trigger's link observers leave their links as they go.
    delete m_dataloggerTrigger;
    m_dataloggerTrigger = nullptr;
    delete m_dataloggerTableModels;
    m_dataloggerTableModels = nullptr;
    // Waits for its moves and backups; it may still write to a link.
    delete m_dataloggerService;
    m_dataloggerService = nullptr;
    // Its copy thread works on the links: it ends before they go.
    delete m_syncService;
    m_syncService = nullptr;
    // Stops and closes every link.
    delete m_communicatorController;
    m_communicatorController = nullptr;
    // Its alarms observe the links, which deliver no more.
    delete m_alarmService;
    m_alarmService = nullptr;
    delete m_pdfViewerService;
    m_pdfViewerService = nullptr;
    // Its tag observers go with it.
    delete m_scheduleService;
    m_scheduleService = nullptr;
    // Its trigger items observe the links too.
    delete m_triggerService;
    m_triggerService = nullptr;
    TriggerScopeTable::drop();
    // So do the animation items, which go with their service.
    delete m_animationService;
    m_animationService = nullptr;
    if (m_systemVariable) {
        m_systemVariable->deleteLater();
        m_systemVariable = nullptr;
    }
}

QString ServiceFactory::getProjectPtrString() const
{
    const QVariant project = QCoreApplication::instance()->property("currentProject");
    // The key is the project's address at pointer width, in decimal.
    if (project.userType() == QMetaType::QObjectStar)
        return QString::number(quint64(quintptr(project.value<QObject *>())));
    return QString::number(project.toULongLong());
}

FileSysService *ServiceFactory::fileSysService()
{
    return FileSysService::instance();
}

FtpService *ServiceFactory::ftpService()
{
    return FtpService::getInstance();
}

TriggerService *ServiceFactory::triggerService()
{
    if (!m_triggerService)
        m_triggerService = new TriggerService;
    return m_triggerService;
}

TriggerScopeTable *ServiceFactory::triggerScopeTable()
{
    return TriggerScopeTable::instance();
}

AnimationService *ServiceFactory::animationService()
{
    if (!m_animationService) {
        m_animationService = new AnimationService;
        m_animationService->setAlarmSource([this] { return m_alarmService; });
    }
    return m_animationService;
}

AbstractAnimationService *ServiceFactory::animationServiceInterface()
{
    return animationService();
}

DatabaseService *ServiceFactory::databaseService()
{
    if (!m_databaseService) {
        auto *files = new FileSysDatabaseFiles;
        m_databaseService = new DatabaseService(files);
        files->setParent(m_databaseService);
    }
    return m_databaseService;
}

AlarmService *ServiceFactory::alarmService()
{
    if (!m_alarmService)
        m_alarmService = new AlarmService;
    return m_alarmService;
}

ScheduleService *ServiceFactory::scheduleService()
{
    if (!m_scheduleService)
        m_scheduleService = new ScheduleService;
    return m_scheduleService;
}

PdfViewerService *ServiceFactory::pdfViewerService()
{
    if (!m_pdfViewerService)
        m_pdfViewerService = new PdfViewerService;
    return m_pdfViewerService;
}

AbstractAlarmService *ServiceFactory::alarmServiceInterface()
{
    return alarmService();
}

CommunicatorController *ServiceFactory::communicatorController()
{
    if (!m_communicatorController)
        m_communicatorController = new CommunicatorController(this);
    return m_communicatorController;
}

AbstractCommunicatorController *ServiceFactory::communicatorControllerService()
{
    return communicatorController();
}

SystemVariable *ServiceFactory::systemvariable()
{
    if (!m_systemVariable)
        m_systemVariable = new SystemVariable(this);
    return m_systemVariable;
}

AbstractSystemVariable *ServiceFactory::abstractSystemVariable()
{
    return systemvariable();
}

bool ServiceFactory::turnOnScreenSaver()
{
    SystemTagManager *systemTags = SystemTagManager::instance();
    if (!systemTags)
        return false;
    systemTags->turnOnScreenSaver();
    return true;
}

bool ServiceFactory::runSettingDialog(const QString &action)
{
    if (action == QLatin1String("Set IP")) {
        EthernetSettingDialog dialog;
        dialog.exec();
        return true;
    }
    if (action == QLatin1String("ChangeProject")) {
        ChangeProjectDialog dialog;
        dialog.exec();
        return true;
    }
    return false;
}

DebugService *ServiceFactory::debugService()
{
    if (!m_debugService)
        m_debugService = new DebugService(this);
    return m_debugService;
}

SyncService *ServiceFactory::syncService()
{
    if (!m_syncService) {
        m_syncService = new SyncService;
        const QPointer<CommunicatorController> controller = communicatorController();
        m_syncService->setControllerSource([controller] { return controller.data(); });
        m_syncService->setSystemVariable(systemvariable());
    }
    return m_syncService;
}

AbstractBuzzerInterface *ServiceFactory::buzzerInterface()
{
    return KBuzzer::getInstance();
}

DeviceInformationTableSourceModel *ServiceFactory::deviceInformationModel()
{
    return DeviceInformationTableSourceModel::instance();
}

IOAccessorKActionProcessor *ServiceFactory::plcioService()
{
    return IOAccessorKActionProcessor::instance();
}

SystemKActionProcessor *ServiceFactory::systemService()
{
    return SystemKActionProcessor::instance();
}

SystemJobService *ServiceFactory::systemJobService()
{
    SystemJobService *jobs = SystemJobService::instance();
    jobs->setLinkControl(communicatorController());
    return jobs;
}

AbstractDataLoggerService *ServiceFactory::dataloggerService()
{
    return dataloggerRuntimeService();
}

DataLoggerService *ServiceFactory::dataloggerRuntimeService()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!m_dataloggerService && app && app->property("wxr_env").isValid())
        m_dataloggerService = new DataLoggerService;
    return m_dataloggerService;
}

DataLoggerTrigger *ServiceFactory::dataloggerTrigger()
{
    if (!m_dataloggerTrigger)
        m_dataloggerTrigger = new DataLoggerTrigger;
    return m_dataloggerTrigger;
}

DataloggerTableModelFactory *ServiceFactory::dataloggerTableModelFactory()
{
    DataLoggerService *service = dataloggerRuntimeService();
    if (!m_dataloggerTableModels && service)
        m_dataloggerTableModels = new DataloggerTableModelFactory(service);
    return m_dataloggerTableModels;
}

RecipeService *ServiceFactory::recipeService()
{
    return RecipeService::instance();
}

RecipeServiceInterfaceForWidget *ServiceFactory::recipeServiceInterfaceForWidget()
{
    return RecipeService::existingInstance();
}

SecurityService *ServiceFactory::securityService()
{
    return SecurityService::instance(getProjectPtrString());
}
