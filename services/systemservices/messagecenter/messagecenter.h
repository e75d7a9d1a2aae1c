#ifndef MESSAGECENTER_H
#define MESSAGECENTER_H

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QWidget>

class MessageCenterClock;
class MessageCenterListWidget;
class MessageCenterTimer;
class QListWidgetItem;

// The panel's on-screen list of operator messages: a small window that
// rests just outside an anchor rectangle and comes into view at one edge of
// it when a message arrives, newest entry on top, at most 100 entries, one
// per owner. A message slides in from the hidden position in 5 steps of
// 100 ms; the window hides 6 s after it was shown unless the operator
// scrolls or removes entries. It lies over the screen's controls, so any
// other touch on it dismisses it at once (a press on its top strip shows or
// hides it) and never reaches a control below.
//
// The host makes one and reaches it through its message center
// (KMessageCenterInterface); owners are keys only, never dereferenced.
// GUI thread only.
class MessageCenter : public QWidget
{
    Q_OBJECT

public:
    // The side of the anchor where the window shows.
    enum Edge { Above = 0, Below = 1, RightOf = 2, LeftOf = 3 };

    static constexpr int MaximumEntries = 100;
    static constexpr int EntryHeight = 61;
    static constexpr int AnimationStepMs = 100;
    static constexpr int AnimationSteps = 5;
    static constexpr int AutoHideMs = 6000;
    // The strip above the list: pressed, it shows or hides the window.
    static constexpr int TopStrip = 24;

    // Only the height of `maximumSize` counts. `clock` (not owned) gives the
    // timers; null means Qt's.
    MessageCenter(QSize maximumSize, QSize size, int edge, QRect anchor, QRgb colour, QWidget *parent = nullptr,
                  MessageCenterClock *clock = nullptr);

    QPoint shownPosition() const { return m_shownPosition; }
    QPoint hiddenPosition() const { return m_hiddenPosition; }
    MessageCenterListWidget *listWidget() const { return m_list; }
    int entryCount() const;
    bool isAnimating() const;
    bool isAutoHideRunning() const;

    // Fits the height to the entries and keeps the window where it stood;
    // an empty list parks it at the hidden position.
    void adjustSize();
    void instantShow();
    // Slides in from the hidden position.
    void animatedShow();
    // Ends the countdown and the slide; invisible at the hidden position.
    void instantHide();

public slots:
    // Shows the message as the entry of `owner`: a known owner's entry
    // changes its text only; a new one goes on top with the next colour.
    void _showMessage(const QObject *owner, const QString &title, const QString &text);
    void removeMessage(const QObject *owner);
    // At the shown position: hides; at the hidden position with entries:
    // shows; while sliding: nothing.
    void toggleShowHide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void timerOut();
    void itemWidgetRemoveClicked();

private:
    enum AnimationMode { XDecreasing = 0, XIncreasing = 1, YDecreasing = 2, YIncreasing = 3 };

    void placeFor(QSize size);
    QListWidgetItem *addEntry(const QString &text);
    void dropEntry(QListWidgetItem *item);
    // A scroll or a removal: the operator is still reading.
    void restartAutoHideWhileRunning();

    MessageCenterListWidget *m_list;
    QRect m_anchor;
    int m_edge;
    QPoint m_shownPosition;
    QPoint m_hiddenPosition;
    MessageCenterTimer *m_animationTimer;
    MessageCenterTimer *m_autoHideTimer;
    QSize m_maximumSize;
    int m_animationMode = -1;
    int m_animationTicks = 0;
    int m_animationDistance = 0;
    int m_animationTarget = 0;
    QHash<const QObject *, QListWidgetItem *> m_entries;
    // The colour of the next entry; it wraps after the last.
    int m_colorIndex = 0;
};

#endif // MESSAGECENTER_H
