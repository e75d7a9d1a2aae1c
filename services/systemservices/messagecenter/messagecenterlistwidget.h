#ifndef MESSAGECENTERLISTWIDGET_H
#define MESSAGECENTERLISTWIDGET_H

#include <QListWidget>

class QLabel;
class QPushButton;

// The message center's list: an entry per row, with up and down buttons
// and an "n/total" label over it while the entries do not all fit.
class MessageCenterListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit MessageCenterListWidget(QWidget *parent = nullptr);

    QPushButton *upButton() const { return m_upButton; }
    QPushButton *downButton() const { return m_downButton; }
    QLabel *positionLabel() const { return m_positionLabel; }

public slots:
    // Shows the scroll buttons and the position while entries are out of view.
    void determineScrollVisible();

signals:
    void scrollClicked();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void previousClicked();
    void nextClicked();

private:
    void scrollBy(int delta);
    void hideScroll();

    QPushButton *m_upButton;
    QPushButton *m_downButton;
    QLabel *m_positionLabel;
};

#endif // MESSAGECENTERLISTWIDGET_H
