#ifndef FAKESCANNER_H
#define FAKESCANNER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A barcode reader on a serial line, played over a pseudo-terminal pair:
// the runtime opens the terminal side as its serial device, and each scan
// writes the code and a carriage return into it, as a reader in its
// default setting does. Both ends stay open while the object lives; the
// links made to the terminal go first, so that a runtime still opening one
// cannot reach the next pty given the freed name.
class FakeScanner
{
public:
    FakeScanner();
    ~FakeScanner();
    FakeScanner(const FakeScanner &) = delete;
    FakeScanner &operator=(const FakeScanner &) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString lastError() const { return m_error; }
    // The terminal device the runtime opens.
    QString devicePath() const { return m_devicePath; }
    // Makes it the device "/dev/<name>" below `rootDir`.
    bool linkBelow(const QString &rootDir, const QString &name) const;

    bool scan(const QByteArray &code);

private:
    int m_master = -1;
    int m_terminal = -1;
    QString m_devicePath;
    QString m_error;
    mutable QStringList m_links;
};

#endif // FAKESCANNER_H
