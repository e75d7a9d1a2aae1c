#include "dissectedframes.h"

#include <QDataStream>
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
        if (i < replies.size() && !replies.at(i).isEmpty())
            dump += "O 000000 " + replies.at(i).toHex(' ') + "\n\n";
    }
    return dump;
}

QString run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// text2pcap's option for the transport ("-T" TCP, "-u" UDP).
DissectedFrames dissect(const char *transport, const QList<QByteArray> &requests, const QList<QByteArray> &replies,
                        quint16 serverPort, const QStringList &tsharkArguments)
{
    DissectedFrames frames;
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("frames.txt")));
    if (!folder.isValid() || !text.open(QIODevice::WriteOnly)) {
        frames.text = QStringLiteral("no room for the capture");
        return frames;
    }
    text.write(hexDump(requests, replies));
    text.close();
    const QString capture = folder.filePath(QStringLiteral("frames.pcapng"));
    frames.text = run(QStringLiteral("text2pcap"),
                      {"-q", "-D", QLatin1String(transport), QStringLiteral("40000,%1").arg(serverPort), text.fileName(),
                       capture},
                      &frames.ok);
    if (!frames.ok)
        return frames;
    frames.text = run(QStringLiteral("tshark"),
                      QStringList{"-r", capture, "-V", "-o", "tcp.analyze_sequence_numbers:FALSE"} + tsharkArguments,
                      &frames.ok);
    return frames;
}

} // namespace

bool DissectedFrames::isClean() const
{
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

DissectedFrames dissectSerialFrames(const QList<QByteArray> &frames, const QString &dissector,
                                    const QStringList &tsharkArguments)
{
    constexpr quint32 UserLinkType = 147;
    DissectedFrames dissected;
    QTemporaryDir folder;
    QFile capture(folder.filePath(QStringLiteral("frames.pcap")));
    if (!folder.isValid() || !capture.open(QIODevice::WriteOnly)) {
        dissected.text = QStringLiteral("no room for the capture");
        return dissected;
    }
    QDataStream out(&capture);
    out.setByteOrder(QDataStream::LittleEndian);
    // The pcap file head: magic, version 2.4, no zone, no accuracy, snap length, link type.
    out << quint32(0xa1b2c3d4) << quint16(2) << quint16(4) << qint32(0) << quint32(0) << quint32(65535)
        << UserLinkType;
    quint32 second = 0;
    for (const QByteArray &frame : frames) {
        out << second++ << quint32(0) << quint32(frame.size()) << quint32(frame.size());
        out.writeRawData(frame.constData(), frame.size());
    }
    capture.close();
    const QString userLinkTypes =
        QStringLiteral("uat:user_dlts:\"User 0 (DLT=147)\",\"%1\",\"0\",\"\",\"0\",\"\"").arg(dissector);
    dissected.text = run(QStringLiteral("tshark"),
                         QStringList{"-r", capture.fileName(), "-V", "-o", userLinkTypes} + tsharkArguments,
                         &dissected.ok);
    return dissected;
}
