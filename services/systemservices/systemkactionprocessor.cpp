/*
 * Carries out the named system actions of a project, from screen changes to clock, buzzer, links,
 * reboot, language and screenshots. process() looks the name up in a static table and runs the
 * handler found there; the handler's return value and the shared flag m_failed together decide
 * m_lastOutcome. Screen actions call the screen controller by method name through Qt's meta-object
 * system and keep m_history up to date for the way back and forward. The Wi-Fi script and printing
 * run in the background, so their handlers return first and a callback tidies up and tells of a
 * bad end.
 */
#include "systemkactionprocessor.h"

#include "abstracti18nengine.h"

#include "abstractbuzzerinterface.h"
#include "abstractservicefactory.h"
#include "actionmacroservicesmanager.h"
#include "actionrestapiservice.h"
#include "actiontriggerregistry.h"
#include "backgroundcommand.h"
#include "clock.h"
#include "commandrunner.h"
#include "communicatorinterface.h"
#include "ftpfolders.h"
#include "iobridge.h"
#include "kbuzzer.h"
#include "kdevice.h"
#include "kfilesysactionprocessor.h"
#include "khost.h"
#include "klcd.h"
#include "kmessagecenter.h"
#include "machinechanges.h"
#include "messageboxhook.h"
#include "panelreset.h"
#include "platform.h"
#include "projectlanguage.h"
#include "restapiworker.h"
#include "rootfolder.h"
#include "screengrab.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QTemporaryFile>
#include <QVariant>
#include <QWidget>

#include <unistd.h>

namespace {

// The repeating alarm of "ToggleBuzzer": a tone of 1000 ms every 2000 ms.
constexpr int ToggleToneMs = 1000;
constexpr int ToggleEveryMs = 2000;
constexpr int PanelToneFrequency = 5800;
constexpr int X86ToneFrequency = 2900;
// The Wi-Fi script talks with the operator; it may take a while.
constexpr int WiFiScriptTimeoutMs = 30 * 60 * 1000;
// Only lpr is bound by this limit; the screenshot is taken before the time starts to run.
constexpr int PrintTimeoutMs = 120 * 1000;

const char CalibrationFile[] = "/veltrane/configs/tspointercal";
const char WiFiScript[] = "/veltrane/tools/init_wireless.sh";

} // namespace

SystemKActionProcessor::~SystemKActionProcessor()
{
    // The timer is made without a parent, so it has to be deleted here; it is still null if the
    // alarm was never switched on. Clearing m_links drops the pointers only and deletes no link.
    delete m_toggleBuzzer;
    m_links.clear();
}

void SystemKActionProcessor::setSupportedKActionList()
{
    // Each name has its row in dispatchTable() and must match it to the letter, case and spaces
    // included: "setBuzz" but "SetBacklight", "Set IP" with a space. The names are appended, so a
    // second call would list them twice.
    m_supportedKActionList << "ChangeScreen" << "CloseApplication" << "SetBacklight" << "SetLanguage"
                           << "setDateTime" << "setYear" << "setMonth" << "setDay" << "setHour" << "setMinute"
                           << "setSecond" << "setBuzz" << "BacktoBIOS" << "Reboot" << "ReturnPreviousScreen"
                           << "RunMacro" << "StopMacro" << "ReturnNextScreen" << "CloseCurrentSubScreen" << "CloseSubScreen"
                           << "setFullScreen" << "GrabScreen" << "PrintScreenViaLpdServer" << "ChangeProject"
                           << "CopyCalibration2USB" << "ToggleLink" << "ExternalProcess"
                           << "ExternalProcessSuspendLink" << "ShutdownSystem" << "Set IP" << "Call Screen Saver"
                           << "CallRestApi" << "WebsitePingTest" << "FileSystem_Dialog_Show" << "ToggleBuzzer"
                           << "Set WiFi";
}

QString SystemKActionProcessor::kActionProcessorName()
{
    // metaObject() is virtual, so a derived class with its own Q_OBJECT gives its own name here.
    return QString::fromLatin1(metaObject()->className());
}

QString SystemKActionProcessor::kActionProcessorDescription()
{
    return tr("System Service");
}

SystemKActionProcessor::Handler SystemKActionProcessor::settingDialog(const QString &action)
{
    // The action name is captured by value because the handler lives on in the static table long
    // after this call has returned. Without a service factory the action counts as refused.
    return [action](SystemKActionProcessor *, const QMap<QString, QVariant> &, const QString &, const QString &) {
        AbstractServiceFactory *services = AbstractServiceFactory::instance();
        return services && services->runSettingDialog(action);
    };
}

