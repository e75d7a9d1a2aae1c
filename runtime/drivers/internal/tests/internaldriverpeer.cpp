// The internal-memory driver in a second process, as another panel program
// would load it:
//   internaldriver_peer <plug-in> <word text> <first bit> <rounds>
// prints "ready", waits for a line on standard input, toggles the eight
// bits from <first bit> of the word (see bittoggling.h) and prints
// "faults <count>".
#include "bittoggling.h"
#include "driverinterface.h"
#include "driverplugin.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    QLibrary library(args.at(1));
    const auto createDriver = reinterpret_cast<CreateDriverFunction>(library.resolve("CreateDriver"));
    if (!createDriver) {
        std::printf("cannot load: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    const std::unique_ptr<DriverInterface> driver(createDriver());
    const QString word = args.at(2);
    CommunicatorCommand wordCommand;
    wordCommand.address = word;
    wordCommand.dataType = CommunicatorCommand::WordType;

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;

    const auto writeBit = [&](int bit, bool value) {
        CommunicatorCommand command;
        command.address = word + QLatin1Char('.') + QString::number(bit, 16);
        command.dataType = CommunicatorCommand::BitType;
        return driver->write(nullptr, command, QByteArray(1, value ? 1 : 0));
    };
    const auto readWord = [&] {
        const QByteArray bytes = driver->read(nullptr, wordCommand);
        return bytes.size() == 2 ? quint16(quint8(bytes.at(0)) | quint8(bytes.at(1)) << 8) : quint16(0);
    };
    const int faults = toggleBitGroup(writeBit, readWord, args.at(3).toInt(), args.at(4).toInt());
    std::printf("faults %d\n", faults);
    return 0;
}
