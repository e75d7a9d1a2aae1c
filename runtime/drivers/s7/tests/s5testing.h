/*
 * Plays the controller's side of an AS511 transaction, so the library can run without hardware.
 * Whatever is written to the channel reaches `answer`, a state machine that takes one write per
 * step and returns the bytes the controller sends back. Replies come from `replyTo`, which reads
 * `memory` and `blocks`; write requests change `memory`. A test fills memory and blocks, sets the
 * switches that spoil a step, runs the library, then looks at `functions` and `frames`. The state
 * outlives a transaction, so one left half done upsets the next.
 */
#ifndef S5TESTING_H
#define S5TESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "scriptedchannel.h"

#include <QByteArray>
#include <QMap>

#include <functional>

// An S5 on a scripted channel for the library and driver tests: it takes
// the panel's steps of each AS511 transaction one write at a time and
// answers with the S5's, over a word-addressed memory.

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Sends each 0x10 twice, so that a data byte can't be taken for the DLE of the closing DLE ETX: 10
// 03 becomes 10 10 03.
inline QByteArray doubledDle(const QByteArray &data)
{
    QByteArray out;
    for (char c : data) {
        out.append(c);
        if (c == '\x10')
            out.append(c);
    }
    return out;
}

struct ScriptedS5
{
    struct Block
    {
        int start;
        int words; // data words, without the 5-word header
    };

    ScriptedS5()
        : memory(2 * 0x10000, '\0')
    {
        // The responder holds `this`, so the object has to stay where it was built.
        channel.setResponder([this](const QByteArray &bytes) { return answer(bytes); });
    }

    // The word at an S5 memory address, big-endian as the S5 keeps it.
    void setWord(int address, quint16 value)
    {
        // Addresses count words, so the byte offset is twice the address: word 0x0F04 lies at
        // bytes 0x1E08 and 0x1E09.
        memory[2 * address] = char(value >> 8);
        memory[2 * address + 1] = char(value);
    }
    quint16 word(int address) const
    {
        return quint16((uchar(memory.at(2 * address)) << 8) | uchar(memory.at(2 * address + 1)));
    }

    // The 47-byte system parameters with the area starts.
    QByteArray systemParameters() const
    {
        // The six starts fill bytes 5 to 16, high byte first; `inputs` 0x0080 gives 00 80 at bytes
        // 5 and 6.
        QByteArray reply(47, '\0');
        const int values[] = {inputs, outputs, flags, timers, counters, systemData};
        for (int i = 0; i < 6; ++i) {
            reply[5 + 2 * i] = char(values[i] >> 8);
            reply[6 + 2 * i] = char(values[i]);
        }
        return reply;
    }

    QByteArray blockAddress(uchar type, uchar number) const
    {
        // Blocks are found by number alone. An unknown one is answered with 0xFF throughout, so
        // its type byte can't match the one asked for.
        if (!blocks.contains(number))
            return QByteArray(15, '\xFF');
        const Block block = blocks.value(number);
        QByteArray reply(15, '\0');
        reply[1] = char(block.start >> 8);
        reply[2] = char(block.start);
        reply[3] = '\x70';
        reply[4] = '\x70';
        reply[5] = char(type + 0x40);
        reply[6] = char(number);
        // The length on the wire counts the header too: a block of 10 data words reports 15.
        const int length = block.words + 5;
        reply[11] = char(length >> 8);
        reply[12] = char(length);
        return reply;
    }

    // The S5 frame's data for a request (before DLE doubling).
    QByteArray replyTo(uchar function, const QByteArray &data)
    {
        switch (function) {
        case 0x18: return systemParameters();
        case 0x1A: return data.size() >= 2 ? blockAddress(uchar(data.at(0)), uchar(data.at(1))) : QByteArray();
        case 0x04: {
            const int first = (uchar(data.at(0)) << 8) | uchar(data.at(1));
            const int last = (uchar(data.at(2)) << 8) | uchar(data.at(3));
            // Both addresses are included: 0x0F04 to 0x0F05 gives two words, 4 bytes after the 5
            // header bytes.
            return QByteArray(5, '\0') + memory.mid(2 * first, 2 * (last - first + 1));
        }
        default: return QByteArray();
        }
    }

    QByteArray answer(const QByteArray &bytes)
    {
        if (silent)
            return QByteArray();
        const QByteArray dleAck = hex("1006");
        switch (state) {
        case Idle:
            if (bytes != hex("02"))
                return QByteArray();
            state = Function;
            return dleAck;
        case Function:
            function = uchar(bytes.at(0));
            functions.append(function);
            state = OpenAck;
            return hex("02");
        case OpenAck:
            state = bytes == dleAck ? Accepted : Idle;
            return state == Accepted ? openAnswer : QByteArray();
        case Accepted:
            state = bytes == dleAck ? Frame : Idle;
            return QByteArray();
        case Frame: {
            QByteArray data = bytes;
            data.chop(2); // DLE EOT
            // Pairs are taken out after the chop, so the DLE of the trailer can't pair with a last
            // data byte.
            data.replace(hex("1010"), hex("10"));
            frames.append(data);
            if (!frameAck) {
                state = Idle;
                return QByteArray();
            }
            // A write carries its address and data in one frame and gets no data frame back, so it
            // goes straight to the closing steps and `damage` doesn't touch it.
            if (function == 0x03 && data.size() >= 2) {
                const int address = (uchar(data.at(0)) << 8) | uchar(data.at(1));
                memory.replace(2 * address, data.size() - 2, data.mid(2));
                state = CloseAck;
            } else {
                pendingReply = replyTo(function, data);
                if (damage)
                    pendingReply = damage(pendingReply);
                state = ReplyAck;
            }
            return hex("100602");
        }
        case ReplyAck:
            state = Replied;
            // Tested for null, not for empty, so a test can also script an empty reply.
            return rawReply.isNull() ? doubledDle(pendingReply) + hex("1003") : rawReply;
        case Replied:
            state = CloseAck;
            return hex("02");
        case CloseAck:
            state = Closed;
            return hex("121003");
        // The panel's last acknowledgement gets no answer; it just makes the script ready for the
        // next transaction.
        case Closed:
            state = Idle;
            return QByteArray();
        }
        return QByteArray();
    }

    enum State { Idle, Function, OpenAck, Accepted, Frame, ReplyAck, Replied, CloseAck, Closed };

    ScriptedChannel channel;
    QByteArray memory;
    QMap<uchar, Block> blocks;
    int inputs = 0x0080;
    int outputs = 0x0100;
    int flags = 0x0200;
    int timers = 0x0400;
    int counters = 0x0500;
    int systemData = 0x0600;
    bool silent = false;
    bool frameAck = true;
    QByteArray openAnswer = hex("161003");
    QByteArray rawReply;                                // the reply frame on the wire instead of the S5's
    std::function<QByteArray(QByteArray)> damage;       // changes the reply data before doubling
    State state = Idle;
    uchar function = 0;
    QList<uchar> functions;
    QList<QByteArray> frames; // the panel's frames, DLE pairs taken out
    QByteArray pendingReply;
};

#endif // S5TESTING_H
