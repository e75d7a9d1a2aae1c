// Moves one file between this PC and a panel that presents itself as a
// USB disk: usb_disk_xfer find | rw=read|write file=<file_name>
#include "usbdiskxfer.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile standardOutput;
    standardOutput.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QTextStream out(&standardOutput);
    QStringList arguments = QCoreApplication::arguments();
    const QString program = arguments.takeFirst();
    return runUsbDiskXfer(program, arguments, out);
}
