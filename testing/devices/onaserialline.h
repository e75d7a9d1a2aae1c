#ifndef ONASERIALLINE_H
#define ONASERIALLINE_H

#include "scripteddevice.h"
#include "serialdevice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A test that speaks a scripted device's frames itself, the device on the
// serial side of a pty pair (see SerialDevice). A fixture of one device
// names its program; each case starts it with the options it needs.
class OnASerialLine : public ::testing::Test
{
public:
    // How long the line stays quiet before a request counts as unanswered.
    static constexpr int QuietMs = 400;

protected:
    explicit OnASerialLine(const QString &script = QString())
        : m_script(script)
    {
    }

    // Starts the fixture's device; wrap in ASSERT_NO_FATAL_FAILURE.
    void start(const QStringList &arguments = {}) { startScript(m_script, arguments); }
    // Starts the device program `script`; wrap in ASSERT_NO_FATAL_FAILURE.
    void startScript(const QString &script, const QStringList &arguments = {})
    {
        m_line = std::make_unique<SerialDevice>(script, arguments);
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
    }
    SerialDevice &line() { return *m_line; }
    ScriptedDevice &device() { return m_line->device(); }

    // The whole reply and nothing after it.
    void expectReply(const QByteArray &request, const QByteArray &reply)
    {
        EXPECT_EQ(line().ask(request, reply.size()).toHex(), reply.toHex()) << request.toHex().constData();
        EXPECT_EQ(line().drain(), QByteArray()) << request.toHex().constData() << ": nothing after the reply";
    }
    // The reply to `request` when it should be `expected`: as many bytes,
    // and then nothing more on the line.
    QByteArray answerTo(const QByteArray &request, const QByteArray &expected)
    {
        const QByteArray reply =
            line().ask(request, qMax(1, int(expected.size())), expected.isEmpty() ? QuietMs : 5000);
        return reply + line().drain();
    }
    void expectSilence(const QByteArray &request)
    {
        EXPECT_EQ(line().ask(request, 1, QuietMs), QByteArray()) << request.toHex().constData();
    }

private:
    QString m_script;
    std::unique_ptr<SerialDevice> m_line;
};

#endif // ONASERIALLINE_H
