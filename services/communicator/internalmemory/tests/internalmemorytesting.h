#ifndef INTERNALMEMORYTESTING_H
#define INTERNALMEMORYTESTING_H

#include "drivercommand.h"
#include "internalmemory.h"
#include "pfram.h"
#include "polltesting.h"
#include "tempappdir.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSharedMemory>

#include <gtest/gtest.h>

// The chip in memory, with writes that can be made to fail; it outlives
// the internal-memory objects of a test, like the real chip a restart.
class MemoryFram : public PFram
{
public:
    bool read(quint32 address, char *buffer, quint32 length) override
    {
        QMutexLocker locker(&m_mutex);
        for (quint32 i = 0; i < length; ++i)
            buffer[i] = bytes.at(int(wrap(address + i)));
        return true;
    }
    bool write(quint32 address, const char *buffer, quint32 length) override
    {
        QMutexLocker locker(&m_mutex);
        touched.append({address, length});
        if (failWrites)
            return false;
        for (quint32 i = 0; i < length; ++i)
            bytes[int(wrap(address + i))] = buffer[i];
        return true;
    }

    QByteArray bytes = QByteArray(int(PFram::Size), '\0');
    QList<QPair<quint32, quint32>> touched;  // address, length of every write
    bool failWrites = false;

private:
    QMutex m_mutex;
};

// A fresh application folder, a chip and an initialised internal memory.
class InternalMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        restart();
    }

    // A new object on the same chip and files, as after a power cycle.
    void restart()
    {
        memory.reset();
        memory = std::make_unique<InternalMemory>(&fram);
        ASSERT_TRUE(memory->init(nullptr, nullptr, {}, nullptr));
    }

    // The segment as another attacher sees it.
    QByteArray segmentBytes(int offset, int size)
    {
        QSharedMemory view(InternalMemory::segmentKey());
        if (!view.attach(QSharedMemory::ReadOnly))
            return QByteArray("<not attached>");
        view.lock();
        const QByteArray bytes(static_cast<const char *>(view.constData()) + offset, size);
        view.unlock();
        return bytes;
    }

    QByteArray fileBytes(const QString &path, qint64 offset, int size)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
            return QByteArray("<unreadable>");
        return file.read(size);
    }

    TempAppDir app;
    MemoryFram fram;
    std::unique_ptr<InternalMemory> memory;
};

#endif // INTERNALMEMORYTESTING_H
