#ifndef MESSAGEBOXRECORDER_H
#define MESSAGEBOXRECORDER_H

#include "messageboxhook.h"

#include <QList>
#include <QStringList>

// Answers every message box without showing it and keeps what was asked,
// so that tests can check the title and text an operator would have seen.
class MessageBoxRecorder
{
public:
    static void install();
    static QList<MessageBoxHook::Request> requests();
    // The texts of those boxes, in the order they were asked.
    static QStringList texts();
    // Whether a box of that icon and title was asked, with that text
    // unless `text` is null.
    static bool wasShown(QMessageBox::Icon icon, const QString &title, const QString &text = QString());
    static void clear();
    // The answer the next boxes give; NoButton means the unattended answer.
    static void setAnswer(QMessageBox::StandardButton answer);
};

#endif // MESSAGEBOXRECORDER_H
