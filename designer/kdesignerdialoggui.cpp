#include "kdesignerdialoggui.h"

#include "messageboxhook.h"

QMessageBox::StandardButton KDesignerDialogGui::message(QWidget *parent, Message context, QMessageBox::Icon icon,
                                                        const QString &title, const QString &text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    return message(parent, context, icon, title, text, QString(), QString(), buttons, defaultButton);
}

QMessageBox::StandardButton KDesignerDialogGui::message(QWidget *parent, Message context, QMessageBox::Icon icon,
                                                        const QString &title, const QString &text,
                                                        const QString &informativeText,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    return message(parent, context, icon, title, text, informativeText, QString(), buttons, defaultButton);
}

QMessageBox::StandardButton KDesignerDialogGui::message(QWidget *parent, Message, QMessageBox::Icon icon,
                                                        const QString &title, const QString &text,
                                                        const QString &informativeText, const QString &detailedText,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    MessageBoxHook::Request request;
    request.icon = icon;
    request.title = title;
    // The hook's box has one text: the further texts go below it.
    QStringList texts{text};
    for (const QString &more : {informativeText, detailedText}) {
        if (!more.isEmpty())
            texts.append(more);
    }
    request.text = texts.join(QLatin1String("\n\n"));
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.parent = parent;
    return MessageBoxHook::show(request);
}

QString KDesignerDialogGui::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                                 QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

QString KDesignerDialogGui::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                            const QString &filter, QString *selectedFilter,
                                            QFileDialog::Options options)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
}

QStringList KDesignerDialogGui::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                                 const QString &filter, QString *selectedFilter,
                                                 QFileDialog::Options options)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
}

QString KDesignerDialogGui::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                            const QString &filter, QString *selectedFilter,
                                            QFileDialog::Options options)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, options);
}
