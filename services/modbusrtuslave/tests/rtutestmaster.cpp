/*
 * Plays the master over a non-blocking descriptor: sendRaw() writes and reply() reads, both
 * waiting in poll() with a limit. open() has to succeed before either is used. Replies are cut to
 * length by RtuFrameReader and returned with their CRC unchecked.
 */
#include "rtutestmaster.h"

#include "modbusframes.h"
#include "rtuframereader.h"

#include <QDeadlineTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

RtuTestMaster::~RtuTestMaster()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool RtuTestMaster::open(const QString &path)
{
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0)
        return false;
    termios line{};
    if (tcgetattr(m_descriptor, &line) != 0)
        return false;
    // Without raw mode the terminal layer could change binary data, for example turn a byte 13
    // into 10, or echo it.
    cfmakeraw(&line);
    return tcsetattr(m_descriptor, TCSANOW, &line) == 0;
}

void RtuTestMaster::send(int station, const QByteArray &pdu)
{
    sendRaw(ModbusFrames::rtuFrame(station, pdu));
}

void RtuTestMaster::sendRaw(const QByteArray &bytes)
{
    m_frames.append(bytes);
    int written = 0;
    while (written < bytes.size()) {
        const ssize_t sent = ::write(m_descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        // A full line makes write() fail at once; wait up to a second for room, then give up.
        if (sent <= 0) {
            pollfd ready{m_descriptor, POLLOUT, 0};
            if (::poll(&ready, 1, 1000) <= 0)
                return;
            continue;
        }
        written += int(sent);
    }
}

QByteArray RtuTestMaster::reply(int ms)
{
    // One deadline covers all reads of the frame, so a reply that trickles in cannot extend the
    // wait.
    const QDeadlineTimer deadline(ms);
    const auto source = [&](char *into, int count) {
        pollfd ready{m_descriptor, POLLIN, 0};
        if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0)
            return 0;
        return int(qMax<ssize_t>(0, ::read(m_descriptor, into, size_t(count))));
    };
    QByteArray frame;
    if (RtuFrameReader::read(RtuFrameReader::Kind::Response, source, frame) != RtuFrameReader::Outcome::Complete)
        return QByteArray();
    m_frames.append(frame);
    return frame;
}

QByteArray RtuTestMaster::ask(int station, const QByteArray &pdu, int ms)
{
    send(station, pdu);
    return reply(ms);
}
