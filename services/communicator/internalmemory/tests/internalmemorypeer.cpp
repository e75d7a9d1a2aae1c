// A second process on the internal-memory segment, as the macro engine or
// the internal-memory driver would attach it:
//   internalmemory_peer read <word>           prints the word's two bytes in hex
//   internalmemory_peer write <word> <hex>    stores the bytes from the word on
#include "internalmemory.h"

#include <QCoreApplication>
#include <QSharedMemory>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QSharedMemory segment(InternalMemory::segmentKey());
    if (!segment.attach(QSharedMemory::ReadWrite)) {
        std::printf("attach failed: %s\n", qPrintable(segment.errorString()));
        return 1;
    }
    const int offset = 2 * args.at(2).toInt();
    const int size = args.size() > 3 ? args.at(3).size() / 2 : 2;
    if (offset < 0 || offset + size > segment.size())
        return 3;
    segment.lock();
    char *bytes = static_cast<char *>(segment.data());
    if (args.at(1) == QLatin1String("read")) {
        std::printf("%d %s\n", segment.size(), QByteArray(bytes + offset, 2).toHex().constData());
    } else if (args.size() > 3) {
        const QByteArray data = QByteArray::fromHex(args.at(3).toLatin1());
        std::memcpy(bytes + offset, data.constData(), size_t(data.size()));
        std::printf("written\n");
    }
    segment.unlock();
    return 0;
}
