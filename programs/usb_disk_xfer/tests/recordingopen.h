#ifndef RECORDINGOPEN_H
#define RECORDINGOPEN_H

#include "blockvolume.h"

#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

// Stands in for open(2) under a BlockVolume: records every call's flags,
// refuses O_DIRECT with EINVAL when asked to (as tmpfs on older kernels
// does), and runs a hook before each open for reading.
class RecordingOpen
{
public:
    bool refuseDirect = false;
    // Called with the number of the read about to happen, from 1.
    std::function<void(int)> beforeRead;

    QList<int> flags;
    int reads = 0;

    void install(BlockVolume &volume)
    {
        volume.setOpenFunction([this](const QByteArray &path, int openFlags) {
            flags.append(openFlags);
            if (refuseDirect && (openFlags & O_DIRECT)) {
                errno = EINVAL;
                return -1;
            }
            if ((openFlags & O_ACCMODE) == O_RDONLY && beforeRead)
                beforeRead(++reads);
            else if ((openFlags & O_ACCMODE) == O_RDONLY)
                ++reads;
            return ::open(path.constData(), openFlags | O_CLOEXEC);
        });
    }

    int directOpens() const
    {
        int count = 0;
        for (const int openFlags : flags)
            count += (openFlags & O_DIRECT) ? 1 : 0;
        return count;
    }
};

#endif // RECORDINGOPEN_H
