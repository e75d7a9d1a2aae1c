#ifndef KEPTHOST_H
#define KEPTHOST_H

#include "panelhost.h"

#include <QString>
#include <QTextStream>

// The host in this process, what it prints to stdout and stderr kept as text.
class KeptHost
{
public:
    explicit KeptHost(const HostOptions &options)
        : m_host(options, m_out, m_err)
    {
    }

    PanelHost &host() { return m_host; }
    const PanelHost &host() const { return m_host; }

    // What the host printed so far.
    QString out()
    {
        m_out.flush();
        return m_outText;
    }
    QString err()
    {
        m_err.flush();
        return m_errText;
    }

private:
    QString m_outText;
    QString m_errText;
    QTextStream m_out{&m_outText};
    QTextStream m_err{&m_errText};
    PanelHost m_host;
};

#endif // KEPTHOST_H
