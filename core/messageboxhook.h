#ifndef MESSAGEBOXHOOK_H
#define MESSAGEBOXHOOK_H

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every modal message box of the runtime goes through here. In the GUI
// thread the default shows a real QMessageBox; from any other thread it
// only logs the text and answers the default button, since a box outside
// the GUI thread would crash. Tests replace the handler so that nothing
// ever waits for an operator.
namespace MessageBoxHook {

struct Request
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;
    // A font family for the box alone; empty keeps the application's font.
    QString fontFamily;
    // Texts of its own for some of the buttons.
    QMap<QMessageBox::StandardButton, QString> buttonTexts;
};

using Handler = std::function<QMessageBox::StandardButton(const Request &)>;

QMessageBox::StandardButton show(const Request &request);
// What show() does without a handler: a real box in the GUI thread, a
// logged line elsewhere. Handlers that add to it call it.
QMessageBox::StandardButton showDefault(const Request &request);

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Installs a handler; an empty one restores the default. Returns the previous handler.
Handler setHandler(Handler handler);

// The answer a box gives when nobody can be asked: the default button if
// one is set, else the first of Ok, Yes, Cancel, No that the box offers.
QMessageBox::StandardButton unattendedAnswer(const Request &request);

} // namespace MessageBoxHook

#endif // MESSAGEBOXHOOK_H
