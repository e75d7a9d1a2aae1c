#include "driverhustcontrollerreaderwriter.h"

#include "driverhustcontroller.h"
#include "drivertools.h"
#include "hustaddress.h"
#include "hustframes.h"
#include "hustoverflowworker.h"

#include "clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegExp>

struct DriverHustControllerReaderWriter::Cycle
{
    QByteArray *response = nullptr; // an immediate read's target
    qint64 started = 0;
    int keys = 0;
    int expected = 0;
    int remaining = 0;
    QByteArray buffer;
    int idle = 0;
    int retries = 0;
    int match = -1;

    bool immediate() const { return response; }
};

namespace {

// Bytes of a read up to its first zero byte.
QByteArray uptoZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

DriverHustControllerReaderWriter::DriverHustControllerReaderWriter(QObject *parent)
    : QObject(parent)
    , m_stopFrame(HustFrames::stop())
{
}

DriverHustControllerReaderWriter::~DriverHustControllerReaderWriter()
{
    // The message object lives on the GUI thread; it goes once its box is
    // closed.
    if (m_worker)
        m_worker->deleteLater();
}

void DriverHustControllerReaderWriter::setDriverInterface(DriverInterface *driver)
{
    m_driver = dynamic_cast<DriverHustController *>(driver);
}

void DriverHustControllerReaderWriter::setReadInterface(AbstractDeviceInterface *channel)
{
    m_line.setChannel(channel);
    QMutexLocker locker(&m_line.lock());
    sendStop();
    m_line.drain(m_stopFrame);
}

void DriverHustControllerReaderWriter::sendReadList()
{
    if (!m_line.hasChannel())
        return;
    m_line.flushInput();
    m_line.writeInPieces(HustFrames::readList(m_addrList), HustFrames::WritePieceSize);
    m_waitFirstReply = true;
}

void DriverHustControllerReaderWriter::sendStop()
{
    m_line.write(m_stopFrame);
}

void DriverHustControllerReaderWriter::stopLoopRead()
{
    m_loopStopped = true;
    Clock::instance()->sleepMs(20);
    QMutexLocker locker(&m_line.lock());
    sendStop();
    m_line.drain(m_stopFrame);
}

void DriverHustControllerReaderWriter::startLoopRead(QStringList keys)
{
    m_dwordByteArray.clear();
    m_loopStopped = false;
    m_addrList = keys;
    {
        QMutexLocker locker(&m_line.lock());
        sendReadList();
    }
    loopRead();
}

void DriverHustControllerReaderWriter::loopRead()
{
    m_readInProgress = true;
    if (m_loopStopped)
        return;
    {
        QMutexLocker locker(&m_line.lock());
        m_line.flushInput();
    }
    Clock::instance()->sleepMs(cyclePauseMs(m_addrList.size()));
    {
        QMutexLocker locker(&m_line.lock());
        readCycle(nullptr);
    }
    m_readInProgress = false;
}

void DriverHustControllerReaderWriter::getAddrValRightaway(QStringList keys, QByteArray *response)
{
    QMutexLocker locker(&m_line.lock());
    m_addrList = keys;
    sendStop();
    m_line.drain(m_stopFrame);
    sendReadList();
    Clock::instance()->sleepMs(10);
    sendStop();
    QByteArray values;
    readCycle(&values);
    m_line.drain(m_stopFrame);
    if (response)
        *response = values;
}

bool DriverHustControllerReaderWriter::cycleGivenUp(const Cycle &cycle) const
{
    if (cycle.immediate())
        return Clock::instance()->monotonicMs() - cycle.started >= ReadBudgetMs;
    return m_loopStopped;
}

void DriverHustControllerReaderWriter::retry(Cycle &cycle)
{
    cycle.buffer.clear();
    cycle.remaining = cycle.expected;
    qDebug() << "retrySendReadCommand";
    cycle.retries = 0;
    sendStop();
    m_line.drain(m_stopFrame);
    sendReadList();
    Clock::instance()->sleepMs(100);
}

void DriverHustControllerReaderWriter::readCycle(QByteArray *response)
{
    Cycle cycle;
    cycle.response = response;
    cycle.started = Clock::instance()->monotonicMs();
    cycle.keys = m_addrList.size();
    cycle.expected = HustFrames::replyLength(cycle.keys);
    cycle.remaining = cycle.expected;
    const bool lenient = cycle.keys == m_dwordByteArray.size() / 4 && !cycle.immediate();
    QRegExp pattern(HustFrames::replyPattern(cycle.keys, lenient), Qt::CaseSensitive, QRegExp::RegExp);

    const auto timedOut = [&] {
        emit setReadLoopTimeoutError();
        retry(cycle);
        cycle.idle = 0;
    };

    while (!cycleGivenUp(cycle)) {
        if (cycle.remaining > ChunkSize) {
            const QByteArray chunk = m_line.read(ChunkSize);
            if (chunk.isEmpty()) {
                if (cycle.idle >= EmptyReadsPerTimeout - 1)
                    timedOut();
                else
                    ++cycle.idle;
                continue;
            }
            cycle.buffer += uptoZero(chunk);
            cycle.remaining -= chunk.size();
            continue;
        }
        cycle.remaining = qMax(cycle.remaining, 30);
        const QByteArray chunk = m_line.read(cycle.remaining);
        cycle.buffer += uptoZero(chunk);
        if (chunk.isEmpty()) {
            if (cycle.idle >= EmptyReadsPerTimeout - 1) {
                timedOut();
                continue;
            }
            ++cycle.idle;
        }

        if (m_waitFirstReply) {
            const int first = cycle.buffer.indexOf(HustFrames::DC2);
            if (first > 0)
                cycle.buffer.remove(0, first);
        }
        if (cycle.buffer.size() < cycle.expected)
            continue;

        if (!m_waitFirstReply && cycle.match != -2) {
            cycle.buffer = cycle.buffer.right(cycle.expected);
            // Bytes before the first DC2 end the reply before; a reply cut
            // short waits for its rest below, never glued to them.
            const int p = cycle.buffer.indexOf(HustFrames::DC2);
            if (p > 0)
                cycle.buffer.remove(0, p);
            cycle.match = pattern.indexIn(QString::fromLatin1(cycle.buffer));
        } else {
            cycle.match = pattern.lastIndexIn(QString::fromLatin1(cycle.buffer));
        }

        if (cycle.match <= 0) {
            const int q = cycle.buffer.lastIndexOf(HustFrames::DC2);
            if (q > 0) {
                cycle.remaining = cycle.expected + 10 - (cycle.buffer.size() - q);
                cycle.buffer.remove(0, q);
            }
            const int limit = qMax(2 * cycle.keys, 10);
            if (cycle.retries++ <= limit) {
                cycle.match = -2;
                continue;
            }
            emit setReadLoopTimeoutError();
            if (!m_loopStopped && !cycle.immediate()) {
                sendStop();
                sendReadList();
            }
            qDebug() << "==== error2.";
            return;
        }

        const QString hCode = pattern.cap(1);
        if (m_lastHCode.isEmpty()) {
            m_lastHCode = hCode;
        } else if (m_waitFirstReply) {
            if (hCode == m_lastHCode) {
                qDebug() << "error0. H code is the same with previous data";
                retry(cycle);
                continue;
            }
            m_waitFirstReply = false;
            m_lastHCode = hCode;
        }

        const HustFrames::ValueSet set =
            HustFrames::decodeReply(pattern.cap(0), hCode, pattern.cap(2), cycle.keys, m_dwordByteArray);
        if (cycle.immediate()) {
            *cycle.response = set.values;
        } else if (!m_loopStopped) {
            if (set.complete)
                m_dwordByteArray = set.values;
            if (m_driver && !m_loopStopped)
                m_driver->updateDWordByteArray(set.values);
        }
        return;
    }
}

void DriverHustControllerReaderWriter::writeDWord(QString address, int dwordLength, QByteArray writeData)
{
    const QString prefix = QString::fromLatin1(ExtractPrefixSymbol(address));
    int number = ExtractPLCDeviceAddress(address, 10);
    int unusedLength = 0;
    HustAddress::toDoubleWords(prefix, number, unusedLength);
    QMutexLocker locker(&m_line.lock());
    for (int i = 0; i < dwordLength; ++i) {
        const quint32 value = QByteArrayToInt(writeData.mid(4 * i, 4));
        m_line.flushInput();
        if (!m_line.write(HustFrames::doubleWordWrite(number + i, value)))
            emit setWriteDWordError();
    }
}

void DriverHustControllerReaderWriter::writeBit(QString address, bool val)
{
    if (ExtractPrefixSymbol(address) != "B")
        return;
    const int bit = HustAddress::bitLocation(address);
    const int number = ExtractPLCDeviceAddress(address.section(QLatin1Char('.'), 0, 0), 10);
    QMutexLocker locker(&m_line.lock());
    m_line.flushInput();
    if (!m_line.write(HustFrames::bitWrite(number, bit, val)))
        emit setWriteBitError();
}

void DriverHustControllerReaderWriter::showOverflowMsg(int num)
{
    if (!m_worker) {
        m_worker = new HustOverflowWorker;
        m_worker->moveToThread(QCoreApplication::instance()->thread());
    }
    if (m_worker->claim())
        QMetaObject::invokeMethod(m_worker, "showOverflowMsg", Qt::AutoConnection, Q_ARG(int, num));
}
