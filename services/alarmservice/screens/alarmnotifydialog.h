#ifndef ALARMNOTIFYDIALOG_H
#define ALARMNOTIFYDIALOG_H

#include <QMdiSubWindow>
#include <QPoint>

class AlarmItem;
class QTextEdit;

// A small always-on-top window that shows one alarm's description, with a
// button per action the alarm offers in its dialog and "Close". Close (or
// a press in the 40 x 30 corner at the top right) only hides it, keeping
// where it was: the next showing puts it back there. Sized to three
// quarters of the panel, at most 500 x 150, an eighth of the panel in.
class AlarmNotifyDialog : public QMdiSubWindow
{
    Q_OBJECT

public:
    static constexpr int CloseAreaWidth = 40;
    static constexpr int CloseAreaHeight = 30;

    // The item is not owned and must outlive the dialog.
    explicit AlarmNotifyDialog(AlarmItem *item, QWidget *parent = nullptr);

    AlarmItem *alarmItem() const { return m_item; }

signals:
    // The operator chose the alarm's dialog action of that index.
    void buttonClick(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void buttonclicked();
    void closeButtonClicked();

private:
    QWidget *newContent();
    void retitle();

    AlarmItem *m_item;
    QTextEdit *m_description = nullptr;
    QPoint m_position;
};

#endif // ALARMNOTIFYDIALOG_H
