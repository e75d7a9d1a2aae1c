#ifndef WAITINGPROMPTER_H
#define WAITINGPROMPTER_H

#include <QPixmap>
#include <QWidget>

// A 46 x 46 hourglass shown while a screen is being built.
class WaitingPrompter : public QWidget
{
    Q_OBJECT

public:
    // The size is not used: the prompter is as large as its picture.
    WaitingPrompter(const QSize &size, QWidget *parent);

    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

#endif // WAITINGPROMPTER_H
