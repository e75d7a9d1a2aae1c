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
// that ends the process at once, with the cause on standard error.
//
// A single request larger than the reserve (a size read from a damaged
// file, say) is no sign of a short machine: it fails as before, for its
// caller to handle.
namespace MemoryReserve {

constexpr std::size_t Bytes = 8 * 1024 * 1024;

// Takes the reserve and watches every allocation from now on; once, after
// SIGTERM is handled. False, with nothing watched, when the reserve itself
// cannot be had.
bool install();
// Whether the reserve was given back for a failed allocation.
bool spent();
// What the operator is told once it was: "the panel ran out of memory: an
// allocation of N bytes failed, stopping".
QString text();

} // namespace MemoryReserve

#endif // MEMORYRESERVE_H
