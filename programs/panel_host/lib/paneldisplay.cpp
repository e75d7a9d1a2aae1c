#include "paneldisplay.h"

#include "abstracti18nengine.h"
#include "alarmservice.h"
#include "animationservice.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "hostactionreceiver.h"
#include "inputpanelcontext.h"
#include "kactionrouter.h"
#include "kcontrolinterface.h"
#include "kcontrolsupport.h"
#include "kwidgettable.h"
#include "messagecenter.h"
#include "securityservice.h"
#include "servicefactory.h"
#include "systemkactionprocessor.h"
#include "tagsystem.h"
#include "userinputwatcher.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QMessageBox>
#include <QPixmap>

namespace {

constexpr int MessageCenterWidth = 320;

// A widget table polls its cells' tags on their links through a list of
// commands per link.
KWidgetTable *widgetTable(QObject *object)
{
    return qobject_cast<KWidgetTable *>(object);
}
// Light, so that the text, in the inverse colour, is dark on the entries.
const QRgb MessageCenterColour = qRgb(0xf0, 0xf0, 0xf0);

} // namespace

PanelDisplay::PanelDisplay(CommunicatorController *links, KActionRouter &router, QWidget *container, QObject *parent)
    : QObject(parent)
    , m_links(links)
    , m_window(new QWidget(container))
    , m_ownWindow(!container)
    , m_screens(m_window.data())
    , m_router(router)
    , m_receiver(std::make_unique<HostActionReceiver>(router, ServiceFactory::instance()->securityService()))
{
    if (m_ownWindow)
        m_window->setWindowTitle(QStringLiteral("HMI panel"));
    else
        m_window->setObjectName(QStringLiteral("PanelLayer"));
    // The pages in a container are named as the simulator's shell knows them.
    m_screens.setPagesNamedByNumber(!m_ownWindow);
    // Every text on screen shows the new language at once.
    connect(AbstractI18NEngine::getInstance(), &AbstractI18NEngine::localeChanged, this, &PanelDisplay::repaintAll);
    connect(&m_screens, &ScreenController::screenOpened, this, &PanelDisplay::attach);
    connect(&m_screens, &ScreenController::screenClosing, this, &PanelDisplay::detach);
    connect(&m_screens, &ScreenController::message, this, &PanelDisplay::message);
}

PanelDisplay::~PanelDisplay()
{
    shutDown();
    // Unless its container took it with itself already.
    delete m_window.data();
}

bool PanelDisplay::start(QString *error)
{
    if (!m_screens.open(error))
        return false;
    const QSize panel = m_screens.panelSize();
    m_window->setFixedSize(panel);
    m_messageCenter = new MessageCenter(panel, QSize(qMin(MessageCenterWidth, panel.width()), panel.height()),
                                        MessageCenter::Above, QRect(0, panel.height(), panel.width(), 1),
                                        MessageCenterColour, m_window.data());
    // A screen opened later stacks above it; the messages stay on top.
    connect(&m_screens, &ScreenController::currentScreenChanged, this, &PanelDisplay::raiseAlarmWidgets);
    connect(&m_screens, &ScreenController::currentScreenChanged, m_messageCenter, &QWidget::raise);
    KHost::setScreenController(&m_screens);
    KHost::setMainWindow(m_window.data());
    // Guarded there: the security service outlives this window.
    SecurityService *security = ServiceFactory::instance()->securityService();
    security->setScreenController(&m_screens);
    security->setPanelSize(m_screens.panelSize());
    m_userInput = std::make_unique<UserInputWatcher>();
    // Tag values are read through the router within the emit.
    m_inputContext = std::make_unique<InputPanelContext>(&m_screens);
    connect(m_inputContext.get(), &InputPanelContext::kActionSignal, &m_router, &KActionRouter::processKAction,
            Qt::DirectConnection);

    m_system = ServiceFactory::instance()->systemService();
    m_system->setScreenController(&m_screens);
    m_system->setParent(this);
    connect(m_system, &SystemKActionProcessor::addGlobalWidget, this, &PanelDisplay::placeGlobalWidget);
    startAlarmNotification();
    // A damaged start screen has been reported; the panel runs on.
    if (!m_system->processChangeScreenNum(m_screens.startScreen()))
        m_screens.showEmptyScreen(m_screens.startScreen());
    m_window->show();
    return true;
}

