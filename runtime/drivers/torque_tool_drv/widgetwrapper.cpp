/*
 * Draws the torque and angle curves over time into two numbered panels of the current screen.
 * setCurveData stores the series under a mutex, and showWidget copies them out and builds a plot
 * in each panel, so new data appears only at the next showWidget. clearWidget removes the plots
 * again. Both look the panels up afresh through shownPanels and keep no widget pointers, so a
 * changed screen is picked up. The functions that touch widgets must run in the GUI thread.
 */
#include "widgetwrapper.h"

#include "khost.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

#include <qcustomplot.h>

namespace {

// The QtInfoMsg threshold leaves this category's debug output off until a logging rule enables it.
Q_LOGGING_CATEGORY(torquePanels, "hmi.drivers.torque.panels", QtInfoMsg)

const QRegularExpression &panelName()
{
    static const QRegularExpression expression(QStringLiteral("\\b(kpanel_)(\\d+)\\b"));
    return expression;
}

// Walks depth first in child order, listing a panel before those nested in it. That order, not the
// number in the name, later decides which panel gets the torque. `parent` itself is not tested.
void collectPanels(QWidget *parent, QList<QWidget *> &panels)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (panelName().match(widget->objectName()).hasMatch())
            panels.append(widget);
        collectPanels(widget, panels);
    }
}

} // namespace

WidgetWrapper::WidgetWrapper(QObject *parent)
    : QObject(parent)
{
}

QList<QWidget *> WidgetWrapper::curvePanels(QWidget *window)
{
    QList<QWidget *> panels;
    if (window)
        collectPanels(window, panels);
    return panels;
}

QCustomPlot *WidgetWrapper::plotOf(QWidget *panel)
{
    // findChild searches all levels below the panel and returns null if there is no plot.
    return panel ? panel->findChild<QCustomPlot *>() : nullptr;
}

doubleList WidgetWrapper::torqueValues() const
{
    QMutexLocker locker(&m_lock);
    return m_torque;
}

doubleList WidgetWrapper::angleValues() const
{
    QMutexLocker locker(&m_lock);
    return m_angle;
}

doubleList WidgetWrapper::timeKeys() const
{
    QMutexLocker locker(&m_lock);
    return m_keys;
}

WidgetWrapper::Panels WidgetWrapper::shownPanels(const char *caller) const
{
    // The host's own window holds the screen, whether or not it is the
    // active one (a dialog or another program may be in front of it).
    QWidget *window = KHost::mainWindow();
    // With neither a host window nor an active one, the list is empty and nothing is drawn or
    // cleared.
    const QList<QWidget *> panels = curvePanels(window ? window : QApplication::activeWindow());
    qCDebug(torquePanels) << caller << "count:" << panels.size();
    Panels shown;
    // Counts hidden panels too: one shown and one hidden pass this test, and only the torque gets
    // a place.
    if (panels.size() < 2)
        return shown;
    for (QWidget *panel : panels) {
        // isVisible() is also false when a parent is hidden, so panels on a page that is not
        // showing are passed over.
        if (!panel->isVisible())
            continue;
        if (!shown.torque) {
            shown.torque = panel;
        } else {
            shown.angle = panel;
            break;
        }
    }
    qCDebug(torquePanels) << (shown.torque ? shown.torque->objectName() : QString())
                          << (shown.angle ? shown.angle->objectName() : QString());
    return shown;
}

void WidgetWrapper::clearWidget()
{
    const Panels panels = shownPanels("clearWidget");
    for (QWidget *panel : {panels.torque, panels.angle}) {
        if (!panel || !qobject_cast<QVBoxLayout *>(panel->layout()))
            continue;
        QCustomPlot *plot = plotOf(panel);
        qCDebug(torquePanels) << "delete" << panel->layout() << plot;
        // Deleting the widget also takes it out of its parent and layout, so the empty layout
        // remains. Deleting null does nothing.
        delete plot;
    }
}

