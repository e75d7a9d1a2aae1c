#ifndef SYSTEMKACTIONPROCESSOR_H
#define SYSTEMKACTIONPROCESSOR_H

#include "kaction.h"
#include "kactionprocessor.h"
#include "kscreenhistory.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>

class CommunicatorInterface;
class QWidget;

// "System Service": the actions of the panel itself. Today these are the
// screen actions (change screen by name or number, back and forward through
// the history of visited screens, closing sub-screens, the about box and
// closing the application), starting and stopping macros by name
// ("RunMacro", "StopMacro") and the file manager ("FileSystem_Dialog_Show",
// whose dialog leaves through addGlobalWidget); the clock, device, language and screenshot
// actions are listed as supported and do nothing yet.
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
class SystemKActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static SystemKActionProcessor *instance();
    static void drop();
    ~SystemKActionProcessor() override;

    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString version) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    // Listed actions without a handler are not built yet: not available.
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

public slots:
    bool processChangeScreen(QString screenName);
    bool processPreviousScreen();
    bool processNextScreen();
    bool processCloseSubScreen(QObject *button = nullptr);
    bool processcloseSubScreenByID(int screenID);
    bool processChangeScreenNum(int screenNum);
    bool processAboutBox();
    bool processCloseApplication();
    void addGlobalWidgetSlot(QWidget *widget, QPoint position);

signals:
    void addGlobalWidget(QWidget *widget, QPoint position);

private:
    // False when the action could not be carried out.
    using Handler = bool (SystemKActionProcessor::*)(const QMap<QString, QVariant> &parameters,
                                                     const QString &version, const QString &sender);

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
    bool acceptAction(const QMap<QString, QVariant> &, const QString &, const QString &) { return true; }
    // "Macro Name" to the macro runners, which the host starts when the
    // project has macros.
    bool runMacroAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);
    bool stopMacroAction(const QMap<QString, QVariant> &parameters, const QString &, const QString &);

    static const QHash<QString, Handler> &dispatchTable();

    bool changeScreenById(int screen);
    // Records a screen reached by a change, unless it is a sub-window.
    void recordUnlessSubWindow(int screen);
    bool invokeOnParent(const char *method);

    QPointer<QObject> m_screenController;
    QMap<int, CommunicatorInterface *> m_links;
    KScreenHistory m_history;

    static SystemKActionProcessor *s_instance;
    Outcome m_lastOutcome = Outcome::Done;
};

#endif // SYSTEMKACTIONPROCESSOR_H
