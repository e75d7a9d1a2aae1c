// What a REST peer sends cannot grow the panel's memory: each reply is
// asked by a process of its own (restexchangeprobe), whose peak memory is
// that reply's alone, against an endpoint that streams endless or huge
// bodies, heads and chunk-size lines, and that answers normally.
#include "restendpoint.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A reply's reading never holds much more than the 1 MiB body limit; the
// network layer used before rose by 10 to 130 MiB on the chunked ones.
constexpr double MaxPeakRiseKiB = 16 * 1024;

QJsonObject probe(const QString &url)
{
    QProcess process;
    process.start(QStringLiteral(HMI_REST_EXCHANGE_PROBE), {url});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QJsonObject{{"error", "the probe did not end"}};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

} // namespace

TEST(RestReplyMemory, NoReplyRaisesTheMemoryWhateverThePeerSends)
{
    RestEndpoint endpoint;
    ASSERT_TRUE(endpoint.start()) << qPrintable(endpoint.lastError());
    const struct
    {
        const char *path;
        int status;
        bool complete;
        bool tooLarge;
        int bodyBytes;
    } cases[] = {
        {"/good", 200, true, false, 56},
        {"/good-chunked", 200, true, false, 56},
        {"/good-gzip", 200, true, false, 56},
        {"/chunked", 200, false, true, 0},
        {"/chunked-huge", 200, false, true, 0},
        {"/endless", 200, false, true, 0},
        {"/announced", 200, false, true, 0},
        {"/limit/1048577", 200, false, true, 0},
        {"/gzip", 200, false, true, 0},
        {"/endless-header", 0, false, false, 0},
        {"/chunk-size-line", 200, false, false, 0},
    };
    for (const auto &c : cases) {
        const QJsonObject result = probe(endpoint.url(c.path));
        const QByteArray text = QJsonDocument(result).toJson(QJsonDocument::Compact);
        EXPECT_EQ(result.value("status").toInt(-1), c.status) << c.path << " " << text.constData();
        EXPECT_EQ(result.value("complete").toBool(), c.complete) << c.path << " " << text.constData();
        EXPECT_EQ(result.value("tooLarge").toBool(), c.tooLarge) << c.path << " " << text.constData();
        EXPECT_EQ(result.value("bodyBytes").toInt(-1), c.bodyBytes) << c.path << " " << text.constData();
        EXPECT_EQ(result.value("error").toString().isEmpty(), c.complete) << c.path << " " << text.constData();
        EXPECT_LT(result.value("peakRiseKiB").toDouble(1e9), MaxPeakRiseKiB) << c.path << " " << text.constData();
    }
}
