#ifndef KRESOURCEENDPOINT_H
#define KRESOURCEENDPOINT_H

#include <QtGlobal>

// Where the resource server listens and how long its peers wait. The server
// listens on 127.0.0.1 only. Each value has a default; the environment
// (HMI_RESOURCE_PORT, HMI_RESOURCE_CONNECT_TRIES, HMI_RESOURCE_CONNECT_WAIT_MS,
// HMI_RESOURCE_REPLY_WAIT_MS) or the setters change it for the process, so
// that tests running side by side use ports and waits of their own.
namespace KResourceEndpoint {

constexpr quint16 DefaultPort = 37842;
constexpr int DefaultConnectTries = 30;
constexpr int DefaultConnectWaitMs = 10000;
// How long a reply, or one write of a frame, may take.
constexpr int DefaultReplyWaitMs = 30000;

struct Waits
{
    int connectTries = DefaultConnectTries;
    int connectWaitMs = DefaultConnectWaitMs;
    int replyWaitMs = DefaultReplyWaitMs;
};

quint16 port();
void setPort(quint16 port);

Waits waits();
void setWaits(const Waits &waits);

} // namespace KResourceEndpoint

#endif // KRESOURCEENDPOINT_H
