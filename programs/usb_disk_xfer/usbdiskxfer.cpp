#include "usbdiskxfer.h"

#include "blockvolume.h"
#include "diskfinder.h"
#include "mailboxtransfer.h"

XferArguments XferArguments::parse(const QStringList &arguments)
{
    XferArguments parsed;
    if (arguments.size() == 1 && arguments.first() == QLatin1String("find")) {
        parsed.action = Find;
        return parsed;
    }
    if (arguments.size() != 2)
        return parsed;
    Action direction = WrongForm;
    bool hasFile = false;
    for (const QString &argument : arguments) {
        // An "=" first or last makes no key and value.
        const int equals = argument.indexOf(QLatin1Char('='));
        if (equals <= 0 || argument.endsWith(QLatin1Char('=')))
            continue;
        const QStringRef key = argument.leftRef(equals);
        const QString value = argument.mid(equals + 1);
        if (key == QLatin1String("rw") && value == QLatin1String("read"))
            direction = Read;
        else if (key == QLatin1String("rw") && value == QLatin1String("write"))
            direction = Write;
        else if (key == QLatin1String("file")) {
            parsed.file = value;
            hasFile = true;
        }
    }
    parsed.action = hasFile ? direction : WrongForm;
    return parsed;
}

int runUsbDiskXfer(const QString &program, const QStringList &arguments, QTextStream &out)
{
    const XferArguments parsed = XferArguments::parse(arguments);
    switch (parsed.action) {
    case XferArguments::WrongCount:
        out << "Usage Error: Incorrect number of arguments" << Qt::endl << Qt::endl;
        return 1;
    case XferArguments::WrongForm:
        out << QStringLiteral("Usage:\n\t%1 rw=read|write file=<file_name>\n").arg(program) << Qt::endl;
        return 1;
    case XferArguments::Find:
    case XferArguments::Read:
    case XferArguments::Write:
        break;
    }
    DiskFinder finder(out);
    const int found = finder.find() ? 0 : 1;
    if (parsed.action == XferArguments::Find) {
        out << QStringLiteral("return %1").arg(found) << Qt::endl;
        return found;
    }
    if (found != 0)
        return 1;
    BlockVolume volume(finder.volumePath(), out);
    MailboxTransfer transfer(volume, out);
    const bool done = parsed.action == XferArguments::Write ? transfer.sendFile(parsed.file)
                                                            : transfer.fetchFile(parsed.file);
    return done ? 0 : 1;
}
