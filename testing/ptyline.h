#ifndef PTYLINE_H
#define PTYLINE_H

#include "ptypair.h"
#include "rawtty.h"

#include <QString>

#include <memory>

// A serial cable between the runtime and a test that plays the device
// itself (a printer that takes jobs, a lamp that only listens, a reader
// that only sends): a socat pty pair whose device end the test holds open
// raw. The runtime opens runtimeSide().
class PtyLine
{
public:
    PtyLine();
    ~PtyLine();

    // Starts socat and opens the device end; false with lastError().
    bool start();
    QString lastError() const { return m_error; }
    QString runtimeSide() const;
    // Makes the runtime's end the device "/dev/<name>" below `rootDir`.
    bool linkBelow(const QString &rootDir, const QString &name) const;

    RawTty &device() { return m_device; }

    // Ends socat: the line is gone under the runtime, whose writes fail.
    void cut();

private:
    std::unique_ptr<PtyPair> m_pair;
    RawTty m_device;
    QString m_runtimeSide;
    QString m_error;
};

#endif // PTYLINE_H
