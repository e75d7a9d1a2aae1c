/*
 * Turns a tag's text into one measurement request, repeated by runAttempts until an attempt
 * succeeds or the retries run out, and cuts the decoded block to the size asked for. Failure is
 * told by the driver's error state: an empty result alone may also be a keyword that reads
 * nothing.
 */
#include "driverzr420.h"

#include "communicatorcommand.h"
#include "keywordaddress.h"
#include "zr420measurement.h"

namespace {

const DriverIdentity zr420Identity = {
    "ZR420", "QUENITH", "1.0.0", DEVICE_RS485,
    "RS485,9600,NONE,8,1",
    {DEVICE_RS485, "COM1", 9600, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

// The first keyword found wins, so A2Buf and A3Buf take a text that also
// holds A1Buf.
enum Keyword { SecondBlock, ThirdBlock, Measurement };

KeywordAddress readAddress(const QString &text)
{
    // A keyword's place in this list is its number in Keyword, so both must keep the same order.
    return findKeywordAddress(text, {"A2Buf", "A3Buf", "A1Buf"});
}

} // namespace

DriverZR420::DriverZR420()
    : DriverSirCtl(zr420Identity)
{
}

QByteArray DriverZR420::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const KeywordAddress address = readAddress(command.address);
    if (!address.isValid() && !isCommandAddress(command.address)) {
        refuseAddress(command.address);
        return QByteArray();
    }
    QByteArray values;
    runAttempts(channel, [&] {
        if (address.keyword == Measurement)
            values = readMeasurement(channel, address.index, command.getDataSize());
    });
    if (hasError())
        return QByteArray();
    return values;
}

QByteArray DriverZR420::readMeasurement(AbstractDeviceInterface *channel, int offset, int size)
{
    if (offset < 0) {
        // Another attempt would meet the same offset, so stopAttempts gives up the retries.
        setCommError(QStringLiteral("invalid offset: A1Buf%1").arg(offset));
        stopAttempts();
        return QByteArray();
    }
    const QByteArray answer =
        exchange(channel, QByteArray(1, Zr420Measurement::Request), Zr420Measurement::AnswerBytes);
    if (answer.isEmpty())
        return answer;
    if (!Zr420Measurement::isAnswer(answer)) {
        setCommError(QStringLiteral("wrong measurement answer"));
        return QByteArray();
    }
    // Offset 21 with size 4 gives the last 2 bytes, offset 23 none.
    return Zr420Measurement::block(answer).mid(offset, size);
}