bool PanelDisplay::saveScreenshot(const QString &file, QString *error)
{
    QImageWriter writer(file, "png");
    if (writer.write(m_window->grab().toImage()))
        return true;
    *error = QStringLiteral("cannot save the screenshot %1: %2").arg(file, writer.errorString());
    return false;
}

void PanelDisplay::shutDown()
{
    // Its keyboards go before the screens they were opened over.
    m_inputContext.reset();
    m_userInput.reset();
    // The processor belongs to the registry; it must not go with this object.
    if (m_system) {
        m_system->disconnect(this);
        m_system->setParent(nullptr);
        m_system->setScreenController(nullptr);
        m_system = nullptr;
    }
    KHost::setMainWindow(nullptr);
    if (m_window)
        m_window->hide();
}

void PanelDisplay::placeGlobalWidget(QWidget *widget, QPoint position)
{
    widget->setParent(m_window.data(), widget->windowFlags() & ~Qt::WindowType_Mask);
    widget->move(position);
    answerSecurityOf(widget);
    if (widget->metaObject()->indexOfSignal("closeWidget(QObject*)") >= 0)
        connect(widget, SIGNAL(closeWidget(QObject*)), this, SLOT(closeGlobalWidget(QObject*)), Qt::UniqueConnection);
    widget->show();
    widget->raise();
    if (m_messageCenter)
        m_messageCenter->raise();
}

// Only the widget itself may ask: it closes no other.
void PanelDisplay::closeGlobalWidget(QObject *widget)
{
    if (widget == sender())
        static_cast<QWidget *>(widget)->close();
}

void PanelDisplay::startAlarmNotification()
{
    AlarmService *alarms = ServiceFactory::instance()->alarmService();
    connect(alarms, &AlarmService::addNotifyWdiget, this, &PanelDisplay::placeAlarmWidget);
    connect(alarms, &AlarmService::addNotifyWdigetAllFillWholeScreen, this, &PanelDisplay::placeAlarmScreen);
    connect(alarms, &AlarmService::removeNotifyWdiget, this, &PanelDisplay::removeAlarmWidget);
    // Alarms that went on before there was a window.
    alarms->updateNotifyButton();
}

void PanelDisplay::placeAlarmWidget(QWidget *widget, QPoint position)
{
    m_alarmWidgets.append(widget);
    placeGlobalWidget(widget, position);
}

// The service shows the screen itself once it is in place. Its operations
// ask the security gate like a control does, and are decided again at every
// login and logout like a sub-screen's controls; a login they ask for comes
// up over it.
void PanelDisplay::placeAlarmScreen(QWidget *screen, QPoint position)
{
    m_alarmWidgets.append(screen);
    screen->setParent(m_window.data(), screen->windowFlags() & ~Qt::WindowType_Mask);
    screen->setGeometry(QRect(position, m_window->size()));
    answerSecurityOf(screen);
    m_screens.setFrontOverlay(screen);
    m_subScreens.append(screen);
    SecurityService *security = ServiceFactory::instance()->securityService();
    security->registerSubScreen(m_subScreens);
    security->setSecurityPropertyForScreen(screen, false, false);
}

void PanelDisplay::answerSecurityOf(QWidget *widget)
{
    for (QObject *child : widget->findChildren<QObject *>()) {
        if (child->metaObject()->indexOfSignal("isSecurityPassSignal(bool&)") >= 0)
            KControlSupport::connectSecurity(child, m_receiver.get());
    }
}

void PanelDisplay::removeAlarmWidget(QWidget *widget)
{
    m_alarmWidgets.removeAll(widget);
    widget->hide();
    widget->deleteLater();
}

void PanelDisplay::raiseAlarmWidgets()
{
    m_alarmWidgets.removeAll(nullptr);
    for (const QPointer<QWidget> &widget : qAsConst(m_alarmWidgets))
        widget->raise();
}

