#ifndef KEYBOARDTESTING_H
#define KEYBOARDTESTING_H

#include "idleticker.h"
#include "inputpanel.h"
#include "iobridge.h"
#include "keytable.h"
#include "messageboxrecorder.h"
#include "platform.h"
#include "recordingbuzzer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// A character keyboard for an 800 × 480 panel with a hand-driven idle tick,
// a recording buzzer and message boxes that only record; the panel is
// reset to a plain PC panel afterwards.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxRecorder::clear();
        IoBridge::setInstance(&bridge);
    }

    void TearDown() override
    {
        IoBridge::setInstance(nullptr);
        Platform::getInstance()->setPanelSettings(QString(), 0, QStringLiteral("800X480"));
    }

    std::unique_ptr<InputPanel> makeKeyboard(QSize panel = {800, 480})
    {
        auto keyboard = std::make_unique<InputPanel>(panel);
        ticker = new ManualIdleTicker;
        keyboard->setIdleTicker(ticker);
        return keyboard;
    }

    // The first key below `keyboard` standing for `value`, on any page.
    static QPushButton *key(InputPanel &keyboard, const QString &value)
    {
        for (QPushButton *key : keyboard.findChildren<QPushButton *>()) {
            if (KeyTable::keyValue(key) == value)
                return key;
        }
        ADD_FAILURE() << "no key " << value.toStdString();
        return nullptr;
    }

    static void press(InputPanel &keyboard, const QStringList &values)
    {
        for (const QString &value : values)
            key(keyboard, value)->click();
    }

    static QString entry(InputPanel &keyboard)
    {
        return keyboard.findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"))->text();
    }

    RecordingBuzzer buzzer;
    RecordingIoBridge bridge;
    ManualIdleTicker *ticker = nullptr;
};

#endif // KEYBOARDTESTING_H
