#ifndef SERIALSAMPLEHOST_H
#define SERIALSAMPLEHOST_H

#include "deviceonport.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// The host on a sample part whose link is a serial port: the port's device
// (`tty`, as "ttyO3") is one end of a socat pty pair below the host's root
// folder, the scripted `script` the other; the project is built from
// `sample` with the link's plug-in lib<plugin>.so beside it. With
// `Line::BehindRelay` the line relay sits between the port and the device.
class SerialSampleHost : public ::testing::Test
{
protected:
    enum class Line { Direct, BehindRelay };

    SerialSampleHost(const char *sample, const char *tty, const char *plugin, const QString &script,
                     const QStringList &arguments, Line line = Line::Direct)
        : m_line(script, arguments)
        , m_behindRelay(line == Line::BehindRelay)
        , m_sample(QString::fromUtf8(sample))
        , m_tty(QString::fromLatin1(tty))
        , m_plugin(QStringLiteral("drivers/lib%1.so").arg(QLatin1String(plugin)))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        if (m_behindRelay)
            ASSERT_NO_FATAL_FAILURE(m_line.startBehindRelay(root.path(), m_tty));
        else
            ASSERT_NO_FATAL_FAILURE(m_line.start(root.path(), m_tty));
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(m_sample, app.path(), {}, &error)) << qPrintable(error);
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(m_plugin),
                                app.filePath(m_plugin)));
    }

    HostRun run(const QStringList &arguments, int timeoutMs = 20000)
    {
        HostRootFolder hostRoot(root.path());
        return runHost(QStringList{"--project", app.path()} + arguments, timeoutMs);
    }

    // As run(), until `done` holds for what the host printed (runUntil()).
    HostRun runUntil(const QStringList &arguments, const std::function<bool(const HostRun &)> &done,
                     int timeoutMs = 60000)
    {
        HostRootFolder hostRoot(root.path());
        return ::runUntil(QStringList{"--project", app.path()} + arguments, done, timeoutMs);
    }

private:
    DeviceOnPort m_line;
    const bool m_behindRelay;

protected:
    QTemporaryDir root;
    ScriptedDevice &device = m_line.device;
    // Idle unless the line is behind the relay.
    LineRelay &relay = m_line.relay;
    TempAppDir app;

private:
    const QString m_sample;
    const QString m_tty;
    const QString m_plugin;
};

// A burst of `size` bytes of line noise: each byte `step` above the one
// before, so that no frame's mark of bytes rising by one (E1 E2 E3 E4) is
// in it.
inline QByteArray lineNoise(int size, int step = 59)
{
    QByteArray noise(size, '\0');
    for (int i = 0; i < size; ++i)
        noise[i] = char((i * step + 3) & 0xFF);
    return noise;
}

#endif // SERIALSAMPLEHOST_H
