#ifndef LOGLINEDEVICE_H
#define LOGLINEDEVICE_H

#include <QByteArray>
#include <QIODevice>

// A write-only device that hands every whole line written to it to the Qt
// message handler (info level), so that what a host prints lands in the
// log of a program that has no console.
class LogLineDevice : public QIODevice
{
    Q_OBJECT

public:
    explicit LogLineDevice(QObject *parent = nullptr);
    ~LogLineDevice() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void logLine(const QByteArray &line);

    QByteArray m_partial;
};

#endif // LOGLINEDEVICE_H
