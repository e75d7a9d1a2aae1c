#include "kvhostlink.h"

#include <cstdio>

namespace {

// Prints a command piece by piece into a bounded buffer. Once a piece does
// not fit, the whole command is refused: a half-printed line never goes out.
class BoundedLine
{
public:
    BoundedLine(char *buf, int size)
        : m_buf(buf)
        , m_size(size)
        , m_failed(!buf || size < 1)
    {
    }

    template<typename... Values>
    void print(const char *format, Values... values)
    {
        if (m_failed)
            return;
        const int room = m_size - m_length;
        const int printed = std::snprintf(m_buf + m_length, size_t(room), format, values...);
        if (printed < 0 || printed >= room) {
            m_failed = true;
            return;
        }
        m_length += printed;
    }

    void append(const char *text) { print("%s", text); }

    // The device string: prefix, then the number in the prefix's format.
    void printDevice(const char *dev, quint32 no, const char *format)
    {
        if (!dev || !format) {
            m_failed = true;
            return;
        }
        append(dev);
        print(format, unsigned(no));
    }

    void refuse() { m_failed = true; }
    // False once a piece did not fit: the rest need not be printed.
    bool fits() const { return !m_failed; }

    int finish()
    {
        append("\r\n");
        return m_failed ? -1 : m_length;
    }

private:
    char *m_buf;
    int m_size;
    int m_length = 0;
    bool m_failed;
};

// "<command> <dev><no> <count>", refused for a count below 1.
BoundedLine countedLine(const char *command, char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no,
                        const char *format, int count)
{
    BoundedLine line(cmd_buf, cmd_buf_size);
    if (count < 1)
        line.refuse();
    line.append(command);
    line.printDevice(dev, no, format);
    line.print(" %u", unsigned(count));
    return line;
}

} // namespace

int kvBuildReadCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_data_fmt,
                   int count)
{
    return countedLine("RDS ", cmd_buf, cmd_buf_size, dev, no, device_no_data_fmt, count).finish();
}

int kvBuildWriteBitsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                        const unsigned char *bits, int bit_len)
{
    BoundedLine line = countedLine("WRS ", cmd_buf, cmd_buf_size, dev, no, device_no_fmt, bits ? bit_len : 0);
    for (int i = 0; i < bit_len && line.fits(); ++i)
        line.append((bits[i / 8] >> (i % 8)) & 1 ? " 1" : " 0");
    return line.finish();
}

int kvBuildWriteWordsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                         const unsigned char *words, int count)
{
    BoundedLine line = countedLine("WRS ", cmd_buf, cmd_buf_size, dev, no, device_no_fmt, words ? count : 0);
    for (int i = 0; i < count && line.fits(); ++i)
        line.print(" %02X%02X", unsigned(words[2 * i + 1]), unsigned(words[2 * i]));
    return line.finish();
}

int kvBuildWriteDWordsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                          const quint32 *dwords, int count)
{
    BoundedLine line = countedLine("WRS ", cmd_buf, cmd_buf_size, dev, no, device_no_fmt, dwords ? count : 0);
    for (int i = 0; i < count && line.fits(); ++i)
        line.print(" %010u", unsigned(dwords[i]));
    return line.finish();
}

int kvBuildSetResetCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                       bool set)
{
    BoundedLine line(cmd_buf, cmd_buf_size);
    line.append(set ? "ST " : "RS ");
    line.printDevice(dev, no, device_no_fmt);
    return line.finish();
}
