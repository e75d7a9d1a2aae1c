// Asks one URL as the REST works do and prints how the exchange ended and
// how far it raised this process' peak memory, as one JSON line:
// {"status", "complete", "tooLarge", "bodyBytes", "error", "peakRiseKiB"}.
// A process of its own, so that the peak is this exchange's alone.
//
// Usage: restexchangeprobe URL
#include "httpexchange.h"
#include "restapiworker.h"
#include "restreply.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include <sys/resource.h>

namespace {

long peakResidentKiB()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: restexchangeprobe URL\n");
        return 2;
    }
    const long before = peakResidentKiB();
    HttpExchange exchange(QUrl(QString::fromLocal8Bit(argv[1])), "GET", QByteArray(), RestReply::MaxBodyBytes,
                          RestApiWorker::ReplyTimeoutMs);
    QObject::connect(&exchange, &HttpExchange::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    exchange.start();
    app.exec();
    const QJsonObject result{{"status", exchange.status()},
                             {"complete", exchange.isComplete()},
                             {"tooLarge", exchange.tooLarge()},
                             {"bodyBytes", exchange.body().size()},
                             {"error", exchange.errorString()},
                             {"peakRiseKiB", double(peakResidentKiB() - before)}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
