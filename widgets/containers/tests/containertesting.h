#ifndef CONTAINERTESTING_H
#define CONTAINERTESTING_H

#include <QByteArray>

#include <functional>

class KDataStream;

// Shared steps of the container tests.
namespace ContainerTesting {

// What `write` compiles with a pool of its own, as the project compiler
// does; the pool's objects then go to the panel's pool, as when a compiled
// project loads. The stream's version head is left out.
QByteArray compileWith(const std::function<void(KDataStream &)> &write);
// The body behind a version head, ready for a KDataStream reader.
QByteArray withHead(const QByteArray &body);

} // namespace ContainerTesting

#endif // CONTAINERTESTING_H
