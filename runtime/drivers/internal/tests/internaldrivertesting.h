#ifndef INTERNALDRIVERTESTING_H
#define INTERNALDRIVERTESTING_H

#include "drivercommand.h"
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "internalmemory.h"
#include "tempappdir.h"

#include <QFile>
#include <QLibrary>
#include <QSharedMemory>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

inline quint16 wordValue(const QByteArray &bytes)
{
    return bytes.size() == 2 ? quint16(quint8(bytes.at(0)) | quint8(bytes.at(1)) << 8) : quint16(0);
}

inline QByteArray wordBytes(quint16 value)
{
    const char bytes[] = {char(value & 0xFF), char(value >> 8)};
    return QByteArray(bytes, 2);
}

inline QString pluginPath()
{
    return builtDriverPath(QStringLiteral("internal"));
}

// The plug-in loaded from the built drivers folder, in a fresh application
// folder. The core's internal memory, when a test makes one, comes first:
// it clears the segment left by earlier tests.
class InternalDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"));
        library.setFileName(pluginPath());
        QString error;
        createDriver = loadCreateDriver(library, &error);
        ASSERT_NE(createDriver, nullptr) << qPrintable(error);
    }

    // The core's internal memory on the same segment, set up as link
    // control does (which clears the segment), "$" words in the file.
    void startCore(bool framIsFile = true)
    {
        core = std::make_unique<InternalMemory>();
        ASSERT_TRUE(core->init(nullptr, nullptr, {}, nullptr));
        core->setFRAM_IS_FILE(framIsFile);
    }

    void startDriver()
    {
        driver.reset(createDriver());
        ASSERT_NE(driver, nullptr);
    }

    QByteArray read(const QString &address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver->read(nullptr, driverCommand(address, type, length));
    }

    bool write(const QString &address, CommunicatorCommand::DataType type, const QByteArray &data, int length = 1)
    {
        return driver->write(nullptr, driverCommand(address, type, length), data);
    }

    // The segment as another attacher sees it.
    static QByteArray segmentBytes(int offset, int size)
    {
        QSharedMemory view(InternalMemory::segmentKey());
        if (!view.attach(QSharedMemory::ReadOnly))
            return QByteArray("<not attached>");
        view.lock();
        const QByteArray bytes(static_cast<const char *>(view.constData()) + offset, size);
        view.unlock();
        return bytes;
    }

    static void setSegmentBytes(int offset, const QByteArray &bytes)
    {
        QSharedMemory view(InternalMemory::segmentKey());
        ASSERT_TRUE(view.attach(QSharedMemory::ReadWrite));
        view.lock();
        std::memcpy(static_cast<char *>(view.data()) + offset, bytes.constData(), size_t(bytes.size()));
        view.unlock();
    }

    QString framPath() const { return app.filePath(QStringLiteral("reserve/InternalMemory/fram_internal")); }

    QByteArray framBytes(qint64 offset, int size) const
    {
        QFile file(framPath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
            return QByteArray("<unreadable>");
        return file.read(size);
    }

    void setFramBytes(qint64 offset, const QByteArray &bytes) const
    {
        QFile file(framPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // In this order: the driver goes before its library and the core.
    TempAppDir app;
    std::unique_ptr<InternalMemory> core;
    QLibrary library;
    CreateDriverFunction createDriver = nullptr;
    std::unique_ptr<DriverInterface> driver;
};

#endif // INTERNALDRIVERTESTING_H
