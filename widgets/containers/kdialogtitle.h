#ifndef KDIALOGTITLE_H
#define KDIALOGTITLE_H

#include "i18nstring.h"

#include <QList>
#include <QPoint>
#include <QStyleOptionTitleBar>
#include <QWidget>

class QTimer;

// The title bar of a popup dialog: the title in the current language and up
// to three buttons (minimise, maximise, close). On the panel a tap on the
// title starts a move: a second tap within three seconds reports the
// distance between the two taps; meanwhile the title counts down.
class KDialogTitle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MoveWindowMs = 3000;
    static constexpr int CountdownTickMs = 1000;

    explicit KDialogTitle(QWidget *parent = nullptr);
    ~KDialogTitle() override;

    bool minButton() const { return m_minShown; }
    bool maxButton() const { return m_maxShown; }
    bool closeButton() const { return m_closeShown; }
    void setMinButton(bool shown);
    void setMaxButton(bool shown);
    void setCloseButton(bool shown);
    bool isTitleShown() const { return m_titleShown; }
    void setTitleShown(bool shown) { m_titleShown = shown; }

    I18nString &title() { return m_title; }
    QString titleText() const;
    void setTitleText(const QString &text);

    bool isGrabbing() const { return m_grabbing; }
    int countdown() const { return m_countdown; }
    // The colour the title is drawn in while a move is pending; invalid when
    // the painter's pen stays.
    QColor countdownColor() const;
    // Where the style puts a title-bar button (a QStyle::SubControl).
    QRect buttonRect(int subControl);

signals:
    void maxButtonPress();
    void minButtonPress();
    void closeButtonPress();
    void newPosition(QPoint distance);

public slots:
    void endGrabMouse();
    void countdownChangeTitle();
    void endCountdown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int currentLanguage();
    void updateStyleOption();
    void startMove(const QPoint &firstTap);

    QStyleOptionTitleBar m_option;
    bool m_minShown = false;
    bool m_maxShown = false;
    bool m_closeShown = false;
    I18nString m_title;
    bool m_titleShown = true;
    bool m_grabbing = false;
    QList<QPoint> m_taps;
    QTimer *m_grabTimer;
    QTimer *m_tickTimer;
    QString m_savedTitle;
    int m_countdown = 0;
    bool m_runtime;
};

#endif // KDIALOGTITLE_H
