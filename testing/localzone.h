#ifndef LOCALZONE_H
#define LOCALZONE_H

#include <QByteArray>

#include <ctime>

// Sets the local time zone of this test process (TZ), and puts back the
// one before when it goes. "Europe/Berlin" in 2027: summer time from
// 28 March 02:00 (to 03:00) until 31 October 03:00 (back to 02:00).
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};

#endif // LOCALZONE_H
