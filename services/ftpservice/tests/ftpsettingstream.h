#ifndef FTPSETTINGSTREAM_H
#define FTPSETTINGSTREAM_H

#include "kdatastream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A settings stream as the project editor writes it, cut short after
// `fields` of its eight values when asked (-1 writes them all).
struct FtpSettingStream
{
    QString userGroup = QStringLiteral("FTP");
    bool dailyUpload = false;
    QString dailyTime = QStringLiteral("08:00:00");
    QString uploadUser = QStringLiteral("operator");
    int uploadTypes = 3;
    int hostCount = -1;
    QStringList hosts;
    bool serverEnabled = false;
    QString remoteFolder;

    QByteArray bytes(int fields = -1) const
    {
        QByteArray data;
        KDataStream out(&data, KDataStream::Write);
        auto wanted = [fields](int field) { return fields < 0 || field <= fields; };
        if (wanted(1))
            out << userGroup;
        if (wanted(2))
            out << dailyUpload;
        if (wanted(3))
            out << dailyTime;
        if (wanted(4))
            out << uploadUser;
        if (wanted(5))
            out << uploadTypes;
        if (wanted(6)) {
            out << (hostCount < 0 ? int(hosts.size()) : hostCount);
            for (const QString &host : hosts)
                out << host;
        }
        if (wanted(7))
            out << serverEnabled;
        if (wanted(8))
            out << remoteFolder;
        return data;
    }
};

#endif // FTPSETTINGSTREAM_H
