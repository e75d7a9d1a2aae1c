/*
 * Carries out named system actions: changing and closing screens, running macros, opening the file
 * dialog and ending the application. process() finds the handler in dispatchTable(), calls it and
 * leaves the result in m_lastOutcome. Screen handlers reach the screen controller by method name
 * through Qt's meta-object system and are refused while there is none. Screens opened by name or
 * number enter m_history, which the previous and next actions walk. Macros and the file dialog are
 * passed on to their own services.
 */
#include "systemkactionprocessor.h"

#include "actionmacroservicesmanager.h"
#include "actiontriggerregistry.h"
#include "kfilesysactionprocessor.h"
#include "khost.h"

#include <QDebug>
#include <QHash>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

SystemKActionProcessor *SystemKActionProcessor::s_instance = nullptr;

// Created at the first call, without a lock. After drop() the next call makes a new object.
SystemKActionProcessor *SystemKActionProcessor::instance()
{
    if (!s_instance)
        s_instance = new SystemKActionProcessor;
    return s_instance;
}

void SystemKActionProcessor::drop()
{
    // The destructor resets s_instance; without that, instance() would hand out the deleted
    // object. Calling this with no instance does nothing.
    delete s_instance;
}

SystemKActionProcessor::~SystemKActionProcessor()
{
    m_links.clear();
    // Only the shared object clears the pointer; the end of any other processor leaves it alone.
    if (s_instance == this)
        s_instance = nullptr;
}

// A name in this list still ends as NotAvailable in process() while dispatchTable() has no handler
// for it, as with "Reboot".
void SystemKActionProcessor::setSupportedKActionList()
{
    m_supportedKActionList << "ChangeScreen" << "CloseApplication" << "SetBacklight" << "SetLanguage"
                           << "setDateTime" << "setYear" << "setMonth" << "setDay" << "setHour" << "setMinute"
                           << "setSecond" << "setBuzz" << "BacktoBIOS" << "Reboot" << "ReturnPreviousScreen"
                           << "RunMacro" << "ReturnNextScreen" << "CloseCurrentSubScreen" << "CloseSubScreen"
                           << "setFullScreen" << "GrabScreen" << "PrintScreenViaLpdServer" << "ChangeProject"
                           << "CopyCalibration2USB" << "ToggleLink" << "ExternalProcess"
                           << "ExternalProcessSuspendLink" << "ShutdownSystem" << "Set IP" << "Call Screen Saver"
                           << "CallRestApi" << "WebsitePingTest" << "FileSystem_Dialog_Show" << "ToggleBuzzer"
                           << "Set WiFi";
}

QString SystemKActionProcessor::kActionProcessorName()
{
    // get_ChangeScreenNum_KACTION_PACKDATA() spells the same name out in its key, so the two must
    // change together if the class is renamed.
    return QString::fromLatin1(metaObject()->className());
}

QString SystemKActionProcessor::kActionProcessorDescription()
{
    return tr("System Service");
}

// The actions carried out so far; the others of the supported list join as
// the services behind them land.
const QHash<QString, SystemKActionProcessor::Handler> &SystemKActionProcessor::dispatchTable()
{
    // Built once, at the first call. Names must match exactly, including upper and lower case.
    static const QHash<QString, Handler> table = {
        {"ChangeScreen", &SystemKActionProcessor::changeScreenAction},
        {"CloseSubScreen", &SystemKActionProcessor::closeSubScreenAction},
        {"CloseCurrentSubScreen", &SystemKActionProcessor::closeCurrentSubScreenAction},
        {"ReturnNextScreen", &SystemKActionProcessor::nextScreenAction},
        {"ReturnPreviousScreen", &SystemKActionProcessor::previousScreenAction},
        {"CloseApplication", &SystemKActionProcessor::closeApplicationAction},
        {"setFullScreen", &SystemKActionProcessor::acceptAction},
        {"RunMacro", &SystemKActionProcessor::runMacroAction},
        {"StopMacro", &SystemKActionProcessor::stopMacroAction},
        {"FileSystem_Dialog_Show", &SystemKActionProcessor::fileSystemDialogAction},
    };
    return table;
}

void SystemKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString version)
{
    bool isLog = false;
    QString description;
    QString sender = QStringLiteral("User");
    // Runs before the handler because sender is passed on with whatever this call leaves in it,
    // and closeCurrentSubScreenAction() decides by it.
    unpackLogParameter(parameters, isLog, description, sender);

    // An unknown name gives a null member pointer, which becomes NotAvailable. Refused means that
    // a handler ran and returned false.
    const Handler handler = dispatchTable().value(action);
    if (!handler)
        m_lastOutcome = Outcome::NotAvailable;
    else
        m_lastOutcome = (this->*handler)(parameters, version, sender) ? Outcome::Done : Outcome::Refused;
}

