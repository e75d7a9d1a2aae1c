#ifndef WHENSHOWN_H
#define WHENSHOWN_H

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `answer` on the first visible dialog of type Dialog once it shows:
// for a test that starts a modal dialog and has to answer it from inside
// its event loop. A dialog may be a window of its own or sit in a carrier
// the panel's screen controller made. Header only.
template<typename Dialog>
void whenShown(std::function<void(Dialog *)> answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dialog *>(window);
            if (!dialog)
                dialog = window->findChild<Dialog *>();
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                answer(dialog);
                return;
            }
        }
    });
    poll->start(20);
}

#endif // WHENSHOWN_H
