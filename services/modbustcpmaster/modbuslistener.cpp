#include "modbuslistener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

bool ModbusListener::open(const QString &address, quint16 port, int backlog)
{
    close();
    m_error.clear();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!address.isEmpty() && ::inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr) != 1) {
        m_error = QStringLiteral("\"%1\" is not an IPv4 address").arg(address);
        return false;
    }
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return fail(QStringLiteral("socket"), errno);
    const int on = 1;
    if (::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        return fail(QStringLiteral("address reuse"), errno);
    const int flags = ::fcntl(m_socket, F_GETFL);
    if (flags < 0 || ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(QStringLiteral("non-blocking mode"), errno);
    if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return fail(QStringLiteral("bind"), errno);
    if (::listen(m_socket, backlog) != 0)
        return fail(QStringLiteral("listen"), errno);
    socklen_t length = sizeof local;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return fail(QStringLiteral("getsockname"), errno);
    m_port = ntohs(local.sin_port);
    return true;
}

void ModbusListener::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_port = 0;
}

bool ModbusListener::fail(const QString &step, int error)
{
    m_error = QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(error)));
    close();
    return false;
}