// The actions carried out so far; the others of the supported list join as
// the services behind them land.
const QHash<QString, SystemKActionProcessor::Handler> &SystemKActionProcessor::dispatchTable()
{
    // Built once, on the first call, and shared by all processors; for that reason a handler gets
    // the processor as its first argument instead of holding one. The handlers wrapped in
    // carriedOut() return void and so have no refusal of their own to give, while the plain ones
    // return false to refuse or fail.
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
        {"Call Screen Saver", &SystemKActionProcessor::screenSaverAction},
        {"CallRestApi", &SystemKActionProcessor::callRestApiAction},
        {"WebsitePingTest", &SystemKActionProcessor::websitePingAction},
        {"Set IP", settingDialog(QStringLiteral("Set IP"))},
        {"ChangeProject", settingDialog(QStringLiteral("ChangeProject"))},
        {"setDateTime", carriedOut(&SystemKActionProcessor::setDateTimeAction)},
        {"setYear", carriedOut(&SystemKActionProcessor::setClockFieldAction<PanelClock::Year>)},
        {"setMonth", carriedOut(&SystemKActionProcessor::setClockFieldAction<PanelClock::Month>)},
        {"setDay", carriedOut(&SystemKActionProcessor::setClockFieldAction<PanelClock::Day>)},
        {"setHour", carriedOut(&SystemKActionProcessor::setClockFieldAction<PanelClock::Hour>)},
        {"setMinute", carriedOut(&SystemKActionProcessor::setClockFieldAction<PanelClock::Minute>)},
        {"setSecond", carriedOut(&SystemKActionProcessor::setClockFieldAction<PanelClock::Second>)},
        {"SetBacklight", &SystemKActionProcessor::backlightAction},
        {"setBuzz", carriedOut(&SystemKActionProcessor::buzzerSwitchAction)},
        {"ToggleBuzzer", carriedOut(&SystemKActionProcessor::toggleBuzzerAction)},
        {"CopyCalibration2USB", carriedOut(&SystemKActionProcessor::copyCalibrationAction)},
        {"ToggleLink", carriedOut(&SystemKActionProcessor::toggleLinkAction)},
        {"ExternalProcess", carriedOut(&SystemKActionProcessor::externalProcessAction)},
        {"ExternalProcessSuspendLink", carriedOut(&SystemKActionProcessor::externalProcessSuspendLinkAction)},
        {"Reboot", carriedOut(&SystemKActionProcessor::rebootAction)},
        {"BacktoBIOS", carriedOut(&SystemKActionProcessor::backToBiosAction)},
        {"ShutdownSystem", carriedOut(&SystemKActionProcessor::shutdownAction)},
        {"Set WiFi", &SystemKActionProcessor::wifiAction},
        {"SetLanguage", &SystemKActionProcessor::languageAction},
        {"GrabScreen", &SystemKActionProcessor::grabScreenAction},
        {"PrintScreenViaLpdServer", &SystemKActionProcessor::printScreenAction},
    };
    return table;
}

// The parameters come by value, so unpacking the log entries works on a copy and leaves the
// caller's map alone. The outcome is NotAvailable for an unknown name, Done when the handler
// returns true, Failed when it returns false with m_failed set, and Refused when it returns false
// without it.
void SystemKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString version)
{
    bool isLog = false;
    QString description;
    QString sender = QStringLiteral("User");
    unpackLogParameter(parameters, isLog, description, sender);

    // value() gives an empty handler for a name that is not in the table, which the test below
    // catches; calling an empty one would not work.
    const Handler handler = dispatchTable().value(action);
    // Cleared before the handler runs, or a failure of the action before would turn a plain
    // refusal of this one into Failed.
    m_failed = false;
    if (!handler)
        m_lastOutcome = Outcome::NotAvailable;
    else if (handler(this, parameters, version, sender))
        m_lastOutcome = Outcome::Done;
    else
        m_lastOutcome = m_failed ? Outcome::Failed : Outcome::Refused;
}

bool SystemKActionProcessor::runMacroAction(const QMap<QString, QVariant> &parameters, const QString &,
                                            const QString &)
{
    const QString name = parameters.value("Macro Name").toString();
    ActionMacroServicesManager *macros = ActionMacroServicesManager::existingInstance();
    if (!macros)
        return refuse(tr("RunMacro"), tr("The project runs no macros."));
    // refusal() gives the reason as text, and an empty text means there is none. That alone does
    // not queue the macro: processOnce() below can still say no, and then gets a message of its
    // own.
    const QString refusal = macros->refusal(name);
    if (!refusal.isEmpty())
        return refuse(tr("RunMacro"), refusal);
    if (macros->processOnce(name))
        return true;
    return refuse(tr("RunMacro"), tr("Macro \"%1\" cannot be queued: its runner is full or stopped.").arg(name));
}

// The work runs on the REST and MQTT service's thread; false while the
// service does not run.
bool SystemKActionProcessor::callRestApiAction(const QMap<QString, QVariant> &parameters, const QString &,
                                               const QString &)
{
    ActionRestApiService *service = ActionRestApiService::runningInstance();
    // The call is queued, so true means that the request was handed over, not that it succeeded.
    // Qt copies queued arguments, which lets the temporary string go when this line ends.
    return service
        && QMetaObject::invokeMethod(service->worker(), "request", Qt::QueuedConnection,
                                     Q_ARG(QString, parameters.value("SetRestApiWork").toString()));
}

