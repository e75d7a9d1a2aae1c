#ifndef DEBUGCAPTURE_H
#define DEBUGCAPTURE_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the debug lines written while it lives.
class DebugCapture
{
public:
    DebugCapture() : m_previous(qInstallMessageHandler(&DebugCapture::handler)) { lines().clear(); }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines().append(message); }

    QtMessageHandler m_previous;
};

#endif // DEBUGCAPTURE_H
