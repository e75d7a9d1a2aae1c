// Replies to the DMC50 polling thread's RN and WN requests, received as the
// thread receives them (up to the LF, into its 420-byte buffer) from a
// scripted channel. Input: per exchange a station, the number of values
// asked (0: a WN request), the chunk size; then the reply bytes, each
// exchange answered with what is left up to and with the next LF. A reply
// the checks take must carry exactly one value per address asked, from
// the station asked, each value eight hexadecimal digits.
#include "chunkedreplies.h"
#include "cplline.h"
#include "dmc50cpl.h"

#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int exchanges = 1 + input.takeByte() % 4;
    QList<int> stations;
    QList<int> counts;
    for (int i = 0; i < exchanges; ++i) {
        stations.append(input.takeByte());
        counts.append(input.takeByte() % (CPL_MAX_NUM_OF_ADDRESSES + 1));
    }
    const int chunk = 1 + input.takeByte();
    ChunkingChannel channel(chunk, input.rest(), '\n');
    CplLine line(CPL_BUFFER_SIZE);
    QByteArray request(CPL_BUFFER_SIZE, '\0');

    for (int i = 0; i < exchanges; ++i) {
        const quint8 station = quint8(stations.at(i));
        const int values = counts.at(i) == 0 ? -1 : counts.at(i);
        int packed = 0;
        if (values < 0) {
            const CplAddrArg pair{0x2012, 1};
            packed = CplPackWNCmd(request.data(), request.size(), station, 0, &pair, 1);
        } else {
            QVector<quint32> addresses;
            for (int k = 0; k < values; ++k)
                addresses.append(0x00101000u + quint32(k));
            packed = CplPackRNCmd(request.data(), request.size(), station, 0, addresses.constData(), values);
        }
        require(packed > 0 && packed <= CPL_MAX_REQUEST_SIZE);
        line.exchange(&channel, QByteArray::fromRawData(request.constData(), packed));
        require(line.size() >= 0 && line.size() <= CPL_BUFFER_SIZE);

        if (!Dmc50Reply::fault(line.reply(), line.size(), station, values).isEmpty())
            continue;
        const QByteArray reply(line.reply(), line.size());
        require(reply.size() >= 13 && CplCheckReplyChecksum(reply.constData(), reply.size()));
        require(reply.mid(1, 2).toUInt(nullptr, 16) == station);
        if (values < 0)
            continue;
        require(reply.size() == 13 + 8 * values);
        for (int k = 0; k < values; ++k) {
            const QByteArray digits = reply.mid(8 + 8 * k, 8).toUpper();
            require(QByteArray::number(Dmc50Reply::value(reply.constData(), k), 16).toUpper().rightJustified(8, '0')
                    == digits);
        }
    }
    return 0;
}