// The pings run whether or not the REST and MQTT service does; false when
// none could start.
bool SystemKActionProcessor::websitePingAction(const QMap<QString, QVariant> &parameters, const QString &,
                                               const QString &)
{
    ActionRestApiService *service = ActionRestApiService::instance();
    QList<int> tags;
    // The place in the list tells which ping a tag belongs to, so the order is fixed and a missing
    // entry is filled with -1 instead of being left out. With only "PingCustom" set to 7 the list
    // is -1, -1, -1, -1, 7.
    for (const char *name : {"PingGoogle", "PingYahoo", "PingBaidu", "PingCustomURL", "PingCustom"})
        tags << parameters.value(name, -1).toInt();
    return service->worker()->websitePingAction(tags);
}

bool SystemKActionProcessor::stopMacroAction(const QMap<QString, QVariant> &parameters, const QString &,
                                             const QString &)
{
    // Refused when the macro neither ran nor waited to run.
    ActionMacroServicesManager *macros = ActionMacroServicesManager::existingInstance();
    // Without a macro manager nothing can be running or waiting, so this is a refusal as well.
    return macros && macros->stopMacro(parameters.value("Macro Name").toString());
}

bool SystemKActionProcessor::changeScreenAction(const QMap<QString, QVariant> &parameters, const QString &version,
                                                const QString &)
{
    // The version text picks the form. Form 1 changes by name if "Screen Name" is there and falls
    // back to "Screen Num" if not; form 2 reads its number from "Screen Name"; other texts, which
    // toInt() may turn into 0, read "Screen Num".
    const int form = version.toInt();
    if (form == 1 && parameters.contains("Screen Name"))
        return processChangeScreen(parameters.value("Screen Name").toString());
    // The second form carries a number in the name field.
    const QVariant number = parameters.value(form == 2 ? "Screen Name" : "Screen Num");
    // A missing parameter stops here. A text that is no number becomes 0 and is turned down by
    // processChangeScreenNum().
    return number.isValid() && processChangeScreenNum(number.toInt());
}

bool SystemKActionProcessor::closeSubScreenAction(const QMap<QString, QVariant> &parameters, const QString &,
                                                  const QString &)
{
    // The cast to int is undone in processcloseSubScreenByID(), which casts back to quint32, so
    // ids above the int range arrive unchanged. A missing name gives id 0.
    return processcloseSubScreenByID(int(parameters.value("Sub Screen Name").toUInt()));
}

bool SystemKActionProcessor::closeCurrentSubScreenAction(const QMap<QString, QVariant> &parameters,
                                                         const QString &, const QString &sender)
{
    QObject *trigger = nullptr;
    // The parameters carry the trigger as a number, not as a pointer; trigger stays null unless
    // the registry calls back with an object for that number. The const_cast is there because the
    // registry hands out a const object while the controller's method takes a plain QObject
    // pointer.
    ActionTriggerRegistry::visit(parameters.value("KactionTrigger").toULongLong(),
                                 [&trigger](const QObject &object) { trigger = const_cast<QObject *>(&object); });
    if (!trigger)
        return false;
    // A widget leads the controller to the sub-screen it belongs to. Another kind of trigger has
    // no such place, so the sub-screen is then found by the current screen id, and only for the
    // key handler.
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
    // Handed over before each dialog, so the file manager works with the links as they are now.
    files->setCommunicatorInterfaces(m_links);
    // Its widgets reach the outside through this processor's own signal. The unique connection
    // matters because this runs for each dialog: a second connection would pass the same widget on
    // twice.
    connect(files, &KFileSysActionProcessor::addGlobalWidget, this, &SystemKActionProcessor::addGlobalWidgetSlot,
            Qt::UniqueConnection);
    files->process(QStringLiteral("FileSystem_Dialog_Show"), parameters, version);
    // The file manager told why it did not open.
    return files->lastOutcome() == Outcome::Done;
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

bool SystemKActionProcessor::screenSaverAction(const QMap<QString, QVariant> &, const QString &, const QString &)
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    // Refused when there is no service factory to ask.
    return services && services->turnOnScreenSaver();
}

bool SystemKActionProcessor::processChangeScreen(QString screenName)
{
    if (!m_screenController)
        return false;
    // Starts at 0 so that a call which finds no such method also ends as a refusal: a screen shown
    // has an id of 1 or more. The connection is direct because a queued call cannot give a value
    // back.
    int screen = 0;
    QMetaObject::invokeMethod(m_screenController, "changeScreen", Qt::DirectConnection, Q_RETURN_ARG(int, screen),
                              Q_ARG(QString, screenName));
    if (screen < 1)
        return false;
    // Has to come after the change, since it asks the controller about the screen that is shown
    // now.
    recordUnlessSubWindow(screen);
    return true;
}

bool SystemKActionProcessor::processChangeScreenNum(int screenNum)
{
    // Ids start at 1. The 0 made from a text that is no number ends here, before the controller is
    // asked.
    if (screenNum <= 0 || !changeScreenById(screenNum))
        return false;
    recordUnlessSubWindow(screenNum);
    return true;
}

