#include "privatenetwork.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child found; its exit code.
enum ChildResult { Entered = 0, NotAllowed = 3, PortTaken = 4, NoLoopback = 5, Crashed = 6 };

// A TCP listener on 127.0.0.1; port 0 picks a free one.
int listenOnLoopback(quint16 port, quint16 *bound = nullptr)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    if (bound)
        *bound = ntohs(address.sin_port);
    return fd;
}

// A connection to 127.0.0.1:port and back, which needs the loopback up.
bool connectsToItself(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return connected;
}

// In a child, as the bench does first thing: the namespaces, then a
// listener on the port the parent holds, and a connection to it. The
// reason of a refusal goes to `reasonPipe`.
ChildResult enterInChild(quint16 takenPort, int reasonPipe)
{
    QString error;
    if (!PrivateNetwork::enter(&error)) {
        const QByteArray reason = error.toUtf8();
        if (write(reasonPipe, reason.constData(), size_t(reason.size())) < 0)
            return Crashed;
        return NotAllowed;
    }
    const int listener = listenOnLoopback(takenPort);
    if (listener < 0)
        return PortTaken;
    const bool reached = connectsToItself(takenPort);
    close(listener);
    return reached ? Entered : NoLoopback;
}

} // namespace

// Inside, 127.0.0.1 is up and its own: a port held outside is free there.
// Where the machine allows no user namespaces, the refusal says why.
TEST(PrivateNetwork, GivesTheProcessALoopbackOfItsOwn)
{
    quint16 port = 0;
    const int heldOutside = listenOnLoopback(0, &port);
    ASSERT_GE(heldOutside, 0) << std::strerror(errno);
    int reason[2];
    ASSERT_EQ(pipe(reason), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reason[0]);
        _exit(enterInChild(port, reason[1]));
    }
    close(reason[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    char text[1024] = {};
    const ssize_t length = read(reason[0], text, sizeof text - 1);
    close(reason[0]);
    close(heldOutside);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NotAllowed) {
        EXPECT_GT(length, 0);
        EXPECT_NE(std::strstr(text, "user namespaces"), nullptr) << text;
        GTEST_SKIP() << "this machine allows no user namespaces: " << text;
    }
    EXPECT_EQ(WEXITSTATUS(status), Entered) << "port " << port << " held outside";
}
