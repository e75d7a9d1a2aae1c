#ifndef KACCESSGROUPPOPUP_H
#define KACCESSGROUPPOPUP_H

#include <QListWidget>
#include <QStringList>

#include <memory>

class QSqlQueryModel;

// A small frameless pop-up list with one check box per security group of
// the current project, for choosing the groups that may use a control. It
// reports the ticked groups when it closes (a click outside closes it) and
// then deletes itself. GUI thread only.
class KAccessGroupPopup : public QListWidget
{
    Q_OBJECT

public:
    explicit KAccessGroupPopup(QWidget *parent = nullptr);
    ~KAccessGroupPopup() override;

    void popup(QPoint position);
    void setSelectedGroup(QStringList groups);
    // Ticks exactly the groups of the stored list (names match case by case).
    void resetState();
    // The ticked groups in list order; they become the stored list.
    QStringList getSelectedGroup();

signals:
    void selected(QStringList groups);

public slots:
    // Ticking is the list's own check boxes' work.
    void selectedSecurityGroup(QListWidgetItem *item);

protected:
    // Clicks outside come to the list itself, whose scroll area would drop
    // them before any mouse handler: they are looked at here.
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:

    std::unique_ptr<QSqlQueryModel> m_groups;
    QStringList m_selected;
    bool m_reported = false;
};

#endif // KACCESSGROUPPOPUP_H