bool SystemKActionProcessor::processPreviousScreen()
{
    // A screen reached through the history is not recorded again, unlike one reached by
    // processChangeScreen() or processChangeScreenNum(); a new entry for each step back would
    // change the very list being walked. An id of 0 or less means there is nowhere to go.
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
    // Stays false without a controller, and also if the controller has no method of this name, so
    // both count as not closed.
    bool closed = false;
    if (m_screenController)
        QMetaObject::invokeMethod(m_screenController, "closeSubScreenByID", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, closed), Q_ARG(quint32, quint32(screenID)));
    return closed;
}

bool SystemKActionProcessor::processCloseSubScreen(QObject *button)
{
    bool closed = false;
    // The button only serves to find the sub-screen; the controller works out which one it sits
    // in.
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
    // Passes the signal of the file manager on as this processor's own, so a listener needs to
    // connect only here.
    emit addGlobalWidget(widget, position);
}

KACTION_PACKDATA SystemKActionProcessor::get_ChangeScreenNum_KACTION_PACKDATA(int screenNumber)
{
    // The key reads "KActionService:SystemKActionProcessor:ChangeScreen:1". The map has "Screen
    // Num" and no "Screen Name", which is the case of form 1 where changeScreenAction() goes by
    // number.
    const QString key = QStringList{"KActionService", "SystemKActionProcessor", "ChangeScreen", "1"}.join(':');
    KACTION_PACKDATA package;
    package.insert(key, QMap<QString, QVariant>{{"Screen Num", screenNumber}});
    return package;
}

QString SystemKActionProcessor::currentScreenName() const
{
    // The controller comes from KHost and not from m_screenController, so the name can be had even
    // when no controller was set on this processor. An empty name is what the screenshot methods
    // take as "no screen is shown".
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
    bool changed = false;
    // The id goes by reference, which a direct call allows. The reference is to this method's own
    // copy, so the caller keeps the number it asked for, and that is the one
    // processChangeScreenNum() records.
    if (m_screenController)
        QMetaObject::invokeMethod(m_screenController, "changeScreenID", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, changed), Q_ARG(int &, screen));
    return changed;
}

void SystemKActionProcessor::recordUnlessSubWindow(int screen)
{
    // The controller is not checked for null: callers come here only after a change that
    // succeeded, and that needs a controller. Sub-windows stay out of the history, so going back
    // leads from full screen to full screen.
    if (!m_screenController->property("currentScreenIsSubWindow").toBool())
        m_history.record(screen);
}

bool SystemKActionProcessor::invokeOnParent(const char *method)
{
    // The method is found by name, so a parent without it gives false. If the parent lives in
    // another thread the call is queued, and true then means posted, not finished.
    return parent() && QMetaObject::invokeMethod(parent(), method, Qt::AutoConnection);
}

// Clock

