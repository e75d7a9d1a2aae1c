#ifndef SYSTEMERROR_H
#define SYSTEMERROR_H

#include <QString>

// The line that tells which system call failed and why, from errno:
// "open failed with error 2: No such file or directory".
QString systemErrorLine(const char *call, int error);

#endif // SYSTEMERROR_H
