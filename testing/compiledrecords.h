#ifndef COMPILEDRECORDS_H
#define COMPILEDRECORDS_H

#include "kcompileddata.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <QByteArray>

// Compiling a control's record and restoring a control from it, as the
// project compiler and the panel's screen loader do.
namespace CompiledRecords {

// A pool of the compile storage that controls compile into while it lives.
class CompilePool
{
public:
    CompilePool() { KCompiledData::setCompileInstance(&m_pool); }
    ~CompilePool() { KCompiledData::setCompileInstance(nullptr); }

    CompilePool(const CompilePool &) = delete;
    CompilePool &operator=(const CompilePool &) = delete;

    // The panel's pool takes what the controls pooled, as the panel reads
    // the compiled pool before the first screen; it keeps it after this
    // pool is gone.
    void publish()
    {
        const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &stream) { m_pool.streamExport(stream); });
        KCompiledData::setCompileInstance(nullptr);
        KDataStream in(bytes);
        KCompiledData::getInstance()->streamImport(in);
        KCompiledData::setCompileInstance(&m_pool);
    }

private:
    KCompiledData m_pool{KCompiledData::CompileStorage};
};

// The record bytes a control writes, without the stream's version head.
template<typename Control>
QByteArray compiled(Control &control, int version = KDataStream::applicationKVersion())
{
    const QByteArray bytes
        = StreamTesting::writtenBy([&](KDataStream &stream) { control.compileDataExport(stream); }, version);
    return bytes.mid(StreamTesting::versionHead().size());
}

// Restores a control from record bytes read at `version`; returns the
// bytes the control left unread.
template<typename Control>
qint64 restore(Control &control, const QByteArray &bytes, int version = KDataStream::applicationKVersion())
{
    KDataStream in(StreamTesting::versionHead(version) + bytes);
    control.initWidget(in);
    return in.bytesLeft();
}

} // namespace CompiledRecords

#endif // COMPILEDRECORDS_H
