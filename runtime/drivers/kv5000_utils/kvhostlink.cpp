#include "kvhostlink.h"

void KvBoundedLine::printDevice(const char *dev, quint32 no, const char *format)
{
    if (!dev || !format) {
        m_failed = true;
        return;
    }
    append(dev);
    print(format, unsigned(no));
}

int KvBoundedLine::finish()
{
    append("\r\n");
    return m_failed ? -1 : m_length;
}

namespace {

// "<command> <dev><no> <count>", refused for a count below 1.
KvBoundedLine countedLine(const char *command, char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no,
                          const char *format, int count)
{
    KvBoundedLine line(cmd_buf, cmd_buf_size);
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
    KvBoundedLine line = countedLine("WRS ", cmd_buf, cmd_buf_size, dev, no, device_no_fmt, bits ? bit_len : 0);
    for (int i = 0; i < bit_len && line.fits(); ++i)
        line.append((bits[i / 8] >> (i % 8)) & 1 ? " 1" : " 0");
    return line.finish();
}

int kvBuildWriteWordsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                         const unsigned char *words, int count)
{
    KvBoundedLine line = countedLine("WRS ", cmd_buf, cmd_buf_size, dev, no, device_no_fmt, words ? count : 0);
    for (int i = 0; i < count && line.fits(); ++i)
        line.print(" %02X%02X", unsigned(words[2 * i + 1]), unsigned(words[2 * i]));
    return line.finish();
}

int kvBuildWriteDWordsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                          const quint32 *dwords, int count)
{
    KvBoundedLine line = countedLine("WRS ", cmd_buf, cmd_buf_size, dev, no, device_no_fmt, dwords ? count : 0);
    for (int i = 0; i < count && line.fits(); ++i)
        line.print(" %010u", unsigned(dwords[i]));
    return line.finish();
}

int kvBuildSetResetCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                       bool set)
{
    KvBoundedLine line(cmd_buf, cmd_buf_size);
    line.append(set ? "ST " : "RS ");
    line.printDevice(dev, no, device_no_fmt);
    return line.finish();
}

int kvBuildReadLine(char *cmd_buf, int cmd_buf_size, const char *device, int count)
{
    KvBoundedLine line(cmd_buf, cmd_buf_size);
    if (!device || !*device || count < 1)
        line.refuse();
    line.append("RDS ");
    line.append(device ? device : "");
    line.print(" %u", unsigned(count));
    return line.finish();
}

int kvBuildWriteLine(char *cmd_buf, int cmd_buf_size, const char *command, const char *device,
                     const QByteArray &data, KvItems items)
{
    const int width = items == KvItems::BitBytes ? 1 : items == KvItems::DecimalWords ? 2 : 4;
    const int count = data.size() / width;
    KvBoundedLine line(cmd_buf, cmd_buf_size);
    if (!command || !device || !*device || count < 1)
        line.refuse();
    line.print("%s %s %u", command ? command : "", device ? device : "", unsigned(count));
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (int i = 0; i < count && line.fits(); ++i) {
        const unsigned char *item = bytes + i * width;
        if (items == KvItems::BitBytes)
            line.append(*item ? " 1" : " 0");
        else if (items == KvItems::DecimalWords)
            line.print(" %05u", unsigned(item[0] | item[1] << 8));
        else
            line.print(" %010u", unsigned(item[0] | item[1] << 8 | item[2] << 16 | unsigned(item[3]) << 24));
    }
    return line.finish();
}

