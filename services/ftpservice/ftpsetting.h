#ifndef FTPSETTING_H
#define FTPSETTING_H

#include "dailymoment.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class ClockTimer;

// The FTP settings of a project, as the project editor writes them in one
// stream, and the clock of the daily upload: once the daily upload is on,
// a timer reads the panel clock (once a minute, once a second in the last
// minute before the daily time) and emits timeToUpload() once for each date
// whose daily time has passed: a clock set forward over it catches the
// upload up, one set back over it does not send a date twice. GUI thread only.
class FtpSetting : public QObject
{
    Q_OBJECT

public:
    // Where the date and time are read: the panel clock.
    using ClockSource = std::function<QDateTime()>;

    static constexpr int StartIntervalMs = 2000;
    static constexpr int MinuteIntervalMs = 60000;
    static constexpr int SecondIntervalMs = 1000;

    explicit FtpSetting(QObject *parent = nullptr);
    ~FtpSetting() override;

    // Where the compiled project keeps the stream.
    static QString projectFilePath();

    // Reads the stream; values missing from a short stream become empty,
    // false or 0. The timer and the dates the upload was sent for stay
    // while the daily time does.
    void load(const QByteArray &stream);
    // Starts the timer when the daily upload is on; a running timer is
    // left running either way.
    void startAlarm();

    // The security group whose users become the server's FTP accounts.
    QString userGroup() const { return m_userGroup; }
    bool dailyUpload() const { return m_dailyUpload; }
    // Null when the stream's text was no time.
    QTime dailyTime() const { return m_dailyTime; }
    // The account folder uploads log in with.
    QString uploadUser() const { return m_uploadUser; }
    // Bit 0: the recipe folder, bit 1: the data-log folder.
    int uploadTypes() const { return m_uploadTypes; }
    // Folder uploads go to the first; the upload dialog offers all.
    QStringList hosts() const { return m_hosts; }
    bool serverEnabled() const { return m_serverEnabled; }
    // Empty, or ending in "/".
    QString remoteFolder() const { return m_remoteFolder; }

    bool isTimerActive() const;
    int timerInterval() const { return m_intervalMs; }

    // The clock system tags ("S>R_Year" ... "S>R_Second"); unless set.
    void setClockSource(ClockSource source) { m_clock = std::move(source); }
    static QDateTime panelClock();

    // "HH:mm:ss" (any separators), with an optional fraction of a second in
    // the 10th to 13th characters; null when it is no time.
    static QTime parseDailyTime(const QString &text);
    // Backslashes become slashes, and a folder that is not empty ends in "/".
    static QString normalisedRemoteFolder(QString folder);

signals:
    void timeToUpload();

private slots:
    void timerSlot();

private:
    void startTimer(int intervalMs);

    QString m_userGroup;
    bool m_dailyUpload = false;
    QTime m_dailyTime;
    QString m_uploadUser;
    int m_uploadTypes = 0;
    QStringList m_hosts;
    bool m_serverEnabled = false;
    QString m_remoteFolder;
    // The dates the upload was sent for.
    DailyMoment m_daily;
    ClockTimer *m_timer;
    int m_intervalMs = 0;
    ClockSource m_clock;
};

#endif // FTPSETTING_H
