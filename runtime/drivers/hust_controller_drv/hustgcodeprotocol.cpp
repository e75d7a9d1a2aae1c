#include "hustgcodeprotocol.h"

#include "drivertools.h"
#include "hustframes.h"
#include "hustline.h"

#include "clock.h"

namespace {

const char ReadCurrentCodeName[] = "ReadCurrentCode0";
const char ReadAllCodeName[] = "ReadAllCode0";
const char BurningCodeName[] = "BurningCodeBit0";
const char SendCodeName[] = "Code2CtrlCmd";
const char StatusName[] = "PROTOCOL_STATUS0";
const char ReadCodeName[] = "ReadCode";

// The text up to its first zero byte, split at LF without the empty lines
// and joined again.
QByteArray withoutEmptyLines(const QByteArray &code)
{
    const int zero = code.indexOf('\0');
    const QByteArray text = zero < 0 ? code : code.left(zero);
    QList<QByteArray> lines;
    for (const QByteArray &line : text.split(HustFrames::LF)) {
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(HustFrames::LF);
}

} // namespace

struct HustGCodeprotocol::Answer
{
    QByteArray text;
    // A whole program reply came, or nothing at all.
    bool ended = true;
};

HustGCodeprotocol::HustGCodeprotocol(QObject *parent)
    : QObject(parent)
{
    connect(this, &HustGCodeprotocol::readDataFromControllerSignal, this,
            &HustGCodeprotocol::async_processReadDataFromController);
    connect(this, &HustGCodeprotocol::writeDataToControllerSignal, this,
            &HustGCodeprotocol::async_processWriteDataToController);
}

bool HustGCodeprotocol::isName(const QString &address)
{
    for (const char *name : {ReadAllCodeName, ReadCurrentCodeName, BurningCodeName, SendCodeName, StatusName,
                             ReadCodeName}) {
        if (address == QLatin1String(name))
            return true;
    }
    return false;
}

void HustGCodeprotocol::addStatus(int bits)
{
    QMutexLocker locker(&m_lock);
    m_protocolStatus |= bits;
}

void HustGCodeprotocol::sleep(int ms) const
{
    Clock::instance()->sleepMs(ms);
}

void HustGCodeprotocol::processWriteCommand(const CommunicatorCommand &cmd, const QByteArray &data)
{
    const QString &address = cmd.address;
    const bool one = !data.isEmpty() && data.at(0) == 1;
    if (address == QLatin1String(ReadAllCodeName) || address == QLatin1String(ReadCurrentCodeName)) {
        const bool all = address == QLatin1String(ReadAllCodeName);
        {
            QMutexLocker locker(&m_lock);
            (all ? m_readAllCode : m_readCurrentCode) = one;
            if (one)
                m_protocolStatus |= UploadRequested;
        }
        if (one)
            emit readDataFromControllerSignal(all ? 1 : 0);
    } else if (address == QLatin1String(SendCodeName)) {
        {
            QMutexLocker locker(&m_lock);
            m_code = data;
            m_protocolStatus |= SendRequested;
        }
        emit writeDataToControllerSignal();
    } else if (address == QLatin1String(StatusName)) {
        QMutexLocker locker(&m_lock);
        m_protocolStatus = int(QByteArrayToInt(data));
    } else if (address == QLatin1String(BurningCodeName)) {
        QMutexLocker locker(&m_lock);
        m_burningCode = one;
    }
}

void HustGCodeprotocol::processReadCommand(const CommunicatorCommand &cmd, QByteArray &result)
{
    QMutexLocker locker(&m_lock);
    const QString &address = cmd.address;
    if (address == QLatin1String(ReadCurrentCodeName)) {
        result.append(char(m_readCurrentCode ? 1 : 0));
    } else if (address == QLatin1String(ReadAllCodeName)) {
        result.append(char(m_readAllCode ? 1 : 0));
    } else if (address == QLatin1String(BurningCodeName)) {
        result.append(char(m_burningCode ? 1 : 0));
    } else if (address == QLatin1String(StatusName)) {
        // Past the status's 4 bytes the value reads 0.
        const int size = cmd.getDataSize();
        const QByteArray bytes = intToByteArray(m_protocolStatus) + QByteArray(qMax(0, size - 4), '\0');
        result.append(bytes.left(size));
    } else if (address == QLatin1String(ReadCodeName)) {
        result = m_code;
        m_code.clear();
    }
}

void HustGCodeprotocol::async_processReadDataFromController(int read_type)
{
    {
        QMutexLocker locker(&m_lock);
        m_code.clear();
    }
    QByteArray code;
    const bool done = getGCodeFromController(code, read_type);
    QMutexLocker locker(&m_lock);
    m_code = code;
    m_protocolStatus |= done ? UploadDone : UploadFailed;
}

bool HustGCodeprotocol::getGCodeFromController(QByteArray &out, int read_type)
{
    for (int i = 0; i < m_timing.uploadStops; ++i) {
        emit stopLoopReadSignal();
        sleep(m_timing.afterStop);
    }
    if (m_line) {
        QMutexLocker locker(&m_line->lock());
        m_line->flushInput();
    }
    const QByteArray request = HustFrames::programRequest(read_type != 0);

    int requests = 2;
    Answer first = getGCode(request);
    sleep(m_timing.betweenAnswers);
    Answer second = getGCode(request);
    bool agreed = first.ended && second.ended && first.text == second.text;
    // Two answers that keep differing, or a reply that stops part way,
    // end the upload as failed after a bound.
    while (!agreed && requests < MaxRequests) {
        sleep(m_timing.betweenAnswers);
        if (first.text.size() == second.text.size()) {
            if (requests + 2 > MaxRequests)
                break;
            first = getGCode(request);
            sleep(m_timing.betweenAnswers);
            second = getGCode(request);
            requests += 2;
        } else if (first.text.size() < second.text.size()) {
            first = getGCode(request);
            ++requests;
        } else {
            second = getGCode(request);
            ++requests;
        }
        agreed = first.ended && second.ended && first.text == second.text;
    }
    out = agreed ? second.text : QByteArray();
    sleep(m_timing.beforeRestart);
    emit startLoopReadSignal();
    return agreed;
}

HustGCodeprotocol::Answer HustGCodeprotocol::getGCode(const QByteArray &request)
{
    Answer answer;
    if (!m_line)
        return answer;
    QMutexLocker locker(&m_line->lock());
    if (!m_line->write(request)) {
        answer.ended = false;
        return answer;
    }
    Clock *clock = Clock::instance();
    QByteArray buffer;
    qint64 began = -1;
    for (int reads = 1;; ++reads) {
        QByteArray chunk = m_line->readSome(ChunkSize);
        const int zero = chunk.indexOf('\0');
        if (zero >= 0)
            chunk.truncate(zero);
        if (!chunk.isEmpty() && began < 0)
            began = clock->monotonicMs();
        buffer += chunk;
        if (HustFrames::programText(buffer, answer.text))
            return answer;
        if (buffer.isEmpty() && reads >= EmptyReadsPerRequest) {
            locker.unlock();
            emit startLoopReadSignal();
            return answer;
        }
        if (began >= 0 && clock->monotonicMs() - began >= ReplyBudgetMs) {
            answer.ended = false;
            return answer;
        }
    }
}

void HustGCodeprotocol::async_processWriteDataToController()
{
    QByteArray code;
    bool burn = false;
    {
        QMutexLocker locker(&m_lock);
        burn = m_burningCode;
        m_code = withoutEmptyLines(m_code);
        code = m_code;
    }
    addStatus(sendGCodeToController(code, burn) ? SendDone : UploadFailed);
}

bool HustGCodeprotocol::sendGCodeToController(const QByteArray &code, bool burn)
{
    emit stopLoopReadSignal();
    sleep(m_timing.afterStop);
    bool whole = m_line;
    if (m_line) {
        const auto send = [this](const QByteArray &frame) {
            QMutexLocker locker(&m_line->lock());
            return m_line->write(frame);
        };
        {
            QMutexLocker locker(&m_line->lock());
            m_line->flushInput();
        }
        whole = send(HustFrames::programAnnounce());
        if (whole) {
            sleep(m_timing.betweenFrames);
            whole = send(HustFrames::programBody(code));
        }
        if (whole && burn) {
            sleep(m_timing.betweenFrames);
            whole = send(HustFrames::burn());
        }
    }
    sleep(m_timing.beforeRestart);
    emit startLoopReadSignal();
    return whole;
}