void SystemKActionProcessor::setDateTimeAction(const QMap<QString, QVariant> &parameters, const QString &,
                                               const QString &)
{
    const QDateTime value = QDateTime::fromString(parameters.value("datetime value").toString(), Qt::ISODate);
    // A text that is no ISO date and time is dropped, and so is the value applied last, so an
    // action repeated with the same value sets the clock once.
    if (!value.isValid() || value == m_lastDateTime)
        return;
    m_lastDateTime = value;
    const QDate date = value.date();
    const QTime time = value.time();
    processSetDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// One handler per clock field, made from the rows of dispatchTable(), so the six actions share
// this body and differ only in the field.
template <PanelClock::Field field>
void SystemKActionProcessor::setClockFieldAction(const QMap<QString, QVariant> &parameters, const QString &,
                                                 const QString &)
{
    // Indexed by the enum value, so the names have to stay in the order of PanelClock::Field; the
    // same holds for slotNames in setClockField().
    static const char *const names[] = {"year", "month", "day", "hour", "minute", "second"};
    const QVariant value = parameters.value(names[field]);
    // A missing parameter leaves the clock alone; without this test toInt() would make it 0 and
    // set the field to that.
    if (value.isValid())
        setClockField(field, value.toInt());
}

// The common end of the clock actions and the six processSet methods below. The table of names
// serves the log line only, where month 5 is logged with processSetMonth.
bool SystemKActionProcessor::setClockField(PanelClock::Field field, int value)
{
    static const char *const slotNames[] = {"processSetYear", "processSetMonth", "processSetDay",
                                        "processSetHour", "processSetMinute", "processSetSecond"};
    qDebug() << QStringLiteral("SystemKActionProcessor::%1 ").arg(slotNames[field]) << value;
    PanelClock().setField(field, value);
    return true;
}

bool SystemKActionProcessor::processSetDateTime(int Y, int M, int D, int h, int m, int s)
{
    qDebug() << "SystemKActionProcessor::processSetDateTime " << Y << M << D << h << m << s;
    PanelClock().setDateTime(Y, M, D, h, m, s);
    return true;
}

bool SystemKActionProcessor::processSetYear(int year)
{
    return setClockField(PanelClock::Year, year);
}

bool SystemKActionProcessor::processSetMonth(int month)
{
    return setClockField(PanelClock::Month, month);
}

bool SystemKActionProcessor::processSetDay(int day)
{
    return setClockField(PanelClock::Day, day);
}

bool SystemKActionProcessor::processSetHour(int hour)
{
    return setClockField(PanelClock::Hour, hour);
}

bool SystemKActionProcessor::processSetMinute(int minute)
{
    return setClockField(PanelClock::Minute, minute);
}

bool SystemKActionProcessor::processSetSecond(int second)
{
    return setClockField(PanelClock::Second, second);
}

// Backlight and buzzer

bool SystemKActionProcessor::backlightAction(const QMap<QString, QVariant> &parameters, const QString &,
                                             const QString &)
{
    // A missing parameter reads as level 0. The platform takes the level times 5, so level 12 is
    // sent as 60, while KLcd takes the level as it is.
    const int level = parameters.value("brightness").toInt();
    Platform *platform = Platform::getInstance();
    if (platform->drivesBuzzerAndBacklight()) {
        // A panel's display takes it on the platform's worker, nothing to
        // wait for; elsewhere it is told as simulated before this returns.
        platform->setBacklightLevel(level * 5);
        return true;
    } else {
        // An unknown level returns false without m_failed, so process() calls it Refused and no
        // message is posted. A known level that the display does not take goes on to fail() below
        // and ends as Failed with a message.
        if (!KLcd::isLevel(level)) {
            qDebug() << "SetBacklight: no such level" << level;
            return false;
        }
        if (KLcd::getInstance()->setLcdBrightness(level, false))
            return true;
    }
    return fail(tr("Backlight"), tr("The backlight did not take level %1.").arg(level));
}

void SystemKActionProcessor::buzzerSwitchAction(const QMap<QString, QVariant> &parameters, const QString &,
                                                const QString &)
{
    // Only a number above 0 switches the buzzer on; 0, a negative number and a missing parameter
    // switch it off.
    buzzer()->setBuzzerEnabled(parameters.value("OnOff").toInt() > 0);
}

void SystemKActionProcessor::toggleBuzzerAction(const QMap<QString, QVariant> &parameters, const QString &,
                                                const QString &)
{
    // A missing parameter counts as off. The timer is stopped but kept, ready for the next time
    // the alarm is switched on.
    if (!parameters.value("BuzzerOnOff").toBool()) {
        if (m_toggleBuzzer)
            m_toggleBuzzer->stop();
        return;
    }
    // Switching on an alarm that already runs changes nothing; going on would sound an extra tone
    // and start the current wait anew, which breaks the rhythm.
    if (isBuzzerToggling())
        return;
    // The first tone is sounded here because the timer brings its first one only after 2000 ms.
    buzzer()->makeSound(ToggleToneMs, PanelToneFrequency);
    if (!m_toggleBuzzer) {
        // Made on first use and connected once. Connecting it each time the alarm starts would add
        // one more tone to each timeout.
        m_toggleBuzzer = new ClockTimer;
        connect(m_toggleBuzzer, &ClockTimer::timeout, this, &SystemKActionProcessor::soundToggleBuzzer);
    }
    m_toggleBuzzer->start(ToggleEveryMs);
}

bool SystemKActionProcessor::isBuzzerToggling() const
{
    return m_toggleBuzzer && m_toggleBuzzer->isActive();
}

void SystemKActionProcessor::soundToggleBuzzer()
{
    buzzer()->makeSound(ToggleToneMs, Platform::getInstance()->isX86HMI() ? X86ToneFrequency : PanelToneFrequency);
    // Each timeout starts the wait for the next one, so the alarm goes on until
    // toggleBuzzerAction() stops the timer. m_toggleBuzzer cannot be null here, as its own signal
    // leads to this slot.
    m_toggleBuzzer->start(ToggleEveryMs);
}

// The buzzer set on this processor comes first, then the one registered with the service factory,
// then the KBuzzer singleton. It is looked up for each sound, so a buzzer registered later is used
// from then on.
AbstractBuzzerInterface *SystemKActionProcessor::buzzer() const
{
    if (m_buzzer)
        return m_buzzer;
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    if (AbstractBuzzerInterface *registered = services ? services->buzzerInterface() : nullptr)
        return registered;
    return KBuzzer::getInstance();
}

// Calibration file and links

void SystemKActionProcessor::copyCalibrationAction(const QMap<QString, QVariant> &, const QString &,
                                                   const QString &)
{
    const QString mount = mountOf(UsbDevice);
    if (mount.isEmpty()) {
        MessageBoxHook::information(nullptr, QString(),
                                    tr("The system cannot detect the USB Flash Drive! Please check it!"));
        return;
    }
    // msec() is the millisecond part of the time, 0 to 999: at 12:00:05.042 the file is called
    // TouchFile_42. QFile::copy() does not overwrite, so if that name is taken the copy ends in
    // the fail message.
    const QString name = QStringLiteral("TouchFile_%1").arg(Clock::instance()->currentDateTime().time().msec());
    const QString target = mount + QDir::separator() + name;
    const bool copied = QFile::copy(RootFolder::path(CalibrationFile), target);
    qDebug() << "copy ts file " << target << " copy reslut : " << copied;
    // sync() comes before the message because the operator may pull the stick as soon as success
    // is shown, and data still in the system's cache would be lost.
    if (copied) {
        ::sync();
        MessageBoxHook::information(nullptr, QString(),
                                    tr("Copy the config file of calibration to USB Memory.") + '\n'
                                        + tr(" The file name is [%1]").arg(name));
    } else {
        MessageBoxHook::information(nullptr, QString(),
                                    tr("Copy the config file of calibration to USB Memory fail.") + '\n'
                                        + tr(" Please try it."));
    }
}

void SystemKActionProcessor::toggleLinkAction(const QMap<QString, QVariant> &parameters, const QString &,
                                              const QString &)
{
    processToggleCommunicator(parameters.value("ToggleLink").toInt());
}

bool SystemKActionProcessor::processToggleCommunicator(int linkId)
{
    // False only when there are no links at all. An id that is not among the links gives a null
    // pointer, toggles nothing and still returns true.
    if (m_links.isEmpty())
        return false;
    if (CommunicatorInterface *link = m_links.value(linkId)) {
        if (link->isSuspended())
            link->resume();
        else
            link->suspend();
    }
    return true;
}

void SystemKActionProcessor::externalProcessAction(const QMap<QString, QVariant> &parameters, const QString &,
                                                   const QString &)
{
    processExternalProcess(parameters.value("ProcessPath").toString());
}

void SystemKActionProcessor::externalProcessSuspendLinkAction(const QMap<QString, QVariant> &parameters,
                                                              const QString &, const QString &)
{
    processExternalProcessWithLinkSuspend(parameters.value("ToggleLink").toInt(),
                                          parameters.value("ProcessPath").toString());
}

// Outside programs are not started by a project's action: the panel runs
// only the programs it knows.
bool SystemKActionProcessor::processExternalProcess(QString)
{
    return true;
}

// No program is started, so there is no time for which the link would have to pause: both
// arguments are ignored and the link keeps running.
bool SystemKActionProcessor::processExternalProcessWithLinkSuspend(int, QString)
{
    return true;
}

// Ways out of the runtime

void SystemKActionProcessor::rebootAction(const QMap<QString, QVariant> &, const QString &, const QString &)
{
    processReboot();
}

void SystemKActionProcessor::backToBiosAction(const QMap<QString, QVariant> &, const QString &, const QString &)
{
    processBack2BIOS();
}

void SystemKActionProcessor::shutdownAction(const QMap<QString, QVariant> &, const QString &, const QString &)
{
    processShutdownSystem();
}

bool SystemKActionProcessor::wifiAction(const QMap<QString, QVariant> &, const QString &, const QString &)
{
    return processWiFiSetting();
}

bool SystemKActionProcessor::processReboot()
{
    qDebug() << "Rebooting by kaction";
    // The restart is marked before the command goes out, since the reboot may end this process at
    // once. If the mark cannot be set, the panel is not rebooted.
    if (!PanelReset::markRestart()) {
        qDebug() << "Error!";
        return true;
    }
    CommandRunner::instance()->run(QStringLiteral("reboot"), {});
    return true;
}

bool SystemKActionProcessor::processBack2BIOS()
{
    // The cast below gives null when the program runs on a plain QCoreApplication, as a program
    // without windows may; there is no cursor to hide then, and setOverrideCursor() needs a GUI
    // application.
    qDebug() << "Run back 2 bios..";
    // The BIOS screen follows the runtime; no cursor shows on the way.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::BlankCursor);
    buzzer()->makeSound(AbstractBuzzerInterface::PressBeep);
    processTerminate();
    return true;
}

void SystemKActionProcessor::processTerminate()
{
    // Closed before the parent is asked to exit, while this code is still sure to run.
    IoBridge::closeFileDescriptor();
    processCloseApplication();
}

bool SystemKActionProcessor::processShutdownSystem()
{
    // Started detached because the shutdown ends this runtime too: a child process tied to it
    // could be taken down before its work is done.
    CommandRunner::instance()->startDetached(QStringLiteral("shutdown"), {QStringLiteral("-h"), QStringLiteral("now")});
    return true;
}

// True means that the set-up was started, simulated or is already running; how it went is known
// only in the callback. A missing script is the one case that fails straight away.
bool SystemKActionProcessor::processWiFiSetting()
{
    const QStringList script{QString::fromLatin1(WiFiScript)};
    // The set-up changes the network of the machine it runs on: off the
    // panel it is only told.
    if (!MachineChanges::allowed()) {
        MachineChanges::simulate(MachineChanges::commandText(QStringLiteral("sh"), script));
        return true;
    }
    if (!QFileInfo::exists(RootFolder::path(script.first())))
        return fail(tr("Set WiFi"), tr("The Wi-Fi set-up %1 is missing.").arg(script.first()));
    // One set-up at a time: the script owns the screen until it ends.
    if (m_wifiRunning)
        return true;
    // The flag and the disabled window belong together: both are set here and both undone in
    // terminateWiFiSetting(). Leaving the flag set would turn each later request into one that
    // does nothing.
    m_wifiRunning = true;
    if (QWidget *window = KHost::mainWindow())
        window->setEnabled(false);
    // The window is given back first, whatever the result, so a set-up that went wrong cannot
    // leave the panel locked. After that a script that did not finish, or one with an exit code
    // other than 0, is told to the operator.
    runInBackground(this, QStringLiteral("sh"), script, WiFiScriptTimeoutMs, [this](const CommandRunner::Result &result) {
        terminateWiFiSetting();
        if (!result.finished || result.exitCode != 0)
            KHost::postMessage(this, tr("Set WiFi"), tr("The Wi-Fi set-up did not end well."));
    });
    return true;
}

void SystemKActionProcessor::terminateWiFiSetting()
{
    m_wifiRunning = false;
    // The main window may be gone by the time the script ends, so it is looked up again instead of
    // being held in the callback.
    if (QWidget *window = KHost::mainWindow()) {
        window->setEnabled(true);
        window->show();
    }
}

// Language

bool SystemKActionProcessor::languageAction(const QMap<QString, QVariant> &parameters, const QString &version,
                                            const QString &sender)
{
    // "NONE" stands for form 0. The form goes on to ProjectLanguage, which decides by it how the
    // language parameter is to be read.
    const int form = version == QLatin1String("NONE") ? 0 : version.toInt();
    return processChangeLanguage(parameters.value("Language Name"), false, QString(), sender, form);
}

// A language the project lacks is refused and told; the one shown already
// is no change to make.
bool SystemKActionProcessor::processChangeLanguage(QVariant para, bool, QString, QString, int version)
{
    // Valid indexes run from 0 to the count less one: with 3 languages 0, 1 and 2 pass, while 3
    // and a negative index are refused. The unnamed arguments have no effect.
    const int index = ProjectLanguage::requestedIndex(para, version);
    if (index < 0 || index >= AbstractI18NEngine::getInstance()->supportLocaleCount())
        return refuse(tr("Change Language"),
                      tr("The project has no language \"%1\": the language stays as it is.").arg(para.toString()));
    ProjectLanguage::change(index);
    return true;
}

// Screenshots and printing

// A form or a storage the action does not know takes no screenshot and says
// so; a screenshot that could not be stored is a failure, told as one.
bool SystemKActionProcessor::grabScreenAction(const QMap<QString, QVariant> &parameters, const QString &version,
                                              const QString &)
{
    // Form 1 goes to the FTP folder and ignores the storage parameter, so the range is checked for
    // form 2 only. A missing storage reads as 0, which is the FTP folder as well.
    const int form = version.toInt();
    if (form != 1 && form != 2)
        return refuse(tr("Grab Screen"), tr("Grab Screen has no form \"%1\": no screenshot is taken.").arg(version));
    const int storage = parameters.value("GrabScreenStorage", 0).toInt();
    if (form == 2 && (storage < 0 || storage > 2))
        return refuse(tr("Grab Screen"),
                      tr("Grab Screen knows no storage %1 (0 FTP, 1 USB stick, 2 SD card): no screenshot is taken.")
                          .arg(storage));
    const bool stored = form == 1 ? screenShot1() : screenShot2(parameters);
    // Set directly instead of through fail(), because screenShot1() and screenShot2() have already
    // posted their message and fail() would post a second one. It makes process() say Failed and
    // not Refused.
    m_failed = !stored;
    return stored;
}

QString SystemKActionProcessor::ftpScreenshotFolder()
{
    return FtpFolders::published(FtpFolders::Screenshot);
}

bool SystemKActionProcessor::screenShot1()
{
    // Without a screen name there is nothing to name the file after, so no file is written. The
    // error code 0 marks a failure that did not come from the storage.
    const QString name = currentScreenName();
    const StorageResult result =
        name.isEmpty() ? StorageResult::failure(0, tr("no screen is shown"))
                       : storeScreenshot(QDir(ftpScreenshotFolder()).absoluteFilePath(ScreenGrab::fileName(name)));
    report(tr("Grab Screen"), result);
    return result.ok;
}

bool SystemKActionProcessor::screenShot2(const QMap<QString, QVariant> &parameters)
{
    // The number is read again here because the method can be called without grabScreenAction().
    // Storage 0 hands over to screenShot1(), which reports by itself; the other two report under a
    // title of their own.
    switch (parameters.value("GrabScreenStorage", 0).toInt()) {
    case 0:
        return screenShot1();
    case 1: {
        const StorageResult result = screenshotOfDevice(UsbDevice);
        report(tr("Grab Screen to USB Storage"), result);
        return result.ok;
    }
    case 2: {
        const StorageResult result = screenshotOfDevice(SdDevice);
        report(tr("Grab Screen to SD Card"), result);
        return result.ok;
    }
    // Cannot be reached through grabScreenAction(), which refuses other numbers first; a direct
    // caller gets false and no message.
    default:
        return false;
    }
}

bool SystemKActionProcessor::screenShotToUsb()
{
    return screenShotToDevice(UsbDevice);
}

bool SystemKActionProcessor::screenShotToSd()
{
    return screenShotToDevice(SdDevice);
}

// Gives back only whether it worked and posts no success or fail message; those come from
// screenShot2(), which calls screenshotOfDevice() itself.
bool SystemKActionProcessor::screenShotToDevice(int deviceType)
{
    return screenshotOfDevice(deviceType).ok;
}

StorageResult SystemKActionProcessor::screenshotOfDevice(int deviceType)
{
    const QString name = currentScreenName();
    if (name.isEmpty())
        return StorageResult::failure(0, tr("no screen is shown"));
    // Looked up anew for each screenshot, since a stick or card can be pulled or put in between
    // two of them. An empty path means that none is mounted.
    const QString mount = mountOf(deviceType);
    if (mount.isEmpty())
        return StorageResult::failure(0, deviceType == UsbDevice ? tr("no USB storage is mounted")
                                                                : tr("no SD card is mounted"));
    return screenshotInto(mount, name);
}

bool SystemKActionProcessor::screenShotToStorage(const QString &folder, const QString &screenName)
{
    return screenshotInto(folder, screenName).ok;
}

StorageResult SystemKActionProcessor::screenshotInto(const QString &folder, const QString &screenName)
{
    // Asks for a name that is still free in the folder, so earlier screenshots of the same screen
    // are kept. An empty result means that no name is left, and nothing is written.
    const QString file = ScreenGrab::freeFileName(folder, screenName);
    if (file.isEmpty())
        return StorageResult::failure(0, tr("every screenshot name of the screen is taken"));
    return storeScreenshot(file);
}

// A storage that refuses a screenshot is told once as a fault, and again
// with the count of screenshots lost once one is stored.
StorageResult SystemKActionProcessor::storeScreenshot(const QString &path)
{
    // A success clears the fault. A failure with an error code counts one screenshot lost for the
    // folder it was meant for. A failure with code 0 is returned but leaves the fault as it was,
    // because it does not show that the storage refused.
    const StorageResult written = saveScreen(path);
    if (written.ok)
        m_screenshotFault.resumed();
    else if (written.error != 0)
        m_screenshotFault.failed(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), path, written.error, 1,
                                 written.reason);
    return written;
}

