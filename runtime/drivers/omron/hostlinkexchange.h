#ifndef HOSTLINKEXCHANGE_H
#define HOSTLINKEXCHANGE_H

#include "stationframes.h"

#include <QByteArray>

class AbstractDeviceInterface;

// One request and its answer on an Omron Host Link line, both ASCII
// frames: "@", the unit as two decimal digits (00 to 31), the header
// code, its text, the FCS (the XOR of every character before it, two
// upper-case hexadecimal digits), "*" and CR. The frame and the answer live
// in buffers made once (a frame of at most 1113 characters, an answer of at
// most 1115); nothing is formatted or received past them.
class HostLinkExchange
{
public:
    static constexpr int highestUnit = 31;
    static constexpr int frameCapacity = 1113;
    static constexpr int answerCapacity = 1115;
    // "@", unit, header code and end code: where an answer's text begins.
    static constexpr int answerTextOffset = 7;
    // "@", unit, header code and end code, FCS and terminator.
    static constexpr int shortestAnswer = 11;
    // FCS and terminator.
    static constexpr int trailerSize = 4;

    // Characters a frame of `textSize` characters behind its unit takes.
    static int frameSize(int textSize) { return 3 + textSize + trailerSize; }

    // Formats the frame to unit `unit` (0 to 31); false, and no frame,
    // when the unit is outside that or the frame would not fit.
    bool format(int unit, const QByteArray &text);
    const QByteArray &frame() const { return m_frame; }

    // Writes the frame (the driver has cleared the line for it); false when
    // the channel wrote fewer bytes.
    bool send(AbstractDeviceInterface *channel);
    // Receives the answer of the frame's unit, from its "@" to its CR, of
    // `fullLength` characters at most (a refusal is shorter); another
    // unit's answer before it is passed over. The answer as read, and
    // whether more came right behind it.
    StationFrame receive(AbstractDeviceInterface *channel, int fullLength);

    const QByteArray &answer() const { return m_answer; }
    // Whether the answer ends with "*" and CR.
    bool answerIsTerminated() const;
    // Whether the two characters before the terminator are the FCS of the
    // characters ahead of them.
    bool answerFcsMatches() const;
    // Whether the answer names the frame's unit and `headerCode`.
    bool answerMatchesUnitAndHeader(const char *headerCode) const;
    // The answer's two characters of its end code.
    QByteArray answerEndCode() const { return m_answer.mid(5, 2); }

    // The FCS of `size` characters as two upper-case hexadecimal digits.
    static QByteArray fcsOf(const char *text, int size);

private:
    QByteArray m_frame;
    QByteArray m_answer;
};

// Whether every character of `text` is a hexadecimal digit.
bool isHexText(const QByteArray &text);

#endif // HOSTLINKEXCHANGE_H
