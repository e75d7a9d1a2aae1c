#ifndef KVHOSTLINK_H
#define KVHOSTLINK_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

// Prints a command piece by piece into a bounded buffer. Once a piece does
// not fit, the whole command is refused: a half-printed line never goes out.
class KvBoundedLine
{
public:
    KvBoundedLine(char *buf, int size)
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
    void printDevice(const char *dev, quint32 no, const char *format);

    void refuse() { m_failed = true; }
    // False once a piece did not fit: the rest need not be printed.
    bool fits() const { return !m_failed; }
    // Ends the line with CR LF: its length, or -1 when it did not fit.
    int finish();

private:
    char *m_buf;
    int m_size;
    int m_length = 0;
    bool m_failed;
};

// The command lines of the Keyence host link: RDS reads, WRS writes and
// ST / RS for one contact, each ending CR LF. A device string is the
// prefix followed by the number printed with the model's format for that
// prefix (one unsigned conversion, such as "%05u.H").
//
// Each builder prints the whole command at the start of cmd_buf and returns
// its length (no terminating zero counted), or -1 when an argument is
// missing, a count is below 1 or the command would not fit in cmd_buf with
// its terminating zero; nothing beyond cmd_buf_size bytes is ever written.

// "RDS <dev><no> <count>"
int kvBuildReadCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_data_fmt,
                   int count);
// "WRS <dev><no> <bit_len> 1 0 ...": bit i is bit i % 8 of bits[i / 8].
int kvBuildWriteBitsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                        const unsigned char *bits, int bit_len);
// "WRS <dev><no> <count> 012F ...": each word from two bytes, low byte first,
// printed as four upper-case hexadecimal digits.
int kvBuildWriteWordsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                         const unsigned char *words, int count);
// "WRS <dev><no> <count> 0000001000 ...": ten decimal digits per value.
int kvBuildWriteDWordsCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                          const quint32 *dwords, int count);
// "ST <dev><no>" sets the contact, "RS <dev><no>" resets it.
int kvBuildSetResetCmd(char *cmd_buf, int cmd_buf_size, const char *dev, quint32 no, const char *device_no_fmt,
                       bool set);

// The forms of the KV serial units, whose device string comes whole
// ("TC3", "00105", "DM00100"): "<command> <device> <count>" and the items.
// Refused as above, and for a null or empty device.
enum class KvItems {
    BitBytes,      // one byte a bit: "1" for a byte that is not 0, else "0"
    DecimalWords,  // 16 bits low byte first, five decimal digits: "01000"
    DecimalDWords, // 32 bits low byte first, ten decimal digits
};
// "RDS <device> <count>"
int kvBuildReadLine(char *cmd_buf, int cmd_buf_size, const char *device, int count);
// "<command> <device> <n> <item> ...", n the whole items `data` holds;
// `command` is "WRS", or "WSS" for the set values of timers and counters.
int kvBuildWriteLine(char *cmd_buf, int cmd_buf_size, const char *command, const char *device,
                     const QByteArray &data, KvItems items);


#endif // KVHOSTLINK_H
