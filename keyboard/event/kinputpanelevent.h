#ifndef KINPUTPANELEVENT_H
#define KINPUTPANELEVENT_H

#include <QEvent>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// Asks the application's input context for an on-screen keyboard. The asker
// builds it on its stack, fills the input information (which tag, range,
// base, colour, ...) and hands it straight to the input context's
// filterEvent; it is never posted.
class KInputPanelEvent : public QEvent
{
public:
    // The entered text goes back to the asker in the input information.
    static constexpr QEvent::Type TextRequest = QEvent::Type(1001);
    // The entered value is written to the tag named by "tagID".
    static constexpr QEvent::Type TagRequest = QEvent::Type(1002);

    explicit KInputPanelEvent(QEvent::Type type);
    ~KInputPanelEvent() override;

    void setInputInfo(const QMap<QString, QVariant> &info, QObject *sender);
    QMap<QString, QVariant> getInputInfo() const { return m_inputInfo; }
    QObject *sender() const { return m_sender; }

    // The event as a keyboard request: a KInputPanelEvent of one of the two
    // request types, else null.
    static const KInputPanelEvent *asRequest(const QEvent *event);

private:
    QMap<QString, QVariant> m_inputInfo;
    QPointer<QObject> m_sender;
};

#endif // KINPUTPANELEVENT_H
