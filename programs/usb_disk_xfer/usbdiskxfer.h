#ifndef USBDISKXFER_H
#define USBDISKXFER_H

#include <QString>
#include <QStringList>
#include <QTextStream>

// The tool's command line: "find", or "rw=read|write" and "file=<name>" in
// either order.
struct XferArguments
{
    enum Action { Find, Read, Write, WrongCount, WrongForm };

    static XferArguments parse(const QStringList &arguments);

    Action action = WrongCount;
    QString file;
};

// Runs the tool as the command line asks (`arguments` without the program
// path) and answers its exit code: 0 for success, 1 for failure.
int runUsbDiskXfer(const QString &program, const QStringList &arguments, QTextStream &out);

#endif // USBDISKXFER_H
