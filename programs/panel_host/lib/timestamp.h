#ifndef TIMESTAMP_H
#define TIMESTAMP_H

#include <QLatin1String>

#include <ctime>

// The local time of day as "hh:mm:ss.zzz", for each printed value. A busy
// watch prints thousands of values a second, most of them in the same
// millisecond as the one before: the text is kept and written anew only
// when the millisecond turns, the time zone looked up only once a second.
class TimeStamp
{
public:
    // Valid until the next call.
    QLatin1String now();

private:
    time_t m_second = -1;
    long m_millisecond = -1;
    char m_text[12] = {'0', '0', ':', '0', '0', ':', '0', '0', '.', '0', '0', '0'};  // of m_second and m_millisecond
};

#endif // TIMESTAMP_H
