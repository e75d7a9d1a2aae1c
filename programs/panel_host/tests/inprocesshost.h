#ifndef INPROCESSHOST_H
#define INPROCESSHOST_H

#include "hostcommandline.h"
#include "kepthost.h"
#include "waituntil.h"

#include <QHash>
#include <QString>
#include <QWidget>

class InputPanel;
class QDialog;
class SampleProject;
class ScreenController;

// The host run in this process on a sample project, with its window on the
// test platform and its stdout and stderr kept as text.
class InProcessHost
{
public:
    // `options` as the command line would give them; the project and the
    // window are set here.
    explicit InProcessHost(const SampleProject &project, HostOptions options = {});

    // False, with the reason in err(), when the project cannot run.
    bool start() { return m_kept.host().start(); }
    void shutDown() { m_kept.host().shutDown(); }

    QWidget *window() const;
    KActionRouter &actionRouter() { return m_kept.host().actionRouter(); }
    ScreenController *screens() const;
    int currentScreen() const;
    // What the host printed so far.
    QString out() { return m_kept.out(); }
    QString err() { return m_kept.err(); }
    // The values it printed for its watched tags, in order.
    QStringList printedValues();
    // The last value it printed for each watched tag.
    QHash<QString, QString> latestValues();

    // The control named `name` once the current screen shows it; null when
    // it does not show.
    template<typename Control>
    Control *shown(const char *name) const
    {
        Control *control = nullptr;
        waitUntil([&] { return (control = window()->findChild<Control *>(QLatin1String(name))); });
        return control;
    }
    // Clicks a command button of the current screen once the click delay of
    // the last press is over; false when the screen has no such button.
    bool click(const char *buttonName);
    // Clicks the button and waits until the screen `screenId` shows.
    bool clickTo(const char *buttonName, int screenId);
    // From the sample's start screen: Details, More, then the button that
    // opens `screenId`.
    bool openFromMore(const char *buttonName, int screenId);

    // The dialog named `name` the panel shows now, in a frame of the host's
    // window or as a window of its own; null when none shows.
    static QDialog *shownDialog(const char *name);
    // The keyboard or keypad the host's input context shows; null when none.
    static InputPanel *shownKeyboard();
    // Clicks the keys of `keyboard` standing for `values` in turn; false
    // when one is missing.
    static bool press(InputPanel *keyboard, const QStringList &values);

private:
    KeptHost m_kept;
};

#endif // INPROCESSHOST_H
