#ifndef KWIDGETACTION_H
#define KWIDGETACTION_H

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidgetAction>

// A tool bar or menu action that shows one and the same widget wherever it
// is placed: each place gets a small host, and the host shown last holds
// the shared widget, so its state never has to be copied between copies.
// A derived action owns the shared widget and returns it from
// getActionWidgetInstance(), the same object on every call.
class KWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit KWidgetAction(QObject *parent = nullptr);

    virtual QWidget *getActionWidgetInstance();

protected:
    QWidget *createWidget(QWidget *parent) override;
};

// The host of a shared widget in one tool bar or menu. Shown, it takes the
// widget in at its top left; hidden, it lets the widget go, parentless and
// hidden, so the widget survives the host's deletion.
class KWidgetActionHelper : public QWidget
{
    Q_OBJECT

public:
    KWidgetActionHelper(QWidget *sharedWidget, QWidget *parent = nullptr);

    QWidget *sharedWidget() const { return m_sharedWidget; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The derived action owns the widget and may delete it first.
    QPointer<QWidget> m_sharedWidget;
};

// An action that edits a value of the widgets selected in the editor: the
// editor tells it the selection, it reports the value the user changed.
class KWidgetActionInterface : public QWidgetAction
{
    Q_OBJECT

public:
    explicit KWidgetActionInterface(QObject *parent = nullptr);

public slots:
    virtual void setCurrentObject(QList<QWidget *> widgets) = 0;

signals:
    void actionValueChange(QString name, QVariant value);
};

#endif // KWIDGETACTION_H
