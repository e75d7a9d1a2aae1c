/*
 * Samples processor and memory load on a timer and writes the figures to both the small window and
 * the members behind the getters. updateUsage() runs countRam() against the limit from
 * readMaxRam(), then countCpu(), which works on differences to the counters kept in m_previous.
 * Separately, an event filter on the followed widget moves, shows or hides the window.
 */
#include "performmeasure.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace {

QString barStyle(const char *colour)
{
    return QStringLiteral("QProgressBar {border: 2px solid grey;border-radius: 5px;}QProgressBar::chunk "
                          "{background-color: %1;width: 5px;}")
        .arg(QLatin1String(colour));
}

// Whole kilobytes, rounded down; a value too large for an int gives 0, not a clipped maximum.
int kilobytesOf(qint64 bytes)
{
    const qint64 kilobytes = bytes / 1024;
    return kilobytes > 0 && kilobytes <= std::numeric_limits<int>::max() ? int(kilobytes) : 0;
}

} // namespace

PerformMeasure *PerformMeasure::getInstance()
{
    static PerformMeasure *const instance = new PerformMeasure;
    return instance;
}

PerformMeasure::PerformMeasure(QWidget *parent)
    : QWidget(parent)
{
    m_form.setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint);
    m_form.progressBar_mem_percentage->setStyleSheet(barStyle("#05B8CC"));
    m_form.progressBar_sys->setStyleSheet(barStyle("#FF0000"));
    m_form.progressBar_process->setStyleSheet(barStyle("#00FF00"));
    // The limit must be known before the first measurement, which compares the working set with
    // it.
    readMaxRam();
    updateUsage();
    connect(&m_timer, &ClockTimer::timeout, this, [this] {
        m_timer.start(MeasureIntervalMs);
        updateUsage();
    });
    m_timer.start(MeasureIntervalMs);
}

// "64MB" gives (64 - 10) * 1024 = 55296. "10MB" leaves 0 and "64mb" has no match, so both give the
// default.
int PerformMeasure::memoryLimitFor(const QString &ram)
{
    const int unit = ram.indexOf(QLatin1String("MB"));
    if (unit <= 0)
        return DefaultLimitKb;
    bool isNumber = false;
    const qint64 megabytes = ram.left(unit).trimmed().toLongLong(&isNumber);
    const qint64 limit = (megabytes - 10) * 1024;
    // A text that names no memory the panel could have keeps the default.
    if (!isNumber || limit <= 0 || limit > std::numeric_limits<int>::max())
        return DefaultLimitKb;
    return int(limit);
}

int PerformMeasure::percentOf(quint32 part, quint32 total)
{
    // Widened to 64 bits before the multiplication: 50,000,000 * 100 would not fit in 32 bits.
    return total == 0 ? 0 : int(quint64(part) * 100 / total);
}

void PerformMeasure::readMaxRam()
{
    // Set first, so that a missing connection, a failed query or an empty table leaves the
    // default.
    m_limitKb = DefaultLimitKb;
    QSqlDatabase project = QSqlDatabase::database(QStringLiteral("WXR"));
    if (project.isValid()) {
        QSqlQuery query(project);
        if (query.exec(QStringLiteral("SELECT RAM FROM PanelSetting;")) && query.next()) {
            m_limitKb = memoryLimitFor(query.value(0).toString());
            m_form.progressBar_mem_percentage->setMaximum(m_limitKb);
        }
    }
    m_form.label_unit->setText(QStringLiteral("/ %1 KB").arg(m_limitKb));
}

void PerformMeasure::updateUsage()
{
    countRam();
    countCpu();
}

void PerformMeasure::countRam()
{
    const int workingSet = kilobytesOf(ProcCounters::workingSetBytes());
    const char *colour = workingSet > m_limitKb ? "red" : "black";
    m_form.label_number->setText(QStringLiteral("<font color='%1'>%2</font>").arg(QLatin1String(colour)).arg(workingSet));
    m_form.progressBar_mem_percentage->setValue(qMin(workingSet, m_limitKb));
    m_workingSetKb = workingSet;
    m_availableKb = int(qMin<qint64>(ProcCounters::availablePhysicalBytes() / 1024, std::numeric_limits<int>::max()));
}

// Kernel time includes idle time, so kernel plus user is the whole interval. On four processors
// one second is 40,000,000 units; with 30,000,000 idle the machine shows 25 percent. Unsigned
// subtraction stays right when a counter wraps, as long as the interval is below 2^32 units.
void PerformMeasure::countCpu()
{
    const CpuTimes now = ProcCounters::cpuTimes();
    const quint32 total = (now.kernel + now.user) - (m_previous.kernel + m_previous.user);
    const quint32 idle = now.idle - m_previous.idle;
    const quint32 process = (now.processKernel + now.processUser) - (m_previous.processKernel + m_previous.processUser);
    m_previous = now;
    // No tick since the last call: the last figures stay instead of dropping to 0.
    if (total == 0)
        return;
    m_form.progressBar_sys->setValue(percentOf(total - idle, total));
    m_processUsage = percentOf(process, total);
    m_form.progressBar_process->setValue(m_processUsage);
}

void PerformMeasure::stickToWidget(QWidget *widget)
{
    // The QPointer is null once the old widget is destroyed. Without its filter a former widget no
    // longer steers the window.
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = widget;
    widget->installEventFilter(this);
    followWidget();
    show();
}

void PerformMeasure::followWidget()
{
    move(m_followed->geometry().bottomLeft());
}

bool PerformMeasure::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_followed)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Move:
        followWidget();
        break;
    case QEvent::Show:
        show();
        break;
    case QEvent::Hide:
        hide();
        break;
    case QEvent::WindowActivate:
        show();
        raise();
        break;
    default:
        break;
    }
    // False lets the event go on to the watched widget.
    return false;
}