void PanelDisplay::repaintAll()
{
    for (QWidget *widget : m_window->findChildren<QWidget *>())
        widget->update();
}

void PanelDisplay::aboutbox()
{
    QMessageBox::about(m_window.data(), tr("About"), tr("HMI panel runtime"));
}

void PanelDisplay::exit()
{
    // A shell around the panel (the simulator's window) ends through its
    // own exit sequence.
    QWidget *shell = KHost::mainWindow();
    if (shell && shell != m_window && shell->metaObject()->indexOfSlot("exit()") >= 0) {
        QMetaObject::invokeMethod(shell, "exit", Qt::QueuedConnection);
        return;
    }
    KHost::setExit(true);
    QCoreApplication::quit();
}

void PanelDisplay::attach(const ScreenController::Screen &screen)
{
    QList<QObject *> observers;
    for (const QString &name : screen.extra.observers()) {
        QObject *object = screen.objects.value(name);
        if (!object)
            continue;
        // The panel's own tags come from the system tags, not a link.
        if (KWidgetTable *table = widgetTable(object))
            attachWidgetTable(table);
        else if (TagSystem::isSystemID(object->property("tagID").toInt()))
            m_links->attachObserverObject(object);
        else
            observers.append(object);
    }
    if (!observers.isEmpty())
        m_links->attachListOfObserversAndCommand(observers, false);
    // The tags that move, show and hide the screen's controls.
    m_links->attachAnimationObservers(ServiceFactory::instance()->animationService()->observersAtScreen(screen.id));
    for (const QString &name : screen.extra.activatedTags()) {
        if (QObject *object = screen.objects.value(name))
            m_links->registeredActivatedTags(object);
    }
    m_links->attatchActivatedTagControllers();
    for (const QString &name : screen.extra.actionEmitters()) {
        if (auto *emitter = qobject_cast<KActionSignalEmitter *>(screen.objects.value(name)))
            emitter->connectkActions(m_receiver.get(), KActionReceiverInterface::actionSlot());
    }
    m_links->startSession();
    decideAccess(screen);
}

void PanelDisplay::attachWidgetTable(KWidgetTable *table)
{
    for (KLinkCommands *commands : table->linkCommands()) {
        if (CommunicatorInterface *link = m_links->getCommunicatorInterface(commands->linkId()))
            link->attachObserverAndCommand(commands);
    }
}

void PanelDisplay::detachWidgetTables(const ScreenController::Screen &screen)
{
    for (QObject *object : screen.objects) {
        KWidgetTable *table = widgetTable(object);
        for (KLinkCommands *commands : table ? table->linkCommands() : QList<KLinkCommands *>()) {
            if (CommunicatorInterface *link = m_links->getCommunicatorInterface(commands->linkId()))
                link->detachObserverAndCommand(commands);
        }
    }
}

void PanelDisplay::decideAccess(const ScreenController::Screen &screen)
{
    SecurityService *security = ServiceFactory::instance()->securityService();
    if (!screen.subScreen) {
        security->setSecurityPropertyForScreen(screen.widget, true, false);
        return;
    }
    m_subScreens.append(screen.widget);
    m_subScreens.removeAll(nullptr);
    security->registerSubScreen(m_subScreens);
    security->setSecurityPropertyForScreen(screen.widget, false, false);
}

void PanelDisplay::detachAnimations(const ScreenController::Screen &screen)
{
    const QList<QPair<int, QObject *>> observers =
        ServiceFactory::instance()->animationService()->observersAtScreen(screen.id);
    for (const auto &observer : observers) {
        if (CommunicatorInterface *link = m_links->getCommunicatorInterface(observer.first))
            link->detachObserverAndCommand(dynamic_cast<ConnectObserverInterface *>(observer.second));
    }
}

void PanelDisplay::detach(const ScreenController::Screen &screen)
{
    detachWidgetTables(screen);
    // A sub-screen's items stop with it; the main screen's go with the session.
    if (screen.subScreen)
        detachAnimations(screen);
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
