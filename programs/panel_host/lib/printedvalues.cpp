#include "printedvalues.h"

#include <QAbstractEventDispatcher>
#include <QFileDevice>
#include <QTextCodec>
#include <QTextStream>

#include <cstring>

namespace {

// UTF-8 and Latin-1 (MIB 106 and 4), the codecs of every locale a host runs in.
bool writesAsciiAsItself(const QTextCodec *codec)
{
    return codec && (codec->mibEnum() == 106 || codec->mibEnum() == 4);
}

} // namespace

PrintedValues::PrintedValues(QTextStream &out, QObject *parent)
    : QObject(parent)
    , m_out(out)
    , m_codec(out.codec())
    , m_asciiAsItself(writesAsciiAsItself(m_codec) && !out.generateByteOrderMark())
{
    // The event loop waits once the delivery of a block is done.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PrintedValues::flush);
}

QByteArray PrintedValues::encodedName(const QString &name) const
{
    return encoded(name);
}

void PrintedValues::add(const QByteArray &encodedName, const QString &value)
{
    const QLatin1String time = lineTime();
    if (!m_asciiAsItself || !addAscii(time, encodedName, value)) {
        const QByteArray space = encoded(QStringLiteral(" "));
        append(encoded(time));
        append(space);
        append(encodedName);
        append(space);
        append(encoded(value));
        append(encoded(QStringLiteral("\n")));
    }
    // A stream into a string holds no bytes to wait with: it takes the line
    // at once. A storm that keeps the event loop from waiting gets its
    // lines in pieces of a pipe's size.
    if (!m_out.device() || m_size >= FlushBytes)
        flush();
}

QLatin1String PrintedValues::lineTime()
{
    if (m_linesAtThisTime == 0 || m_linesAtThisTime == LinesPerClockReading) {
        m_time = m_timeStamp.now();
        m_linesAtThisTime = 0;
    }
    ++m_linesAtThisTime;
    return m_time;
}

// The usual line, copied in place: a number's text is a few digits.
bool PrintedValues::addAscii(QLatin1String time, const QByteArray &encodedName, const QString &value)
{
    const int nameSize = encodedName.size();
    const int valueSize = value.size();
    char *const start = room(time.size() + nameSize + valueSize + 3);
    char *out = start;
    std::memcpy(out, time.data(), size_t(time.size()));
    out += time.size();
    *out++ = ' ';
    std::memcpy(out, encodedName.constData(), size_t(nameSize));
    out += nameSize;
    *out++ = ' ';
    const QChar *in = value.constData();
    for (int i = 0; i < valueSize; ++i) {
        const ushort c = in[i].unicode();
        if (c >= 0x80)
            return false;  // nothing counted yet: the codec writes the line
        *out++ = char(c);
    }
    *out++ = '\n';
    m_size += int(out - start);
    return true;
}

QByteArray PrintedValues::encoded(const QString &text) const
{
    if (!m_codec)
        return text.toLocal8Bit();
    // Pieces of lines: no byte order mark before each, as the stream writes none.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return m_codec->fromUnicode(text.constData(), text.size(), &state);
}

char *PrintedValues::room(int size)
{
    const size_t needed = size_t(m_size) + size_t(size);
    if (needed > m_lines.size())
        m_lines.resize(qMax(needed, 2 * m_lines.size()));
    return m_lines.data() + m_size;
}

void PrintedValues::append(const char *bytes, int size)
{
    std::memcpy(room(size), bytes, size_t(size));
    m_size += size;
}

void PrintedValues::flush()
{
    // The next line is made after a wait, or after a pipe's worth of lines.
    m_linesAtThisTime = 0;
    if (m_size == 0)
        return;
    m_out.flush();
    if (QIODevice *device = m_out.device()) {
        device->write(m_lines.data(), m_size);
        if (QFileDevice *file = qobject_cast<QFileDevice *>(device))
            file->flush();
    } else if (m_codec) {
        m_out << m_codec->toUnicode(m_lines.data(), m_size);
    } else {
        m_out << QString::fromLocal8Bit(m_lines.data(), m_size);
    }
    m_size = 0;
}
