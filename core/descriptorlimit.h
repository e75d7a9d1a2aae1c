#ifndef DESCRIPTORLIMIT_H
#define DESCRIPTORLIMIT_H

#include <QtGlobal>

// The file descriptors this process may open: every thread's event loop,
// every link's channel and its tag clients' socket pairs take some.
class DescriptorLimit
{
public:
    // Raises the soft limit to the hard one, where the system allows it;
    // the soft limit in force afterwards.
    static qint64 raiseToHard();
    // The soft limit in force; -1 when it cannot be read, a very large
    // number when there is none.
    static qint64 soft();
    // The descriptors open now.
    static int openCount();
};

#endif // DESCRIPTORLIMIT_H
