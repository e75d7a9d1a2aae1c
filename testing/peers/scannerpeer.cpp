// A barcode reader and the file server of the codes it reads, for the
// panel host's tests and the demo:
//
//   hmi_scanner_peer --root DIR --device NAME [--files DIR [--port N]] [--every MS] [--loop] [CODE...]
//
// The reader's line becomes the device "/dev/NAME" below the root folder
// DIR (the host's HMI_ROOT_DIR). With --files the folder's files are
// served by the simple file protocol on 127.0.0.1, port N or a free one.
// Prints "ready PORT" (0 without --files), then scans the codes one after
// another, one every MS milliseconds (default 1000), over and over with
// --loop, and the codes read from its standard input line by line, until
// it is ended.
#include "fakescanner.h"
#include "simplefileserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"root", "Root folder below which the device appears.", "dir"},
                       {"device", "Device name below /dev.", "name"},
                       {"files", "Folder whose files are served.", "dir"},
                       {"port", "Port of the file server (0: a free one).", "port", "0"},
                       {"loop", "Scans the codes over and over."},
                       {"every", "Milliseconds between two scans.", "ms", "1000"}});
    parser.addPositionalArgument("codes", "Codes to scan.", "[CODE...]");
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.isSet("root") || !parser.isSet("device")) {
        err << "--root and --device are needed\n";
        return 2;
    }
    FakeScanner scanner;
    if (!scanner.isOpen() || !scanner.linkBelow(parser.value("root"), parser.value("device"))) {
        err << "cannot make the reader's line: " << scanner.lastError() << '\n';
        return 1;
    }
    SimpleFileServer server(parser.value("files"));
    if (parser.isSet("files") && !server.listen(quint16(parser.value("port").toUInt()))) {
        err << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    QObject::connect(&server, &SimpleFileServer::requested, [&out](const QString &name) {
        out << "requested " << name << Qt::endl;
    });
    out << "ready " << (parser.isSet("files") ? server.port() : 0) << Qt::endl;

    QStringList codes = parser.positionalArguments();
    QTimer every;
    every.setInterval(parser.value("every").toInt());
    QObject::connect(&every, &QTimer::timeout, [&] {
        if (codes.isEmpty()) {
            every.stop();
            return;
        }
        const QString code = codes.takeFirst();
        if (parser.isSet("loop"))
            codes << code;
        scanner.scan(code.toLocal8Bit());
        out << "scanned " << code << Qt::endl;
    });
    every.start();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        typed.append(bytes, int(count));
        for (int end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            const QString code = QString::fromLocal8Bit(typed.left(end)).trimmed();
            typed.remove(0, end + 1);
            if (!code.isEmpty())
                codes << code;
        }
        if (!codes.isEmpty() && !every.isActive())
            every.start();
    });
    return app.exec();
}
