#ifndef KDESIGNERDIALOGGUI_H
#define KDESIGNERDIALOGGUI_H

#include <QtDesigner/private/abstractdialoggui_p.h>

// The editor core's dialogs. Its message boxes (a form that fails to load,
// a resource file that cannot be found ...) go through the system's
// message-box hook, so that a tool or a test answers them without waiting
// for anybody; files are chosen in Qt's file dialogs.
class KDesignerDialogGui : public QDesignerDialogGuiInterface
{
public:
    KDesignerDialogGui() = default;

    QMessageBox::StandardButton message(QWidget *parent, Message context, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override;
    QMessageBox::StandardButton message(QWidget *parent, Message context, QMessageBox::Icon icon,
                                        const QString &title, const QString &text, const QString &informativeText,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override;
    QMessageBox::StandardButton message(QWidget *parent, Message context, QMessageBox::Icon icon,
                                        const QString &title, const QString &text, const QString &informativeText,
                                        const QString &detailedText,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override;

    QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                 QFileDialog::Options options) override;
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter, QFileDialog::Options options) override;
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter, QFileDialog::Options options) override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter, QFileDialog::Options options) override;
};

#endif // KDESIGNERDIALOGGUI_H
