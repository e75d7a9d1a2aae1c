#ifndef EXTERNALTEXTITEM_H
#define EXTERNALTEXTITEM_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

// Where an animated control's external text comes from, and the pace at
// which it changes: while started, timeOut(3, -1) every interval.
class ExternalTextItem : public QObject
{
    Q_OBJECT

public:
    enum TextSource { NoTextSource = 0, CurrentAlarmText = 1, WidgetTableGroupCircuitsText = 2 };

    ExternalTextItem(const TextSource &source, const int &intervalSeconds, QObject *parent = nullptr);

    int textSource() const { return m_source; }
    void setTextSource(int source) { m_source = source; }
    int textAppearInterval() const { return m_intervalSeconds; }
    void setTextAppearInterval(int seconds) { m_intervalSeconds = seconds; }
    bool hasExternalSource() const { return m_source != NoTextSource; }
    bool isTimerActive() const { return m_timer.isActive(); }

    // The settings record: "external_text_source" and
    // "external_text_internal" (the interval in seconds) as decimal texts.
    QMap<QString, QString> exportData() const;
    // Each key present sets its field; text that is no number reads as 0.
    void importData(const QMap<QString, QString> &data);

public slots:
    // An interval of 0 (or below) refreshes once, at once, and starts no timer.
    void timerStart();
    void timerStop();

signals:
    void timeOut(int type, int value);

private slots:
    void timedOut();

private:
    int m_source;
    int m_intervalSeconds;
    QTimer m_timer;
};

#endif // EXTERNALTEXTITEM_H
