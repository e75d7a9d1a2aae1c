#ifndef SHELLSCRIPT_H
#define SHELLSCRIPT_H

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "mainwindow.h"

// An operator's steps played on the shell, for the tests and the demo: the
// environment variable HMI_SIMULATOR_SCRIPT holds them, separated by ";",
// each a word and its argument:
//   wait MS          waits
//   shot FILE        saves what the window shows as PNG
//   pick FILE        the file dialog answers FILE from now on
//   trigger TEXT     triggers the window's action of that text ("Test")
//   post TYPE [PATH] posts an event of TYPE to the application, with the
//                    application property "LocalUpdatePath" set to PATH
//   answer BUTTON    waits for a message box (the update prompt, a
//                    warning) and presses its "Yes", "No" or "OK"
//   terminate        runs the runtime's terminate action
// The script starts before the window exists, so that it can answer the
// boxes the window's construction shows. A step that cannot be done is
// reported on stderr and ends the script.
class ShellScript : public QObject
{
    Q_OBJECT

public:
    static constexpr int PromptWaitMs = 5000;

    explicit ShellScript(const QString &script, QObject *parent = nullptr);

    // Starts the script of the environment, if there is one; null otherwise.
    static ShellScript *startFromEnvironment(QObject *parent);
    // The window the steps act on, once it exists.
    void setWindow(MainWindow *window) { m_window = window; }

private:
    void next();
    bool run(const QString &word, const QString &argument);
    void pressPromptButton(const QString &button, int waitedMs);

    QStringList m_steps;
    QPointer<MainWindow> m_window;
};

#endif // SHELLSCRIPT_H
