#ifndef SETTINGSWINDOW_H
#define SETTINGSWINDOW_H

#include "biosinterface.h"
#include "biosroot.h"
#include "clock.h"
#include "commandrunner.h"
#include "machinechanges.h"
#include "widgets/settingsbutton.h"
#include "widgets/startingapplicationaniationbutton.h"

#include <QFile>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A file's bytes; empty when it cannot be read.
inline QByteArray fileContent(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The panel's tools as a recording runner: xrandr lists one connected
// output, and a whole command (program and arguments) can be given an
// answer of its own, "ifconfig eth1" apart from "ifconfig eth0".
class SettingsTools : public RecordingCommandRunner
{
public:
    SettingsTools()
    {
        answer("xrandr", "Screen 0: current 800 x 600\nLVDS-1 connected 800x600+0+0\n");
    }

    void answerCommand(const QStringList &command, const QByteArray &output, const QByteArray &errorOutput = {})
    {
        Result result;
        result.finished = true;
        result.exitCode = 0;
        result.output = output;
        result.errorOutput = errorOutput;
        byCommand.insert(command, result);
    }
    void overrunCommand(const QStringList &command) { byCommand.insert(command, Result()); }

    // The commands of one program, in order.
    QList<QStringList> commandsOf(const QString &program) const
    {
        QList<QStringList> found;
        for (const QStringList &command : commands())
            if (command.value(0) == program)
                found << command;
        return found;
    }

protected:
    Result runProgramSeparately(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        const Result answered = RecordingCommandRunner::runProgramSeparately(program, arguments, timeoutMs);
        return byCommand.value(QStringList(program) + arguments, answered);
    }

private:
    QHash<QStringList, Result> byCommand;
};

// The settings window offscreen on a root of its own, on a stepped clock,
// with every tool recorded and none run. The tools that change the machine
// reach the recorder as they would on the panel.
class SettingsWindowTest : public ::testing::Test
{
protected:
    BiosInterface &makeWindow(const QByteArray &ini = QByteArray())
    {
        if (!ini.isNull())
            root.write("bios.ini", ini);
        window = std::make_unique<BiosInterface>();
        window->show();
        return *window;
    }

    // Taps the count-down, then the main page's button of the page.
    void openPage(const char *buttonName)
    {
        if (window->currentPage() == BiosInterface::CountDownPage)
            QTest::mouseClick(window->findChild<StartingApplicationAniationButton *>(), Qt::LeftButton);
        auto *button = window->findChild<SettingsButton *>(buttonName);
        ASSERT_TRUE(button) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Taps "ok" or "cancel" in the title bar of the page shown.
    void pressTitleBar(const char *name)
    {
        const auto buttons = window->findChildren<SettingsButton *>(name);
        auto shown = std::find_if(buttons.begin(), buttons.end(), [](SettingsButton *b) { return b->isVisible(); });
        ASSERT_NE(shown, buttons.end()) << name;
        QTest::mouseClick(*shown, Qt::LeftButton);
    }

    template <typename Widget>
    Widget *child(const char *name) const
    {
        return window->findChild<Widget *>(name);
    }

    BiosRoot root;
    SteppedClock time{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30))};
    MachineChanges::Scope asOnThePanel{true};
    SettingsTools tools;
    std::unique_ptr<BiosInterface> window;
};

#endif // SETTINGSWINDOW_H
