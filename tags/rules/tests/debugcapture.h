#ifndef DEBUGCAPTURE_H
#define DEBUGCAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects the Qt debug lines written while it lives.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();

    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    QStringList lines() const;
    // The lines that contain the text.
    QStringList linesContaining(const QString &text) const;

private:
    QtMessageHandler m_previous;
};

#endif // DEBUGCAPTURE_H
