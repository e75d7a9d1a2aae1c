/*
 * Compiles container data into bytes through a temporary pool and hands that pool's objects to the
 * panel, so that a test can read back what it wrote.
 */
#include "containertesting.h"

#include "graphicstesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "streamtesting.h"

namespace ContainerTesting {

QByteArray compileWith(const std::function<void(KDataStream &)> &write)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&pool);
    QByteArray bytes;
    {
        // The inner block ends the writer before the bytes are used.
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
