#ifndef SYSTEMKACTIONPROCESSOR_H
#define SYSTEMKACTIONPROCESSOR_H

#include "kaction.h"
#include "kactionprocessor.h"
#include "kscreenhistory.h"
#include "panelclock.h"
#include "processinstance.h"
#include "storagefault.h"
#include "storagesync.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class AbstractBuzzerInterface;
class ClockTimer;
class CommunicatorInterface;
class QWidget;

// "System Service": the actions of the panel itself: the screen actions
// (change screen by name or number, back and forward through the history of
// visited screens, closing sub-screens, the about box and closing the
// application), starting and stopping macros by name ("RunMacro",
// "StopMacro"), the file manager ("FileSystem_Dialog_Show", whose dialog
// leaves through addGlobalWidget), the clock, the backlight and buzzer, link
// suspension, the ways out of the runtime (reset, shutdown, back to the
// BIOS), the Wi-Fi set-up, the language, screenshots and printing a screen.
//
// Every outside program (date, hwclock, reboot, shutdown, the Wi-Fi script,
// lpr) goes through the command runner as an argument list; the outcome of a
// screenshot or print is shown in the message center.
//
// The screens belong to the host's screen controller, reached only through
// meta-calls: invokable "changeScreen(QString)" -> int (below 1: failed),
// "changeScreenID(int&)" -> bool, "closeSubScreenByID(quint32)" -> bool,
// "closeSubScreen(QObject*)" -> bool, "screenName(int)" -> QString, and the
// properties "currentScreenID" and "currentScreenIsSubWindow". Without a
// controller every screen action fails. The processor's parent, when the
// host gives it one, offers the invokables "aboutbox" and "exit".
//
// GUI thread only.
class SystemKActionProcessor : public QObject,
                               public KActionProcessor,
                               public ProcessInstance<SystemKActionProcessor>
{
    Q_OBJECT

public:
    ~SystemKActionProcessor() override;

    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString version) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    // Listed actions without a handler are not built yet: not available;
    // an action that did not work (a device that did not take it) failed.
    Outcome lastOutcome() const override { return m_lastOutcome; }

    void setScreenController(QObject *controller) { m_screenController = controller; }
    // Link id -> link; not owned.
    void setCommunicatorInterfaces(QMap<int, CommunicatorInterface *> links) { m_links = links; }

    // The action package of a change to screen `screenNumber`.
    static KACTION_PACKDATA get_ChangeScreenNum_KACTION_PACKDATA(int screenNumber);
    // The name of the screen shown by the host's registered controller;
    // empty without one.
    QString currentScreenName() const;

    const KScreenHistory &screenHistory() const { return m_history; }

    // The buzzer the buzzer actions sound: the registry's, unless set
    // (not owned; nullptr goes back to the registry's).
    void setBuzzer(AbstractBuzzerInterface *buzzer) { m_buzzer = buzzer; }
    bool isBuzzerToggling() const;

    // Finds the mount folder of a storage device (DeviceType: 1 USB stick,
    // 2 SD card); empty when none is mounted. KDevice unless set.
    using MountLookup = std::function<QString(int deviceType)>;
    void setMountLookup(MountLookup lookup) { m_mountLookup = std::move(lookup); }

    // Screenshots: version 1 into the FTP screenshot folder, version 2 to
    // the storage "GrabScreenStorage" names (0 FTP, 1 USB, 2 SD).
    bool screenShot1();
    bool screenShot2(const QMap<QString, QVariant> &parameters);
    bool screenShotToStorage(const QString &folder, const QString &screenName);
    bool screenShotToUsb();
    bool screenShotToSd();
    // The FTP screenshot folder, below the root folder, made as the FTP
    // server's tree makes it.
    static QString ftpScreenshotFolder();

public slots:
    bool processChangeScreen(QString screenName);
    bool processPreviousScreen();
    bool processNextScreen();
    bool processCloseSubScreen(QObject *button = nullptr);
    bool processcloseSubScreenByID(int screenID);
    bool processChangeScreenNum(int screenNum);
    bool processAboutBox();
    bool processCloseApplication();

    bool processSetDateTime(int Y, int M, int D, int h, int m, int s);
    bool processSetYear(int year);
    bool processSetMonth(int month);
    bool processSetDay(int day);
    bool processSetHour(int hour);
    bool processSetMinute(int minute);
    bool processSetSecond(int second);

    bool processToggleCommunicator(int linkId);
    bool processExternalProcess(QString path);
    bool processExternalProcessWithLinkSuspend(int linkId, QString path);
    bool processReboot();
    bool processBack2BIOS();
    void processTerminate();
    bool processShutdownSystem();
    bool processWiFiSetting();
    void terminateWiFiSetting();

    bool processChangeLanguage(QVariant para, bool islog, QString desc, QString sender, int version);
    void addGlobalWidgetSlot(QWidget *widget, QPoint position);

