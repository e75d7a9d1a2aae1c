// Another process on the file segment, for the tests:
//   hmi_file_segment_peer read KEY       prints the head and a digest of the content
//   hmi_file_segment_peer create KEY N   holds a segment of N bytes until stdin closes
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSharedMemory>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

// Reads the head field by field: size in bytes 0 to 3, sum in 4 and 5, name from 6 to 253; the
// content starts at 256. The numbers are in the byte order of the machine.
int readSegment(const QString &key)
{
    QSharedMemory memory(key);
    if (!memory.attach(QSharedMemory::ReadOnly)) {
        QTextStream(stderr) << "cannot attach: " << memory.errorString() << '\n';
        return 1;
    }
    memory.lock();
    const auto *segment = static_cast<const char *>(memory.constData());
    quint32 size = 0;
    quint16 sum = 0;
    std::memcpy(&size, segment, sizeof size);
    std::memcpy(&sum, segment + 4, sizeof sum);
    const QByteArray name(segment + 6, 248);
    // The size in the head is capped at what follows the head: 744 bytes in a segment of 1000.
    const QByteArray content(segment + 256, int(qMin<quint32>(size, quint32(memory.size() - 256))));
    memory.unlock();
    QTextStream(stdout) << "size " << size << "\nsum " << sum << "\nname " << name.toHex() << "\ncontent "
                        << QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() << '\n';
    return 0;
}

int holdSegment(const QString &key, int size)
{
    QSharedMemory memory(key);
    if (!memory.create(size)) {
        QTextStream(stderr) << "cannot create: " << memory.errorString() << '\n';
        return 1;
    }
    std::memset(memory.data(), 0x5A, size_t(memory.size()));
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush the waiting test would not see the line.
    std::fflush(stdout);
    // The segment stays alive while this process is attached; the end of input lets memory go out
    // of scope.
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("read"))
        return readSegment(arguments.at(2));
    // toInt() gives 0 for text that is no number, and create() refuses that size.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("create"))
        return holdSegment(arguments.at(2), arguments.at(3).toInt());
    QTextStream(stderr) << "usage: hmi_file_segment_peer read KEY | create KEY SIZE\n";
    return 2;
}
