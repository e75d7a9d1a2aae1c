#ifndef TIMESTAMP_H
#define TIMESTAMP_H

#include <QString>

#include <ctime>

// The local time of day as "hh:mm:ss.zzz", for each printed value. The
// time zone is looked up once a second, not for every line: a busy watch
// prints thousands of values a second.
class TimeStamp
{
public:
    QString now();

private:
    time_t m_second = -1;
    char m_prefix[16] = {};  // "hh:mm:ss." of m_second
};

#endif // TIMESTAMP_H
