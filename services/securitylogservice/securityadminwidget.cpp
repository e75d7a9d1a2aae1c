/*
 * Gives the administration dialogs their shared start, closing and nesting, with
 * KHost::isPanelRuntime() choosing between popup and modal wrapper. closeItself() and runDialog()
 * have to make the same choice, since one ends what the other began.
 */
#include "securityadminwidget.h"

#include "khost.h"
#include "securityservice.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

SecurityAdminWidget::SecurityAdminWidget(const QString &project)
    : QWidget(nullptr, Qt::Tool)
    , m_project(project)
{
}

SecurityService *SecurityAdminWidget::service() const
{
    return SecurityService::instance(m_project);
}

QString SecurityAdminWidget::word(const QString &key) const
{
    return service()->customizedWord(key);
}

void SecurityAdminWidget::finishConstruction()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("unifont")));
}

void SecurityAdminWidget::closeItself()
{
    if (KHost::isPanelRuntime())
        emit closeWidget(this);
    else if (QWidget *wrapper = parentWidget())
        wrapper->close();
    else
        close();
}

void SecurityAdminWidget::runDialog(QWidget *dialog) const
{
    if (KHost::isPanelRuntime()) {
        service()->addZQDiaolg(dialog);
        return;
    }
    QDialog *wrapper = wrapperDialog(dialog);
    wrapper->exec();
    // Takes the dialog along if it still exists, so the caller must not use its pointer
    // afterwards.
    wrapper->deleteLater();
}

QPushButton *SecurityAdminWidget::formButton(const char *name, const QString &text, const QRect &geometry,
                                             QWidget *form)
{
    auto *button = formWidget<QPushButton>(name, geometry, form);
    button->setText(text);
    return button;
}

QDialog *wrapperDialog(QWidget *widget)
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(widget->windowTitle());
    dialog->setWindowIcon(widget->windowIcon());
    auto *layout = new QHBoxLayout(dialog);
    layout->addWidget(widget);
    // A 300 x 200 widget gets a 320 x 220 wrapper; equal minimum and maximum keep it from being
    // resized.
    const QSize size = widget->size() + QSize(20, 20);
    dialog->setMinimumSize(size);
    dialog->setMaximumSize(size);
    return dialog;
}