void WidgetWrapper::showWidget()
{
    const Panels panels = shownPanels("showWidget");
    doubleList torque, angle, keys;
    double maxTorque, maxAngle;
    {
        // Held only for the copies, so setCurveData need not wait while the plots are built, and
        // values and maxima come from the same call.
        QMutexLocker locker(&m_lock);
        keys = m_keys;
        torque = m_torque;
        angle = m_angle;
        maxTorque = m_maxTorque;
        maxAngle = m_maxAngle;
    }
    if (panels.torque)
        plotInto(panels.torque, keys, torque, maxTorque);
    if (panels.angle)
        plotInto(panels.angle, keys, angle, maxAngle);
}

void WidgetWrapper::plotInto(QWidget *panel, const doubleList &keys, const doubleList &values, double maximum)
{
    // Qt does not replace a layout that a widget already has, so the old one must go before
    // setLayout below.
    if (auto *old = qobject_cast<QVBoxLayout *>(panel->layout()))
        delete old;
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    panel->setLayout(layout);

    auto *plot = new QCustomPlot;
    // The layout is already installed, so this makes the plot a child of the panel, which then
    // owns it and lets plotOf find it.
    layout->addWidget(plot);
    plot->addGraph(plot->xAxis, plot->yAxis);

    QSharedPointer<QCPAxisTickerTime> ticker(new QCPAxisTickerTime);
    ticker->setTimeFormat(QStringLiteral("%s:%z"));
    plot->xAxis->setTicker(ticker);

    // setCurveData lengthens the values but not the keys, so the counts can differ: four values
    // and three keys give three points. The `true` below tells the graph that the keys are already
    // in ascending order.
    const int points = qMin(keys.size(), values.size());
    plot->graph(0)->setData(keys.mid(0, points), values.mid(0, points), true);
    // Before the first curve there is nothing to scale to.
    plot->xAxis->setRange(0, keys.isEmpty() ? 1.0 : keys.last() + 0.1);
    // Leaves a fifth of headroom, so a maximum of 20 gives 24. A maximum of 0 or less would give
    // no usable range, hence 1.0.
    plot->yAxis->setRange(0, maximum > 0 ? maximum + maximum / 5 : 1.0);

    plot->xAxis->setBasePen(QPen(Qt::black));
    plot->xAxis->setTickPen(QPen(Qt::gray));
    plot->xAxis->grid()->setVisible(true);
    plot->xAxis->grid()->setPen(QPen(QBrush(QColor(130, 130, 130, 255), Qt::SolidPattern), 0, Qt::DotLine,
                                     Qt::SquareCap, Qt::BevelJoin));
    plot->xAxis->setTickLabelColor(Qt::black);
    QFont font;
    font.setPointSize(5);
    plot->xAxis->setLabelFont(font);
    plot->xAxis->setTickLabelFont(font);
    plot->yAxis->setTickLabelFont(font);
    plot->xAxis->setLabelColor(Qt::black);
    plot->show();
}

void WidgetWrapper::setCurveData(doubleList torque, doubleList angle, doubleList keys, double maxTorque,
                                 double maxAngle)
{
    qCDebug(torquePanels) << "WidgetWrapper::setCurveData";
    // Only the torque decides, but both lists get the zero so that their indexes still match.
    // Torque 5, 7 with keys 0, 0.1, 0.2 is then drawn as 0, 5, 7. An empty torque gets just the
    // closing zero.
    if (!torque.isEmpty() && torque.first() != 0.0) {
        torque.prepend(0.0);
        angle.prepend(0.0);
    }
    torque.append(0.0);
    angle.append(0.0);
    qCDebug(torquePanels) << "torque:" << torque << "angle:" << angle << "timekey" << keys;
    qCDebug(torquePanels) << "torque cnt:" << torque.size() << "angle cnt:" << angle.size()
                          << "timekey cnt" << keys.size();
    // Taken only now because the work above is on this call's own copies; all five members change
    // under one lock.
    QMutexLocker locker(&m_lock);
    m_torque = torque;
    m_angle = angle;
    m_maxTorque = maxTorque;
    m_maxAngle = maxAngle;
    m_keys = keys;
}