bool SystemKActionProcessor::runMacroAction(const QMap<QString, QVariant> &parameters, const QString &,
                                            const QString &)
{
    const QString name = parameters.value("Macro Name").toString();
    ActionMacroServicesManager *macros = ActionMacroServicesManager::existingInstance();
    // A missing macro service and a macro it does not accept end the same way: one message and a
    // refusal.
    if (macros && macros->processOnce(name))
        return true;
    qDebug() << "RunMacro: macro" << name << "not queued";
    return false;
}

bool SystemKActionProcessor::stopMacroAction(const QMap<QString, QVariant> &parameters, const QString &,
                                             const QString &)
{
    ActionMacroServicesManager *macros = ActionMacroServicesManager::existingInstance();
    if (!macros)
        return false;
    // The action counts as done once the service exists, whether or not a macro of that name was
    // running.
    macros->stopMacro(parameters.value("Macro Name").toString());
    return true;
}

bool SystemKActionProcessor::changeScreenAction(const QMap<QString, QVariant> &parameters, const QString &version,
                                                const QString &)
{
    // Version "1" with a "Screen Name" goes by name, and without one by "Screen Num". Version "2"
    // reads a number from "Screen Name". Any other text, including one that is no number, uses
    // "Screen Num".
    const int form = version.toInt();
    if (form == 1 && parameters.contains("Screen Name"))
        return processChangeScreen(parameters.value("Screen Name").toString());
    // The second form carries a number in the name field.
    const QVariant number = parameters.value(form == 2 ? "Screen Name" : "Screen Num");
    // A missing parameter is refused here. A text that is no number converts to 0, which
    // processChangeScreenNum() refuses.
    return number.isValid() && processChangeScreenNum(number.toInt());
}

bool SystemKActionProcessor::closeSubScreenAction(const QMap<QString, QVariant> &parameters, const QString &,
                                                  const QString &)
{
    // The parameter holds the screen's number despite its name.
    return processcloseSubScreenByID(int(parameters.value("Sub Screen Name").toUInt()));
}

bool SystemKActionProcessor::closeCurrentSubScreenAction(const QMap<QString, QVariant> &parameters,
                                                         const QString &, const QString &sender)
{
    QObject *trigger = nullptr;
    // The trigger arrives as a number and is looked up in the registry. The pointer stays null
    // unless visit() calls the lambda, and the action is then refused. The cast is needed because
    // closeSubScreen takes a non-const object.
    ActionTriggerRegistry::visit(parameters.value("KactionTrigger").toULongLong(),
                                 [&trigger](const QObject &object) { trigger = const_cast<QObject *>(&object); });
    if (!trigger)
        return false;
    // For a widget, the controller gets the widget itself to work out which sub-screen to close.
    // Any other trigger counts only when the sender is the key handler.
    if (trigger->isWidgetType())
        return processCloseSubScreen(trigger);
    // A key works on the sub-screen in front.
    return sender == QLatin1String("Key Handler") && m_screenController
           && m_screenController->property("currentScreenIsSubWindow").toBool()
           && processcloseSubScreenByID(m_screenController->property("currentScreenID").toInt());
}

bool SystemKActionProcessor::fileSystemDialogAction(const QMap<QString, QVariant> &parameters,
                                                    const QString &version, const QString &)
{
    KFileSysActionProcessor *files = KFileSysActionProcessor::instance();
    // Handed over at each call, so the file service works with the links held at that moment.
    files->setCommunicatorInterfaces(m_links);
    // This runs for each action; without the unique connection a second dialog would be announced
    // twice.
    connect(files, &KFileSysActionProcessor::addGlobalWidget, this, &SystemKActionProcessor::addGlobalWidgetSlot,
            Qt::UniqueConnection);
    files->process(QStringLiteral("FileSystem_Dialog_Show"), parameters, version);
    return true;
}

bool SystemKActionProcessor::nextScreenAction(const QMap<QString, QVariant> &, const QString &, const QString &)
{
    return processNextScreen();
}

bool SystemKActionProcessor::previousScreenAction(const QMap<QString, QVariant> &, const QString &,
                                                  const QString &)
{
    return processPreviousScreen();
}

bool SystemKActionProcessor::closeApplicationAction(const QMap<QString, QVariant> &, const QString &,
                                                    const QString &)
{
    return processCloseApplication();
}

