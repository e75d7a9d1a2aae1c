/*
 * Drives a host living in the test's own process: presses go straight to its widgets, and results
 * come from its screen controller or from the text it printed. The window and screen calls all
 * pass through the host's display(). clickTo() ties the two sides together by pressing a button
 * and then waiting for the controller to report the new screen; openFromMore() chains such steps.
 */
#include "inprocesshost.h"

#include "applicationinputcontext.h"
#include "hostrun.h"
#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "kcommandbutton.h"
#include "paneldisplay.h"
#include "screencontroller.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Set after the caller's options were taken over, so these two win over whatever the caller gave.
HostOptions inWindow(const SampleProject &project, HostOptions options)
{
    options.projectDir = project.path();
    options.gui = true;
    return options;
}

} // namespace

InProcessHost::InProcessHost(const SampleProject &project, HostOptions options)
    : m_kept(inWindow(project, std::move(options)))
{
}

QWidget *InProcessHost::window() const
{
    return m_kept.host().display()->window();
}

ScreenController *InProcessHost::screens() const
{
    return m_kept.host().display()->screenController();
}

int InProcessHost::currentScreen() const
{
    return screens()->currentScreenID();
}

QStringList InProcessHost::printedValues()
{
    QStringList values;
    // Field 2 to the end is the value: "12:00:01.250 HR50 17 bar" gives "17 bar". The form of a
    // line is not checked.
    for (const QString &line : out().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values << line.section(QLatin1Char(' '), 2);
    return values;
}

QHash<QString, QString> InProcessHost::latestValues()
{
    QHash<QString, QString> values;
    // insert() replaces an earlier entry, so the last line of a tag remains.
    for (const QString &line : out().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values.insert(line.section(QLatin1Char(' '), 1, 1), line.section(QLatin1Char(' '), 2));
    return values;
}

bool InProcessHost::clickTo(const char *buttonName, int screenId)
{
    // A missing button gives false at once, without the wait.
    return click(buttonName) && waitUntil([&] { return currentScreen() == screenId; });
}

bool InProcessHost::openFromMore(const char *buttonName, int screenId)
{
    // Each step needs the screen the one before it opened, so the first failure ends the chain.
    return clickTo("detailsButton", 2) && clickTo("moreButton", 79) && clickTo(buttonName, screenId);
}

bool InProcessHost::click(const char *buttonName)
{
    // qWait() keeps the event loop running, so the host goes on working meanwhile.
    QTest::qWait(250);  // past the click delay of the last press
    auto *button = window()->findChild<KCommandButton *>(QLatin1String(buttonName));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QDialog *InProcessHost::shownDialog(const char *name)
{
    // All widgets of the application are searched, since a dialog with a window of its own need
    // not be a child of the host's window.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->objectName() == QLatin1String(name) && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

InputPanel *InProcessHost::shownKeyboard()
{
    // The cast gives null for no context as well as for one of another class.
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    return context ? context->currentVisibleInputPanel() : nullptr;
}

bool InProcessHost::press(InputPanel *keyboard, const QStringList &values)
{
    const QList<QPushButton *> keys = keyboard->findChildren<QPushButton *>();
    for (const QString &value : values) {
        auto key = std::find_if(keys.begin(), keys.end(), [&](QPushButton *k) { return InputPanel::keyValue(k) == value; });
        // Keys before the missing one have already been pressed.
        if (key == keys.end())
            return false;
        (*key)->click();
    }
    return true;
}
