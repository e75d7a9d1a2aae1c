#ifndef QTLOCKANNOTATIONS_H
#define QTLOCKANNOTATIONS_H

// Qt's mutexes, read-write locks, semaphores and wait conditions wait on
// futexes inside QtCore, which ThreadSanitizer neither instruments nor
// intercepts: it would take every lock handed over between two threads for
// none, and report the data it guards as raced. Under ThreadSanitizer
// (scripts/tsan) the test binaries define those Qt functions themselves,
// call QtCore's through the dynamic linker, and tell ThreadSanitizer what
// each one acquires and releases; the end of a thread and of a future is
// released for those that wait for it. Elsewhere nothing of this is built.
namespace QtLockAnnotations {

// Called by the test main: it keeps the annotating functions in the link.
void keep();

} // namespace QtLockAnnotations

#endif // QTLOCKANNOTATIONS_H
