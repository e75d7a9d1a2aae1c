#ifndef MESSAGECENTERITEMWIDGET_H
#define MESSAGECENTERITEMWIDGET_H

#include <QWidget>

class QLabel;
class QPushButton;

// One entry of the message center: the message ("title\ntext") and a
// remove button that beeps when pressed.
class MessageCenterItemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MessageCenterItemWidget(QWidget *parent = nullptr);

    void setMessage(const QString &text);
    QString message() const;

signals:
    void removeClicked();

private slots:
    void makeBeep();

private:
    QLabel *m_label;
    QPushButton *m_removeButton;
};

#endif // MESSAGECENTERITEMWIDGET_H
