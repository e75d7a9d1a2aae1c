#ifndef SECURITYADMINWIDGET_H
#define SECURITYADMINWIDGET_H

#include <QRect>
#include <QWidget>

class QDialog;
class QPushButton;
class SecurityService;

// What the user administration dialogs share. Each is a tool window that is
// deleted when it closes and runs in one of two settings: in the panel
// runtime it is a popup of the host's screen controller and asks to be
// closed with closeWidget(); elsewhere (the editor) it sits in a modal
// wrapper dialog and closes that.
class SecurityAdminWidget : public QWidget
{
    Q_OBJECT

public:
    QString project() const { return m_project; }

signals:
    void closeWidget(QObject *dialog);

protected:
    explicit SecurityAdminWidget(const QString &project);

    SecurityService *service() const;
    // The customized security word of the key.
    QString word(const QString &key) const;
    // The last step of construction: deleted on close, in the panels' font.
    void finishConstruction();
    void closeItself();
    // Shows a dialog of this family the way this one is shown: as a popup,
    // at once; or in a modal wrapper, returning when it is closed.
    void runDialog(QWidget *dialog) const;

    // A widget of a dialog's form, named and placed.
    template<class Widget>
    static Widget *formWidget(const char *name, const QRect &geometry, QWidget *form)
    {
        auto *widget = new Widget(form);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        return widget;
    }
    static QPushButton *formButton(const char *name, const QString &text, const QRect &geometry, QWidget *form);

private:
    QString m_project;
};

// A new modal dialog holding `widget`, with its title and icon, sized to it
// plus a margin of 10 pixels. The caller runs exec() and then deleteLater(),
// which also deletes the widget.
QDialog *wrapperDialog(QWidget *widget);

#endif // SECURITYADMINWIDGET_H
