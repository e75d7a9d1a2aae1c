/*
 * Joins the screens, the tag links and the action router in one panel window. start() reads the
 * project, sets up the input context and the system service, and only then asks for the start
 * screen. From there the controller's signals drive the rest: attach() connects an opened screen
 * to the links, detach() releases a closing one. shutDown() gives back what start() took on and
 * may run twice, since the destructor calls it too.
 */
#include "paneldisplay.h"

#include "communicatorcontroller.h"
#include "hostactionreceiver.h"
#include "inputpanelcontext.h"
#include "kactionrouter.h"
#include "kcontrolinterface.h"
#include "servicefactory.h"
#include "systemkactionprocessor.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPixmap>

PanelDisplay::PanelDisplay(CommunicatorController *links, KActionRouter &router, QObject *parent)
    : QObject(parent)
    , m_links(links)
    , m_screens(&m_window)
    , m_router(router)
    , m_receiver(std::make_unique<HostActionReceiver>(router))
{
    m_window.setWindowTitle(QStringLiteral("HMI panel"));
    connect(&m_screens, &ScreenController::screenOpened, this, &PanelDisplay::attach);
    connect(&m_screens, &ScreenController::screenClosing, this, &PanelDisplay::detach);
    connect(&m_screens, &ScreenController::message, this, &PanelDisplay::message);
}

PanelDisplay::~PanelDisplay()
{
    shutDown();
}

bool PanelDisplay::start(QString *error)
{
    if (!m_screens.open(error))
        return false;
    m_window.setFixedSize(m_screens.panelSize());
    KHost::setScreenController(&m_screens);
    // Tag values are read through the router within the emit.
    m_inputContext = std::make_unique<InputPanelContext>(&m_screens);
    connect(m_inputContext.get(), &InputPanelContext::kActionSignal, &m_router, &KActionRouter::processKAction,
            Qt::DirectConnection);

    m_system = ServiceFactory::instance()->systemService();
    // The service needs the controller before it is asked for the start screen below.
    m_system->setScreenController(&m_screens);
    m_system->setParent(this);
    if (!m_system->processChangeScreenNum(m_screens.startScreen())) {
        *error = QStringLiteral("cannot show the start screen %1").arg(m_screens.startScreen());
        return false;
    }
    // Shown last, so a start that fails leaves no empty window on the display.
    m_window.show();
    return true;
}

bool PanelDisplay::saveScreenshot(const QString &file, QString *error)
{
    // The widget is drawn into a pixmap, not copied from the display; the format is PNG whatever
    // the file's suffix.
    if (m_window.grab().save(file, "PNG"))
        return true;
    *error = QStringLiteral("cannot save the screenshot %1").arg(file);
    return false;
}

void PanelDisplay::shutDown()
{
    // Its keyboards go before the screens they were opened over.
    m_inputContext.reset();
    // The processor belongs to the registry; it must not go with this object.
    if (m_system) {
        m_system->setParent(nullptr);
        m_system->setScreenController(nullptr);
        // Null marks the service as given back, so a second call passes over it.
        m_system = nullptr;
    }
    m_window.hide();
}

void PanelDisplay::aboutbox()
{
    QMessageBox::about(&m_window, tr("About"), tr("HMI panel runtime"));
}

void PanelDisplay::exit()
{
    QCoreApplication::quit();
}

// Runs before the screen's widget is shown. A name in the lists without an object, such as a
// control that was not built, is skipped.
void PanelDisplay::attach(const ScreenController::Screen &screen)
{
    QList<QObject *> observers;
    for (const QString &name : screen.extra.observers()) {
        if (QObject *object = screen.objects.value(name))
            observers.append(object);
    }
    if (!observers.isEmpty())
        m_links->attachListOfObserversAndCommand(observers, false);
    for (const QString &name : screen.extra.activatedTags()) {
        if (QObject *object = screen.objects.value(name))
            m_links->registeredActivatedTags(object);
    }
    m_links->attatchActivatedTagControllers();
    for (const QString &name : screen.extra.actionEmitters()) {
        // The cast gives null both for a missing object and for one that emits no actions.
        if (auto *emitter = qobject_cast<KActionSignalEmitter *>(screen.objects.value(name)))
            emitter->connectkActions(m_receiver.get(), KActionReceiverInterface::actionSlot());
    }
    // Comes last, once observers, activated tags and actions are in place. A sub-screen calls it
    // too, while the session of its main screen still runs.
    m_links->startSession();
}

// Needs the widgets alive: the controller emits screenClosing before it deletes them. Going from
// main screen 1 with sub-screen 5 to main screen 2 detaches 5 and keeps the session, detaches 1
// and ends it, then attaches 2 and starts anew.
void PanelDisplay::detach(const ScreenController::Screen &screen)
{
    m_links->detatchAllObserver(screen.widget);
    for (const QPointer<QWidget> &dialog : screen.dialogs)
        m_links->detatchAllObserver(dialog);
    // Detaching leaves the screen's commands in the links' poll lists; a main
    // screen going (its sub-screens went first) ends the session, so that the
    // next screen polls only what it shows.
    if (!screen.subScreen) {
        m_links->endSession();
        emit sessionEnded();
    }
}
