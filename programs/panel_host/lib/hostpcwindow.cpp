/*
 * Puts the PC runtime's extras on the panel window: a process-wide status bar and, if asked for, a
 * usage meter. start() keeps the window and the links, places the bar, then ties each lamp to a
 * link found through the project database. From then on signals from the screens and the bar's
 * button drive the rest, mainly restacking, since a newly shown screen would otherwise cover the
 * bar. shutDown() must run while the links still exist; the destructor calls it as well.
 */
#include "hostpcwindow.h"

#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "khost.h"
#include "kstatusbar.h"
#include "messagecenter.h"
#include "pcscreenchange.h"
#include "performmeasure.h"
#include "portlabel.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>
#include <QWidget>

namespace {

// The thousands of an HMI port number tell the kind of port and the remainder its number: 1003
// gives "COM3", 2001 gives "ETH", and 3001 gives no lamp.
constexpr int SerialPorts = 1;
constexpr int EthernetPorts = 2;

// The lamp's port ("COM1", "ETH") of a link's HMI port number, or none.
QString lampPortOf(int hmiPort)
{
    switch (hmiPort / 1000) {
    case SerialPorts:
        return QStringLiteral("COM%1").arg(hmiPort % 1000);
    case EthernetPorts:
        return QStringLiteral("ETH");
    default:
        return QString();
    }
}

// The lamp's name is "_port_notify_" and its port.
QString portOfLamp(const PortLabel *lamp)
{
    return lamp->objectName().mid(int(qstrlen("_port_notify_")));
}

} // namespace

HostPcWindow::~HostPcWindow()
{
    shutDown();
}

void HostPcWindow::start(const HostOptions &options, QWidget *window, QSize panelSize, CommunicatorController *links)
{
    // Both are set before the bar is built, which takes the window as its parent and looks up
    // links for its lamps.
    m_window = window;
    m_links = links;
    startStatusBar(options.statusBar, panelSize);
    if (options.perform) {
        m_perform = true;
        PerformMeasure::getInstance()->stickToWidget(window);
    }
}

void HostPcWindow::startStatusBar(const StatusBarOptions &options, QSize panelSize)
{
    KStatusBar *bar = KStatusBar::initInstance(panelSize);
    // The position goes first, so a "Position" among the listed properties overrides it.
    bar->setBarProperty(QStringLiteral("Position"), options.position);
    for (const auto &property : options.properties)
        bar->setBarProperty(property.first, property.second);
    bar->setupBar();
    // setParent() hides a widget and moves it to the parent's origin, so the place is saved before
    // and restored after, and the bar is shown again.
    const QRect placed = bar->geometry();
    bar->setParent(m_window);
    bar->setGeometry(placed);
    bar->show();
    giveLampsTheirLinks(bar);
    if (QToolButton *ram = bar->ramButton())
        connect(ram, &QToolButton::clicked, this, &HostPcWindow::openDebugInformation);
    // Screens opened later stack above the bar; the messages stay on top.
    if (KScreenControllerInterface *screens = KHost::screenController())
        connect(screens, &KScreenControllerInterface::currentScreenChanged, this, &HostPcWindow::keepAboveTheScreens);
    // A screen painted from its snapshot while it is built covers the
    // panel, not the bar.
    if (auto *change = m_window->findChild<PcScreenChange *>()) {
        // The bar is looked up anew on each signal, since it may have been removed meanwhile.
        // repaint() draws at once, without waiting for the event loop, which building a screen
        // holds up.
        connect(change, &PcScreenChange::covering, this, [this] {
            keepAboveTheScreens();
            if (KStatusBar *bar = KStatusBar::getInstance())
                bar->repaint();
        });
    }
    keepAboveTheScreens();
    emit message(QStringLiteral("status bar at %1,%2 %3 x %4")
                     .arg(placed.x())
                     .arg(placed.y())
                     .arg(placed.width())
                     .arg(placed.height()));
}

void HostPcWindow::giveLampsTheirLinks(KStatusBar *bar)
{
    QHash<QString, int> linkOfPort;
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("WXR")));
    if (query.exec(QStringLiteral("SELECT LINKID, HMIPORT FROM LINK WHERE ENABLED = 1 ORDER BY LINKID"))) {
        while (query.next()) {
            const QString port = lampPortOf(query.value(1).toInt());
            // Rows come in order of link id and the first one on a port stays: with links 2 and 5
            // both on 1001, the COM1 lamp watches link 2. If the query fails, the map stays empty
            // and the lamps get no link.
            if (!port.isEmpty() && !linkOfPort.contains(port))
                linkOfPort.insert(port, query.value(0).toInt());
        }
    }
    for (PortLabel *lamp : bar->portList()) {
        const QString port = portOfLamp(lamp);
        CommunicatorInterface *link =
            linkOfPort.contains(port) ? m_links->getCommunicatorInterface(linkOfPort.value(port)) : nullptr;
        lamp->setCommunicator(link);
        emit message(link ? QStringLiteral("status bar: the %1 lamp watches link %2 (%3)")
                                .arg(port)
                                .arg(linkOfPort.value(port))
                                .arg(link->getLinkName())
                          : QStringLiteral("status bar: no link on %1").arg(port));
    }
}

void HostPcWindow::keepAboveTheScreens()
{
    // The order counts: whatever is raised last lies on top, so the message center ends above the
    // bar.
    if (KStatusBar *bar = KStatusBar::getInstance())
        bar->raise();
    if (m_window) {
        if (auto *center = m_window->findChild<MessageCenter *>())
            center->raise();
    }
}

void HostPcWindow::openDebugInformation()
{
    // A dialog still open is brought to the front instead of a second one being made. Closing it
    // deletes it, which clears the QPointer, and the next click makes a new one.
    if (!m_debugDialog) {
        m_debugDialog = new DebugInformationDialog(m_window);
        m_debugDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_debugDialog->show();
    m_debugDialog->raise();
    emit message(QStringLiteral("debug information dialog open"));
}

void HostPcWindow::shutDown()
{
    if (m_perform) {
        PerformMeasure *meter = PerformMeasure::getInstance();
        // The readings are reported before the meter is hidden, as the run's closing figures.
        emit message(QStringLiteral("usage meter: process cpu %1 %, working set %2 KB of %3 KB")
                         .arg(meter->getCpu())
                         .arg(meter->getWorkingSetKb())
                         .arg(meter->memoryLimitKb()));
        meter->hide();
        m_perform = false;
    }
    // The pointer is null when no dialog is open, and deleting null does nothing.
    delete m_debugDialog;
    // The lamps watch links that link control is about to delete.
    KStatusBar::removeInstance();
    m_links = nullptr;
}
