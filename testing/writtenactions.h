#ifndef WRITTENACTIONS_H
#define WRITTENACTIONS_H

#include "kactionioaccessparameterhelper.h"

#include <QSignalSpy>
#include <QStringList>

// The tag writes a control emitted as action maps, for tests that watch a
// control's action signal with a QSignalSpy. Header only: the test links
// the action helpers itself.
namespace WrittenActions {

struct Write
{
    CommunicatorCommand command;
    QByteArray bytes;
    int link = -1;
};

// Every "WriteDataRead" entry of every emitted map, in order.
inline QList<Write> writes(const QSignalSpy &spy)
{
    QList<Write> found;
    for (const QList<QVariant> &call : spy) {
        const KACTION_PACKDATA package = call.at(0).value<KACTION_PACKDATA>();
        for (const QMap<QString, QVariant> &entry : package) {
            Write write;
            KActionIOAccessParameterHelper::unpackWriteDataKActionMap(entry, write.command, write.bytes, write.link);
            found << write;
        }
    }
    return found;
}

// The written bytes as hex texts ("14 00"), one per write.
inline QStringList writtenBytes(const QSignalSpy &spy)
{
    QStringList texts;
    for (const Write &write : writes(spy))
        texts << QString::fromLatin1(write.bytes.toHex(' '));
    return texts;
}

} // namespace WrittenActions

#endif // WRITTENACTIONS_H