QString SystemKActionProcessor::mountOf(int deviceType) const
{
    // A lookup set on this object replaces the real devices altogether: KDevice is not asked even
    // if the lookup finds no mount.
    if (m_mountLookup)
        return m_mountLookup(deviceType);
    return KDevice::getInstance()->getMount(DeviceType(deviceType));
}

// Done once the picture is handed to lpr; how the printing went is told
// when lpr ends.
bool SystemKActionProcessor::printScreenAction(const QMap<QString, QVariant> &parameters, const QString &,
                                               const QString &)
{
    const QString printer = parameters.value("SharedPrinterName").toString();
    const QString server = parameters.value("LPDServerAddress").toString();
    const QString title = tr("Print screen with ") + printer;
    // A private file of a name nobody can guess; it goes when lpr is done.
    auto *file = new QTemporaryFile(QDir::temp().absoluteFilePath(QStringLiteral("XXXXXX.pnm")), this);
    // open() has to come first: the file gets its final name only then, and the grab writes to
    // that name. A failed open skips the grab.
    const bool grabbed = file->open() && grabScreenWithFormat(file->fileName(), "PPM");
    if (!grabbed) {
        delete file;
        report(title, false);
        // report() only posts the message, so the flag is set by hand to make process() say Failed
        // instead of Refused.
        m_failed = true;
        return false;
    }
    ::sync();
    KHost::postMessage(this, title, QStringLiteral("......"));
    // A printer "lp1" on the server "host" is passed as "lp1@host". The arguments go as a list and
    // not as one command line, so a space in a printer name does not split it.
    runInBackground(this, QStringLiteral("lpr"), {QStringLiteral("-P"), printer + '@' + server, file->fileName()},
                    PrintTimeoutMs, [this, file, title](const CommandRunner::Result &result) {
                        // The file must last until lpr has ended, as lpr reads it by name. Being a
                        // child of this processor, it is also removed if the processor is
                        // destroyed first. Only a bad end is told here; a good one adds no
                        // message.
                        delete file;
                        if (!result.finished || result.exitCode != 0)
                            report(title, false);
                    });
    return true;
}

// For a request that cannot be met as it was made: m_failed stays as it is, so process() says
// Refused. The result is false in each case, which lets a handler end with "return refuse(...)".
bool SystemKActionProcessor::refuse(const QString &title, const QString &text)
{
    KHost::postMessage(this, title, text);
    return false;
}

bool SystemKActionProcessor::fail(const QString &title, const QString &text)
{
    KHost::postMessage(this, title, text);
    // The one difference from refuse(): the request was fine but carrying it out went wrong, and
    // this flag makes process() say Failed.
    m_failed = true;
    return false;
}

void SystemKActionProcessor::report(const QString &title, bool ok)
{
    KHost::postMessage(this, title, ok ? tr("Success") : tr("Fail"));
}

void SystemKActionProcessor::report(const QString &title, const StorageResult &result)
{
    // Adds the reason to a failure, which the overload above cannot do as it knows only a bool.
    // Neither of the two touches m_failed.
    KHost::postMessage(this, title, result.ok ? tr("Success") : tr("Fail: %1").arg(result.reason));
}
