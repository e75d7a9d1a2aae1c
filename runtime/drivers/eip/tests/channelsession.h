#ifndef CHANNELSESSION_H
#define CHANNELSESSION_H

#include "ciphooks.h"
#include "eipframes.h"
#include "scriptedchannel.h"

#include <QByteArray>

// A session whose frames pass through a scripted device channel; the
// first request is answered with all of `replies`, later ones with
// nothing. For driving the library with outside bytes (the fuzz targets).
struct ChannelSession
{
    explicit ChannelSession(QByteArray replies);

    ScriptedChannel channel;
    CipDirectCallback hook{&channel};
    HeapSession session{NewSession(1000, &hook)};
};

#endif // CHANNELSESSION_H
