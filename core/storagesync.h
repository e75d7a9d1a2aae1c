#ifndef STORAGESYNC_H
#define STORAGESYNC_H

class QFile;

// Pushes what was written to `file` out of Qt's and the kernel's buffers
// onto the storage, so that a power cut right after a write cannot undo
// it. False when either step failed (the file's errorString() tells).
bool syncToStorage(QFile &file);

#endif // STORAGESYNC_H
