#include "setupcommand.h"

#include "commandrunner.h"
#include "machinechanges.h"

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QSettings>

#include <cstdio>

namespace {

// The programs write 8-bit text; a zero byte ends it.
QString latin1Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

} // namespace

QPair<QString, QString> runSetupCommand(const QString &program, const QStringList &arguments, int msecs)
{
    QString name = program;
    QStringList list = arguments;
    if (list.isEmpty()) {
        list = QProcess::splitCommand(program);
        name = list.isEmpty() ? QString() : list.takeFirst();
    }
    const CommandRunner::Result result =
        CommandRunner::instance()->run(name, list, msecs, CommandRunner::Channels::Separate);
    const QString output = latin1Text(result.output);
    const QString errors = latin1Text(result.errorOutput);
    qDebug() << "doProcess" << name << list << result.finished << output << errors;
    return {output, result.finished ? errors : QStringLiteral("not finished")};
}

std::optional<QString> querySetupCommand(const QString &program, const QStringList &arguments, int msecs)
{
    const CommandRunner::Result result =
        CommandRunner::instance()->run(program, arguments, msecs, CommandRunner::Channels::Separate);
    if (!result.finished)
        return std::nullopt;
    return latin1Text(result.output);
}

bool guardTheMachine(const QString &appDir)
{
    const QSettings platform(QDir(appDir).filePath(QStringLiteral("platform.ini")), QSettings::IniFormat);
    const bool firmware = platform.value(QStringLiteral("app/panel_firmware")).toString() == QLatin1String("1");
    MachineChanges::setAllowed(firmware);
    MachineChanges::setListener(firmware ? MachineChanges::Listener() : [](const QString &change) {
        std::fprintf(stderr, "panel_bios: not run on this machine: %s\n", qPrintable(change));
    });
    return firmware;
}
