#ifndef HOSTCOMMANDLINE_H
#define HOSTCOMMANDLINE_H

#include "hostoptions.h"

#include <QString>
#include <QStringList>

// The host's command line.
class HostCommandLine
{
public:
    enum Result { Run, ShowHelp, Error };

    // `arguments` includes the program name. Without --project the
    // project is the one in `defaultProjectDir`.
    Result parse(const QStringList &arguments, const QString &defaultProjectDir);

    const HostOptions &options() const { return m_options; }
    QString errorText() const { return m_error; }
    QString helpText() const { return m_help; }

private:
    Result fail(const QString &error);
    // "[ADDRESS:]PORT[,cache][,timeout=MS][,prevent]".
    static bool parseModbusServer(const QString &text, ModbusServerOptions &options);
    // "POSITION[,ITEM[=VALUE]...]".
    static bool parseStatusBar(const QString &text, StatusBarOptions &options);

    HostOptions m_options;
    QString m_error;
    QString m_help;
};

#endif // HOSTCOMMANDLINE_H
