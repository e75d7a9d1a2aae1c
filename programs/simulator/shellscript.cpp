#include "shellscript.h"

#include "mainwindow.h"
#include "servicefactory.h"
#include "systemkactionprocessor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int PromptPollMs = 50;

QMessageBox::StandardButton standardButton(const QString &name)
{
    if (name == QLatin1String("Yes"))
        return QMessageBox::Yes;
    if (name == QLatin1String("No"))
        return QMessageBox::No;
    return name == QLatin1String("OK") ? QMessageBox::Ok : QMessageBox::NoButton;
}

void report(const QString &text)
{
    QTextStream(stderr) << "hmi_simulator script: " << text << '\n';
}

} // namespace

ShellScript::ShellScript(const QString &script, QObject *parent)
    : QObject(parent)
    , m_steps(script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
{
    QTimer::singleShot(0, this, &ShellScript::next);
}

ShellScript *ShellScript::startFromEnvironment(QObject *parent)
{
    const QString script = qEnvironmentVariable("HMI_SIMULATOR_SCRIPT");
    return script.isEmpty() ? nullptr : new ShellScript(script, parent);
}

void ShellScript::next()
{
    if (m_steps.isEmpty())
        return;
    const QString step = m_steps.takeFirst().trimmed();
    const int space = step.indexOf(QLatin1Char(' '));
    const QString word = space < 0 ? step : step.left(space);
    const QString argument = space < 0 ? QString() : step.mid(space + 1).trimmed();
    if (word == QLatin1String("wait")) {
        QTimer::singleShot(argument.toInt(), this, &ShellScript::next);
        return;
    }
    if (word == QLatin1String("answer")) {
        pressPromptButton(argument, 0);
        return;
    }
    if (!run(word, argument)) {
        report(QStringLiteral("cannot do \"%1\"").arg(step));
        m_steps.clear();
        return;
    }
    QTimer::singleShot(0, this, &ShellScript::next);
}

bool ShellScript::run(const QString &word, const QString &argument)
{
    if (word == QLatin1String("terminate"))
        return ServiceFactory::instance()->systemService()->processCloseApplication();
    if (!m_window)
        return false;
    if (word == QLatin1String("shot"))
        return m_window->grab().save(argument, "PNG");
    if (word == QLatin1String("pick")) {
        MainWindow::setFileDialog([argument](QWidget *) { return QStringList(argument); });
        return true;
    }
    if (word == QLatin1String("trigger")) {
        // Queued, so that the steps after it can answer what it opens.
        QAction *action = m_window->action(argument);
        if (action)
            QTimer::singleShot(0, action, &QAction::trigger);
        return action;
    }
    if (word == QLatin1String("post")) {
        const int space = argument.indexOf(QLatin1Char(' '));
        const int type = (space < 0 ? argument : argument.left(space)).toInt();
        if (space >= 0)
            qApp->setProperty("LocalUpdatePath", argument.mid(space + 1));
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::Type(type)));
        return type > 0;
    }
    return false;
}

// The prompt runs its own event loop; this waits for it there.
void ShellScript::pressPromptButton(const QString &button, int waitedMs)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *prompt = qobject_cast<QMessageBox *>(widget);
        if (!prompt || !prompt->isVisible())
            continue;
        QAbstractButton *press = prompt->button(standardButton(button));
        if (press) {
            press->click();
            QTimer::singleShot(0, this, &ShellScript::next);
            return;
        }
    }
    if (waitedMs >= PromptWaitMs) {
        report(QStringLiteral("no prompt to answer %1").arg(button));
        m_steps.clear();
        return;
    }
    QTimer::singleShot(PromptPollMs, this, [this, button, waitedMs] { pressPromptButton(button, waitedMs + PromptPollMs); });
}
