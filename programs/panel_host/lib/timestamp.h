#ifndef TIMESTAMP_H
#define TIMESTAMP_H

#include <QString>

#include <ctime>

// The local time of day as "hh:mm:ss.zzz", for each printed value. A busy
// watch prints thousands of values a second, most of them in the same
// millisecond as the one before: the text is kept and written anew only
// when the millisecond turns, the time zone looked up only once a second.
class TimeStamp
{
public:
    QString now();

private:
    time_t m_second = -1;
    long m_millisecond = -1;
    QString m_text;  // of m_second and m_millisecond
};

#endif // TIMESTAMP_H
