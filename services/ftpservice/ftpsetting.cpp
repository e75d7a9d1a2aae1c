#include "ftpsetting.h"

#include "apppaths.h"
#include "clock.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "systemtagmanager.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <cmath>

FtpSetting::FtpSetting(QObject *parent)
    : QObject(parent)
    , m_timer(new ClockTimer(this))
    , m_clock(&FtpSetting::panelClock)
{
    connect(m_timer, &ClockTimer::timeout, this, &FtpSetting::timerSlot);
}

FtpSetting::~FtpSetting() = default;

QString FtpSetting::projectFilePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(FTP_SETTINGS_FILE);
}

void FtpSetting::load(const QByteArray &stream)
{
    KDataStream in(stream);
    QString dailyTimeText;
    m_hosts.clear();
    int hostCount = 0;
    in >> m_userGroup >> m_dailyUpload >> dailyTimeText >> m_uploadUser >> m_uploadTypes >> hostCount;
    // A short list keeps the hosts read so far, whatever the count says.
    for (int i = 0; i < hostCount; ++i) {
        QString host;
        in >> host;
        m_hosts << host;
        if (in.atEnd())
            break;
    }
    // What a short stream does not hold reads as empty, false or 0.
    in >> m_serverEnabled >> m_remoteFolder;
    m_dailyTime = parseDailyTime(dailyTimeText);
    // Null reads as midnight.
    if (m_daily.time() != (m_dailyTime.isValid() ? m_dailyTime : QTime(0, 0)))
        m_daily = DailyMoment(m_dailyTime.isValid() ? m_dailyTime : QTime(0, 0));
    m_remoteFolder = normalisedRemoteFolder(m_remoteFolder);
    qDebug() << "daily:" << (m_dailyUpload ? "true" : "false");
    qDebug() << "daily time:" << m_dailyTime;
}

void FtpSetting::startAlarm()
{
    if (!m_dailyUpload)
        return;
    // Dates passed before the upload was switched on are not sent.
    if (!isTimerActive())
        m_daily.start(m_clock());
    startTimer(StartIntervalMs);
}

bool FtpSetting::isTimerActive() const
{
    return m_timer->isActive();
}

void FtpSetting::startTimer(int intervalMs)
{
    m_intervalMs = intervalMs;
    m_timer->start(intervalMs);
}

QDateTime FtpSetting::panelClock()
{
    const SystemTagManager *tags = SystemTagManager::instance();
    if (!tags)
        return Clock::instance()->currentDateTime();
    const auto field = [tags](const char *name) { return tags->readIntData(QString::fromLatin1(name)); };
    return QDateTime(QDate(field("S>R_Year"), field("S>R_Month"), field("S>R_Day")),
                     QTime(field("S>R_Hour"), field("S>R_Minute"), field("S>R_Second")));
}

QTime FtpSetting::parseDailyTime(const QString &text)
{
    bool hourOk = false;
    bool minuteOk = false;
    bool secondOk = false;
    const int hour = text.mid(0, 2).toInt(&hourOk);
    const int minute = text.mid(3, 2).toInt(&minuteOk);
    const int second = text.mid(6, 2).toInt(&secondOk);
    if (!hourOk || !minuteOk || !secondOk)
        return QTime();
    int ms = 0;
    const QString fraction = text.mid(9, 4);
    const bool fractionIsDigits =
        !fraction.isEmpty() && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c.isDigit(); });
    if (fractionIsDigits)
        ms = qMin(999, int(std::lround(QString(QStringLiteral("0.") + fraction).toDouble() * 1000)));
    return QTime(hour, minute, second, ms);
}

QString FtpSetting::normalisedRemoteFolder(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void FtpSetting::timerSlot()
{
    // A time that cannot be read counts as midnight.
    QDateTime now = m_clock();
    if (!now.time().isValid())
        now.setTime(QTime(0, 0));
    if (m_daily.takeDue(now)) {
        qDebug() << "FtpSetting::timerSlot() (on time)" << now;
        emit timeToUpload();
    }
    // Polled once a minute, once a second in the last minute before the time.
    startTimer(m_daily.msecsToNext(now) > MinuteIntervalMs ? MinuteIntervalMs : SecondIntervalMs);
}
