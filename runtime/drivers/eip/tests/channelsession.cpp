#include "channelsession.h"

#include <utility>

ChannelSession::ChannelSession(QByteArray replies)
{
    channel.setResponder([pending = std::move(replies)](const QByteArray &) mutable {
        return std::exchange(pending, QByteArray());
    });
}
