#include "performmeasure_lx.h"

#include <QLineEdit>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

qint64 microseconds(const timeval &time)
{
    return qint64(time.tv_sec) * 1000000 + time.tv_usec;
}

qint64 cpuMicroseconds(const rusage &usage)
{
    return microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
}

} // namespace

PerformMeasureLx *PerformMeasureLx::getInstance()
{
    static PerformMeasureLx *const instance = new PerformMeasureLx;
    return instance;
}

PerformMeasureLx::PerformMeasureLx(QWidget *parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PerformMeasureLx"));
    resize(217, 78);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    lineEdit_mem = new QLineEdit(this);
    lineEdit_mem->setObjectName(QStringLiteral("lineEdit_mem"));
    lineEdit_mem->setReadOnly(true);
    verticalLayout->addWidget(lineEdit_mem);
    lineEdit_cpu = new QLineEdit(this);
    lineEdit_cpu->setObjectName(QStringLiteral("lineEdit_cpu"));
    lineEdit_cpu->setReadOnly(true);
    verticalLayout->addWidget(lineEdit_cpu);
    setWindowTitle(tr("Performance"));
    move(0, 0);

    m_ticksPerSecond = sysconf(_SC_CLK_TCK);
    tms unused;
    m_lastTicks = times(&unused);
    m_timerId = startTimer(1000);
}

void PerformMeasureLx::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        measure();
    else
        QWidget::timerEvent(event);
}

void PerformMeasureLx::measure()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    tms unused;
    const clock_t nowTicks = times(&unused);
    const qint64 elapsed = qint64(nowTicks - m_lastTicks) * 1000000 / m_ticksPerSecond;
    const qint64 used = cpuMicroseconds(usage) - cpuMicroseconds(m_lastUsage);
    // Two measurements within one clock tick have no interval to share.
    const double percent = elapsed > 0 ? used * 100.0 / elapsed : 0.0;
    m_cpu = int(percent);
    lineEdit_cpu->setText(QString::asprintf("%3.2f%%", percent));
    m_lastUsage = usage;
    m_lastTicks = nowTicks;

    struct sysinfo info = {};
    if (sysinfo(&info) == 0) {
        const quint64 freeBytes = quint64(info.freeram) * info.mem_unit;
        m_ram = int(freeBytes >> 10);
        lineEdit_mem->setText(QStringLiteral("%1 B free").arg(freeBytes));
    }
}
