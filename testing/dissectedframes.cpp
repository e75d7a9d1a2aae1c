/*
 * Has the Wireshark command line tools judge raw frames. The frames are written as a hex dump,
 * text2pcap turns the dump into a capture, and tshark prints the full dissection, which comes back
 * with a flag for success. The public functions differ only in the dump's form and the link or
 * transport options, and all of them end in `dissectDump`. Both programs must be found on the
 * search path.
 */
#include "dissectedframes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The exchange as text2pcap reads it: requests inbound, replies outbound.
QByteArray hexDump(const QList<QByteArray> &requests, const QList<QByteArray> &replies)
{
    QByteArray dump;
    for (int i = 0; i < requests.size(); ++i) {
        dump += "I 000000 " + requests.at(i).toHex(' ') + "\n\n";
        // A request without a reply, or with an empty one, adds no outbound packet, so unanswered
        // requests can stay in the list.
        if (i < replies.size() && !replies.at(i).isEmpty())
            dump += "O 000000 " + replies.at(i).toHex(' ') + "\n\n";
    }
    return dump;
}

// One frame a packet, in order.
QByteArray framesDump(const QList<QByteArray> &frames)
{
    QByteArray dump;
    for (const QByteArray &frame : frames)
        dump += "000000 " + frame.toHex(' ') + "\n\n";
    return dump;
}

// `ok` needs a normal exit with code 0 within 30 seconds; a program that cannot be started fails
// too. The error output is appended so that the text says what went wrong.
QString run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// Writes `dump` (text2pcap's hex form), turns it into a capture with
// `text2pcapArguments` and has tshark print it in full.
DissectedFrames dissectDump(const QByteArray &dump, const QStringList &text2pcapArguments,
                            const QStringList &tsharkArguments)
{
    DissectedFrames frames;
    // The folder and both files in it are removed on return, so only the printed text outlives the
    // call.
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("frames.txt")));
    if (!folder.isValid() || !text.open(QIODevice::WriteOnly)) {
        frames.text = QStringLiteral("no room for the capture");
        return frames;
    }
    text.write(dump);
    // Closing flushes the dump to disk before text2pcap opens it.
    text.close();
    const QString capture = folder.filePath(QStringLiteral("frames.pcapng"));
    frames.text = run(QStringLiteral("text2pcap"), QStringList{"-q"} + text2pcapArguments + QStringList{text.fileName(), capture},
                      &frames.ok);
    // The text then holds text2pcap's own messages.
    if (!frames.ok)
        return frames;
    frames.text = run(QStringLiteral("tshark"), QStringList{"-r", capture, "-V"} + tsharkArguments, &frames.ok);
    return frames;
}

// text2pcap's option for the transport ("-T" TCP, "-u" UDP).
DissectedFrames dissect(const char *transport, const QList<QByteArray> &requests, const QList<QByteArray> &replies,
                        quint16 serverPort, const QStringList &tsharkArguments)
{
    // With `-D`, inbound packets go from port 40000 to the server's port and outbound ones the
    // other way, so tshark sees a conversation. Sequence analysis is off because the packets come
    // from a dump, not a live connection.
    return dissectDump(hexDump(requests, replies),
                       {"-D", QLatin1String(transport), QStringLiteral("40000,%1").arg(serverPort)},
                       QStringList{"-o", "tcp.analyze_sequence_numbers:FALSE"} + tsharkArguments);
}

} // namespace

bool DissectedFrames::isClean() const
{
    // The open bracket is part of the search, so the severity matches whatever group follows it.
    // Notes and chats do not count.
    return ok && !text.contains(QLatin1String("Malformed")) && !text.contains(QLatin1String("Expert Info (Warning"))
        && !text.contains(QLatin1String("Expert Info (Error"));
}

DissectedFrames dissectFrames(const QList<QByteArray> &requests, const QList<QByteArray> &replies,
                              quint16 serverPort, const QStringList &tsharkArguments)
{
    return dissect("-T", requests, replies, serverPort, tsharkArguments);
}

DissectedFrames dissectDatagrams(const QList<QByteArray> &requests, const QList<QByteArray> &replies,
                                 quint16 serverPort, const QStringList &tsharkArguments)
{
    return dissect("-u", requests, replies, serverPort, tsharkArguments);
}

DissectedFrames dissectMstpFrames(const QList<QByteArray> &frames)
{
    // The frames go in directly under their link type, without made-up IP or TCP headers.
    return dissectDump(framesDump(frames), {"-l", QString::number(MstpLinkType)}, {"-z", "expert"});
}

DissectedFrames dissectSerialFrames(const QList<QByteArray> &frames, const QString &dissector,
                                    const QStringList &tsharkArguments)
{
    // Maps the user link type to `dissector`, with header and trailer sizes of 0 so that it gets
    // the whole frame. The number must be the one given to text2pcap below.
    const QString userLinkTypes = QStringLiteral("uat:user_dlts:\"User 0 (DLT=%1)\",\"%2\",\"0\",\"\",\"0\",\"\"")
                                      .arg(UserLinkType)
                                      .arg(dissector);
    return dissectDump(framesDump(frames), {"-l", QString::number(UserLinkType)},
                       QStringList{"-o", userLinkTypes} + tsharkArguments);
}
