#ifndef KACTIONDIALOG_H
#define KACTIONDIALOG_H

#include "kaction.h"
#include "macrodialog.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QVBoxLayout;

// One action that the editor offers for a widget or service, with the
// editor of its parameters. The registry owns the items.
class KActionWidgetInterface
{
public:
    virtual ~KActionWidgetInterface() = default;

    // A new editor of the parameters, null when the action has none;
    // `context` is the editor's main window or the embedder's context.
    virtual QWidget *createParameterEditor(QObject *context) = 0;
    // Also the text of the action's check box.
    virtual QString actionName() const = 0;
    // The processor that runs the action.
    virtual QString serviceName() const = 0;
    // The last part of the action's service-item key.
    virtual QString itemNumber() const = 0;
    // `editor` is the one this item made, null when it made none.
    virtual void loadParameters(QWidget *editor, QMap<QString, QVariant> parameters) = 0;
    virtual QMap<QString, QVariant> readParameters(QWidget *editor) = 0;
};

// What the registry tells of one service besides its actions.
class KActionServiceEntry
{
public:
    virtual ~KActionServiceEntry() = default;

    // The heading of the service's actions.
    virtual const QString &displayName() const = 0;
};

// The registry of the action services that the editor offers. The editor
// registers its own; without one nothing is offered.
class KActionServiceInterface
{
public:
    KActionServiceInterface() = default;
    virtual ~KActionServiceInterface() = default;

    static KActionServiceInterface *getInstance() { return m_services; }
    static void setInstance(KActionServiceInterface *services) { m_services = services; }

    // The actions of the service, in display order.
    virtual QList<KActionWidgetInterface *> actionItems(const QString &serviceName) = 0;
    virtual KActionServiceEntry *serviceEntry(const QString &serviceName) = 0;
    // The services, in display order.
    virtual QStringList serviceNames() = 0;

private:
    static KActionServiceInterface *m_services;
};

// The offered actions as check boxes, each followed by its parameter
// editor, enabled with its box; turns an action into check states and
// editor contents and the user's choices back into an action. Index i of
// the three lists is always the same action.
class KActionItemList : public QObject
{
    Q_OBJECT

public:
    enum Heading { DisplayNameHeading, ServiceNameHeading };

    // Adds the services' headings, boxes and editors to `layout`, whose
    // widget becomes the editors' parent.
    KActionItemList(QVBoxLayout *layout, QObject *context, Heading heading, QObject *parent = nullptr);

    QList<KActionWidgetInterface *> items() const { return m_items; }
    QList<QWidget *> editors() const { return m_editors; }
    QList<QCheckBox *> checkBoxes() const { return m_checkBoxes; }

    KAction getSetting() const;
    void setKActiontoUi(const KAction &action);
    KAction shownAction() const { return m_shown; }

signals:
    // The user clicked one of the boxes.
    void actionChosen();

private:
    void boxClicked(QCheckBox *box);

    QList<KActionWidgetInterface *> m_items;
    QList<QWidget *> m_editors;
    QList<QCheckBox *> m_checkBoxes;
    KAction m_shown;
};

// The modal dialog that edits one action, with the macro dialog one click
// away.
class KactionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KactionDialog(QWidget *parent = nullptr);

    KAction getSetting() const;
    void setKActiontoUi(const KAction &action);

    KActionItemList *itemList() const { return m_list; }
    // The macro dialog while it is open, else null.
    MacroDialog *macroDialog() const { return m_macroDialog; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void buttonClicked();

private:
    KActionItemList *m_list;
    QPointer<MacroDialog> m_macroDialog;
};

// The same editor to embed in a window of the editor's own.
class KactionWidget : public QWidget
{
    Q_OBJECT

public:
    // With "OK" and "Cancel" under the actions, which report accepted()
    // and rejected(); the embedding window reads the action when it wants.
    explicit KactionWidget(QWidget *parent = nullptr);
    // The actions alone; `context` goes to every parameter editor.
    KactionWidget(QObject *context, QWidget *parent);

    KAction getSetting() const;
    void setKActiontoUi(const KAction &action);
    KActionItemList *itemList() const { return m_list; }

    // Kept for callers. The texts are UTF-8 throughout, so there is nothing
    // to set; above all no codec for the whole process, which would also
    // change how file names are encoded.
    void utf8Encode() {}

signals:
    void actionChosen();
    void accepted();
    void rejected();

private:
    KActionItemList *m_list;
};

#endif // KACTIONDIALOG_H
