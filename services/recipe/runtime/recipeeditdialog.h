#ifndef RECIPEEDITDIALOG_H
#define RECIPEEDITDIALOG_H

#include "recipeeditjournal.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QPushButton;
class QSpacerItem;
class RecipeRuntimeProcessor;
class RecipeService;

// What the recipe dialogs share: their changes are the dialog's until OK
// keeps them; Cancel, or closing the dialog any other way, takes back what
// the dialog changed (database and caches) and leaves what other writers
// changed meanwhile. The dialog asks the host to close it (closeWidget)
// and deletes itself once closed.
class RecipeEditDialog : public QWidget
{
    Q_OBJECT

public:
    RecipeEditDialog(RecipeService *service, RecipeRuntimeProcessor *processor, QWidget *parent);
    ~RecipeEditDialog() override;

signals:
    void closeWidget(QObject *dialog);
    // After OK or Cancel, the groups whose recipes the dialog had changed.
    void updateRecipeSelectorsAndObserverForAllRcpGrp(const QList<int> &rcpGrpIDList);

protected:
    RecipeEditJournal &journal() { return m_journal; }
    // OK (keep) or Cancel.
    void finish(bool keep);
    // Presses on these widgets sound the key beep.
    void beepOnPress(const QList<QWidget *> &widgets);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A push button named `name` at the end of `row`.
    QPushButton *addButton(QBoxLayout *row, const char *name, const QString &text);
    // Takes the room left in a row of buttons.
    static QSpacerItem *rowSpacer();

    QPointer<RecipeService> m_service;
    QPointer<RecipeRuntimeProcessor> m_processor;

private:
    RecipeEditJournal m_journal;
    bool m_closed = false;
};

#endif // RECIPEEDITDIALOG_H
