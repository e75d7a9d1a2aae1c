#ifndef MEMORYRESERVE_H
#define MEMORYRESERVE_H

#include <QString>

#include <cstddef>

// The panel host's answer to an allocation the system refuses. Qt's
// containers and its SQL driver do not survive one: left alone it ends the
// process by an uncaught std::bad_alloc or worse, and the services lose
// what they hold. So the host keeps a reserve of memory, taken and touched
// at start; the first allocation that fails gives it back, is tried again,
// and asks the host to stop in order (SIGTERM, the road of an operator's
// stop), so that the services flush their records. Another failure after
// that, or one while there is no reserve or no way yet to stop in order,
// ends the process at once, with the cause on standard error.
//
// A single request larger than the reserve (a size read from a damaged
// file, say) is no sign of a short machine: it fails as before, for its
// caller to handle.
namespace MemoryReserve {

constexpr std::size_t Bytes = 4 * 1024 * 1024;

// Watches every allocation from now on and takes the reserve; once, first
// thing. False when the reserve cannot be had: a failure then ends the
// process at once.
bool install();
// From now on a failure stops the run by SIGTERM, which the host handles.
void stopBySignal();
// Whether the reserve was given back for a failed allocation.
bool spent();
// What the operator is told once it was: "the panel ran out of memory: an
// allocation of N bytes failed, stopping".
QString text();

} // namespace MemoryReserve

#endif // MEMORYRESERVE_H
