#ifndef FACTORYWINDOW_H
#define FACTORYWINDOW_H

#include "factorytest/softwaresetup.h"
#include "settingswindow.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>

// The factory test window offscreen on a root of its own, on a stepped
// clock, with every tool recorded and none run.
class FactoryWindowTest : public ::testing::Test
{
protected:
    SoftwareSetup &makeWindow()
    {
        window = std::make_unique<SoftwareSetup>();
        window->show();
        return *window;
    }

    // A button of the window by its text; the test fails without it.
    QAbstractButton *button(const QString &text) const
    {
        for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>())
            if (candidate->text() == text)
                return candidate;
        ADD_FAILURE() << "no button " << qPrintable(text);
        return nullptr;
    }
    // Presses a button of the test page, showing it first.
    void press(const QString &text)
    {
        if (window->currentPage() != SoftwareSetup::TestPage)
            QTest::mouseClick(button("Test"), Qt::LeftButton);
        if (QAbstractButton *pressed = button(text))
            pressed->click();
    }

    template <typename Widget>
    Widget *child(const char *name) const
    {
        return window->findChild<Widget *>(name);
    }
    QString results() const { return child<QTextEdit>("resultView")->toPlainText(); }
    bool hasVerdict() const { return results().contains("Test Ok!") || results().contains("Test Fail!"); }

    BiosRoot root;
    SteppedClock time{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30))};
    MachineChanges::Scope asOnThePanel{true};
    SettingsTools tools;
    std::unique_ptr<SoftwareSetup> window;
};

// What each echo test sends: the 62-character pattern behind two fields.
inline QString sentMessage(const QString &first, const QString &second)
{
    return first + ":" + second + ":1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

#endif // FACTORYWINDOW_H
