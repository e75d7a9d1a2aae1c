#ifndef SHELLSCRIPT_H
#define SHELLSCRIPT_H

#include <QObject>
#include <QStringList>

class MainWindow;

// An operator's steps played on the shell, for the tests and the demo: the
// environment variable HMI_SIMULATOR_SCRIPT holds them, separated by ";",
// each a word and its argument:
//   wait MS          waits
//   shot FILE        saves what the window shows as PNG
//   pick FILE        the file dialog answers FILE from now on
//   trigger TEXT     triggers the window's action of that text ("Test")
//   post TYPE [PATH] posts an event of TYPE to the application, with the
//                    application property "LocalUpdatePath" set to PATH
//   answer BUTTON    waits for the update prompt and presses "Yes" or "No"
//   terminate        runs the runtime's terminate action
// A step that cannot be done is reported on stderr and ends the script.
class ShellScript : public QObject
{
    Q_OBJECT

public:
    static constexpr int PromptWaitMs = 5000;

    ShellScript(const QString &script, MainWindow *window, QObject *parent = nullptr);

    // Starts the script of the environment, if there is one.
    static void startFromEnvironment(MainWindow *window);

private:
    void next();
    bool run(const QString &word, const QString &argument);
    void pressPromptButton(const QString &button, int waitedMs);

    QStringList m_steps;
    MainWindow *m_window;
};

#endif // SHELLSCRIPT_H
