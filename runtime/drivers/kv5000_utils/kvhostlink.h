#ifndef KVHOSTLINK_H
#define KVHOSTLINK_H

#include <QtGlobal>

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

#endif // KVHOSTLINK_H