signals:
    void addGlobalWidget(QWidget *widget, QPoint position);

private:
    // False when the action could not be carried out.
    using Handler = std::function<bool(SystemKActionProcessor *, const QMap<QString, QVariant> &parameters,
                                       const QString &version, const QString &sender)>;
    // The handler of an action whose setting dialog the registry runs (the
    // dialogs live above this library).
    static Handler settingDialog(const QString &action);
    // The handler of an action that cannot be refused: done once carried out.
    template<typename Method>
    static Handler carriedOut(Method method)
    {
        return [method](SystemKActionProcessor *processor, const QMap<QString, QVariant> &parameters,
                        const QString &version, const QString &sender) {
            (processor->*method)(parameters, version, sender);
            return true;
        };
    }

    friend class ProcessInstance<SystemKActionProcessor>;

    SystemKActionProcessor() = default;

    bool changeScreenAction(const QMap<QString, QVariant> &parameters, const QString &version, const QString &);
    bool closeSubScreenAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    bool closeCurrentSubScreenAction(const QMap<QString, QVariant> &parameters, const QString &,
                                     const QString &sender);
    // Opens the on-panel file manager (KFileSysActionProcessor).
    bool fileSystemDialogAction(const QMap<QString, QVariant> &parameters, const QString &version, const QString &);
    bool nextScreenAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    bool previousScreenAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    bool closeApplicationAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    bool screenSaverAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    bool callRestApiAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    bool websitePingAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    bool acceptAction(const QMap<QString, QVariant> &, const QString &, const QString &) { return true; }
    // "Macro Name" to the macro runners, which the host starts when the
    // project has macros.
    bool runMacroAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    bool stopMacroAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    void setDateTimeAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    template <PanelClock::Field field>
    void setClockFieldAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    bool setClockField(PanelClock::Field field, int value);
    // Refused for a level the backlight does not have; failed, and told in
    // the message center, when the backlight did not take it.
    bool backlightAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    void buzzerSwitchAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    void toggleBuzzerAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    void copyCalibrationAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    void toggleLinkAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    void externalProcessAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    void externalProcessSuspendLinkAction(const QMap<QString, QVariant> &parameters, const QString &,
                                          const QString &);
    void rebootAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    void backToBiosAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    void shutdownAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    // Simulated off the panel; failed when the panel lacks the set-up script.
    bool wifiAction(const QMap<QString, QVariant> &, const QString &, const QString &);
    bool languageAction(const QMap<QString, QVariant> &parameters, const QString &version, const QString &sender);
    bool grabScreenAction(const QMap<QString, QVariant> &parameters, const QString &version, const QString &);
    bool printScreenAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);

    static const QHash<QString, Handler> &dispatchTable();

    bool changeScreenById(int screen);
    // Records a screen reached by a change, unless it is a sub-window.
    void recordUnlessSubWindow(int screen);
    bool invokeOnParent(const char *method);
    AbstractBuzzerInterface *buzzer() const;
    void soundToggleBuzzer();
    QString mountOf(int deviceType) const;
    bool screenShotToDevice(int deviceType);
    // Shows the outcome of a screenshot or print as this processor's entry.
    void report(const QString &title, bool ok);
    // "Success", or "Fail" with its reason.
    void report(const QString &title, const StorageResult &result);
    StorageResult screenshotOfDevice(int deviceType);
    StorageResult screenshotInto(const QString &folder, const QString &screenName);
    StorageResult storeScreenshot(const QString &path);
    // An action that cannot be carried out: why is shown as this
    // processor's entry, and the action's outcome is Refused. False.
    bool refuse(const QString &title, const QString &text);
    // An action carried out that did not work: shown as this processor's
    // entry, and the action's outcome is Failed. False.
    bool fail(const QString &title, const QString &text);

    QPointer<QObject> m_screenController;
    QMap<int, CommunicatorInterface *> m_links;
    KScreenHistory m_history;
    // The last "setDateTime" carried out; the same value again is ignored.
    QDateTime m_lastDateTime;
    AbstractBuzzerInterface *m_buzzer = nullptr;
    ClockTimer *m_toggleBuzzer = nullptr;
    MountLookup m_mountLookup;
    // A storage that refuses screenshots, told once per fault.
    StorageFault m_screenshotFault{tr("Grab Screen"), tr("Screenshots"), tr("screenshot(s)")};
    bool m_wifiRunning = false;

    Outcome m_lastOutcome = Outcome::Done;
    // The action being processed was carried out and did not work.
    bool m_failed = false;
};

#endif // SYSTEMKACTIONPROCESSOR_H
