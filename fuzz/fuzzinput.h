#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>

// The bytes of one fuzz input, taken from the front: a few choice bytes
// that pick what to drive, then the rest as the outside bytes themselves.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size);

    // The next byte, 0 once the input is used up.
    uint8_t takeByte();
    // The next two bytes, high byte first.
    uint16_t takeWord();
    // Up to count bytes.
    QByteArray take(int count);
    QByteArray rest();
    bool atEnd() const { return m_at >= m_bytes.size(); }

private:
    QByteArray m_bytes;
    int m_at = 0;
};

// Makes the process's Qt application object once (offscreen), for readers
// that need one (images, fonts, widgets), silences Qt's log and answers
// every message box unattended.
void ensureFuzzApplication();

// The process's application folder for readers of project files: a
// temporary folder, made and set once, with `folder` made below it.
// Traps when it cannot be made.
QDir fuzzApplicationDir(const QString &folder);

// Writes `bytes` to `path` whole, or traps.
void writeFuzzFile(const QString &path, const QByteArray &bytes);

#endif // FUZZINPUT_H
