#ifndef UPDATEDATAGRAM_H
#define UPDATEDATAGRAM_H

#include <QByteArray>
#include <QString>

// The datagram that tells the local updater where a firmware or project
// update lies: 48 bytes, little-endian, sent once to 127.0.0.1.
namespace UpdateDatagram {

constexpr int Size = 48;
// "Tavo", the first character in the highest byte.
constexpr quint32 Magic = 0x5461766F;
constexpr quint32 Command = 2;
constexpr int PathBytes = 40;
constexpr quint16 UpdaterPort = 60681;

// A shorter path is followed by zero bytes; a longer one is cut, with no
// terminator.
QByteArray build(const QString &localUpdatePath);

// UpdaterPort, unless the environment variable HMI_UPDATER_PORT names
// another (tests listen there).
quint16 port();

// Sends the datagram once from a new socket, without waiting for an answer.
void send(const QString &localUpdatePath);

} // namespace UpdateDatagram

#endif // UPDATEDATAGRAM_H