bool SystemKActionProcessor::processChangeScreen(QString screenName)
{
    if (!m_screenController)
        return false;
    int screen = 0;
    // A direct call, as a return value cannot come back from a queued one. If the controller has
    // no such method, screen stays 0 and the change counts as failed.
    QMetaObject::invokeMethod(m_screenController, "changeScreen", Qt::DirectConnection, Q_RETURN_ARG(int, screen),
                              Q_ARG(QString, screenName));
    if (screen < 1)
        return false;
    recordUnlessSubWindow(screen);
    return true;
}

bool SystemKActionProcessor::processChangeScreenNum(int screenNum)
{
    // The history is written only after the change has succeeded, which also proves that there is
    // a controller for recordUnlessSubWindow().
    if (screenNum <= 0 || !changeScreenById(screenNum))
        return false;
    recordUnlessSubWindow(screenNum);
    return true;
}

bool SystemKActionProcessor::processPreviousScreen()
{
    // Uses changeScreenById() and not processChangeScreenNum(), so a step back does not record a
    // new entry. Zero or less means there is no screen to go to, and the action is refused.
    const int screen = m_history.back();
    return screen > 0 && changeScreenById(screen);
}

bool SystemKActionProcessor::processNextScreen()
{
    const int screen = m_history.forward();
    return screen > 0 && changeScreenById(screen);
}

bool SystemKActionProcessor::processcloseSubScreenByID(int screenID)
{
    bool closed = false;
    // invokeMethod() matches argument types by name and does not convert them, hence the explicit
    // quint32.
    if (m_screenController)
        QMetaObject::invokeMethod(m_screenController, "closeSubScreenByID", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, closed), Q_ARG(quint32, quint32(screenID)));
    return closed;
}

bool SystemKActionProcessor::processCloseSubScreen(QObject *button)
{
    bool closed = false;
    if (button && m_screenController)
        QMetaObject::invokeMethod(m_screenController, "closeSubScreen", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, closed), Q_ARG(QObject *, button));
    return closed;
}

bool SystemKActionProcessor::processAboutBox()
{
    return invokeOnParent("aboutbox");
}

bool SystemKActionProcessor::processCloseApplication()
{
    return invokeOnParent("exit");
}

void SystemKActionProcessor::addGlobalWidgetSlot(QWidget *widget, QPoint position)
{
    // Passes the file service's signal on, so a receiver needs to connect only to this object.
    emit addGlobalWidget(widget, position);
}

KACTION_PACKDATA SystemKActionProcessor::get_ChangeScreenNum_KACTION_PACKDATA(int screenNumber)
{
    // Gives "KActionService:SystemKActionProcessor:ChangeScreen:1". Version 1 with "Screen Num"
    // and no "Screen Name" is a form that changeScreenAction() resolves by number.
    const QString key = QStringList{"KActionService", "SystemKActionProcessor", "ChangeScreen", "1"}.join(':');
    KACTION_PACKDATA package;
    package.insert(key, QMap<QString, QVariant>{{"Screen Num", screenNumber}});
    return package;
}

QString SystemKActionProcessor::currentScreenName() const
{
    // Asks KHost for the controller and does not use m_screenController; without one the name is
    // empty.
    QObject *controller = KHost::screenController();
    if (!controller)
        return QString();
    QString name;
    QMetaObject::invokeMethod(controller, "screenName", Qt::DirectConnection, Q_RETURN_ARG(QString, name),
                              Q_ARG(int, controller->property("currentScreenID").toInt()));
    return name;
}

bool SystemKActionProcessor::changeScreenById(int screen)
{
    // Stays false without a controller or when the call cannot be made, so callers need no check
    // of their own.
    bool changed = false;
    if (m_screenController)
        QMetaObject::invokeMethod(m_screenController, "changeScreenID", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, changed), Q_ARG(int &, screen));
    return changed;
}

void SystemKActionProcessor::recordUnlessSubWindow(int screen)
{
    // Needs a controller: both callers get here only after it has changed the screen. Sub-screens
    // stay out of the history, so previous and next do not lead to them.
    if (!m_screenController->property("currentScreenIsSubWindow").toBool())
        m_history.record(screen);
}

bool SystemKActionProcessor::invokeOnParent(const char *method)
{
    // True means that the method was called, or queued when the parent lives in another thread; it
    // says nothing about the method's own result. Without a parent it is false.
    return parent() && QMetaObject::invokeMethod(parent(), method, Qt::AutoConnection);
}
