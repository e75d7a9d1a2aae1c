#include "privateloopback.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Sets the namespace's loopback interface up; the reason when it cannot.
const char *bringLoopbackUp()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return std::strerror(errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const char *failure = nullptr;
    if (::ioctl(socket, SIOCGIFFLAGS, &request) != 0)
        failure = std::strerror(errno);
    request.ifr_flags |= IFF_UP;
    if (!failure && ::ioctl(socket, SIOCSIFFLAGS, &request) != 0)
        failure = std::strerror(errno);
    ::close(socket);
    return failure;
}

// The process's own loopback, entered once however many sources ask.
bool enterOwnLoopback()
{
    // Kept to come back to when the new namespace's loopback stays down.
    const int machine = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const char *failure = nullptr;
    if (::unshare(CLONE_NEWNET) != 0) {
        failure = std::strerror(errno);
    } else if ((failure = bringLoopbackUp()) != nullptr) {
        if (machine < 0 || ::setns(machine, CLONE_NEWNET) != 0)
            std::fprintf(stderr, "warning: no way back to the machine's network (%s)\n", std::strerror(errno));
    }
    if (machine >= 0)
        ::close(machine);
    if (failure)
        std::fprintf(stderr, "warning: no loopback of our own (%s); another program may take a port meanwhile\n",
                     failure);
    return failure == nullptr;
}

bool ownLoopback()
{
    static const bool own = enterOwnLoopback();
    return own;
}

} // namespace

PrivateLoopback::PrivateLoopback()
{
    ownLoopback();
}

bool PrivateLoopback::isOwn() const
{
    return ownLoopback();
}
