#include "containertesting.h"

#include "graphicstesting.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <QSignalSpy>

namespace ContainerTesting {

QStringList writtenBytes(const QSignalSpy &spy)
{
    QStringList values;
    for (const QList<QVariant> &call : spy) {
        const KACTION_PACKDATA package = call.at(0).value<KACTION_PACKDATA>();
        CommunicatorCommand command;
        QByteArray bytes;
        int link = -1;
        KActionIOAccessParameterHelper::unpackWriteDataKActionMap(package.first(), command, bytes, link);
        values << QString::fromLatin1(bytes.toHex(' '));
    }
    return values;
}

QByteArray compileWith(const std::function<void(KDataStream &)> &write)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&pool);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        write(out);
    }
    KCompiledData::setCompileInstance(nullptr);
    GraphicsTesting::loadIntoPanel(pool);
    return bytes.mid(StreamTesting::versionHead().size());
}

QByteArray withHead(const QByteArray &body)
{
    return StreamTesting::versionHead() + body;
}

} // namespace ContainerTesting
