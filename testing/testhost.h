#ifndef TESTHOST_H
#define TESTHOST_H

#include "khost.h"
#include "kmessagecenter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// A screen controller with one plain widget as the shown screen; it records
// the popups it adopts and lets a test switch the screen number.
class TestScreenController : public KScreenControllerInterface
{
    Q_OBJECT

public:
    explicit TestScreenController(QObject *parent = nullptr);

    int panelWidth() const override { return m_screen.width(); }
    int panelHeight() const override { return m_screen.height(); }
    int currentScreenID() const override { return m_screenId; }
    QWidget *addZQDiaolg(QWidget *popup, QPoint position, bool modal) override;
    QWidget *getTargetWidget(QString objectName) override;

    void setPanelSize(int width, int height) { m_screen.resize(width, height); }
    void setCurrentScreenID(int screenId);

    QWidget *screen() { return &m_screen; }
    // The last popup adopted, null once it is deleted.
    QWidget *lastPopup() const { return m_popups.isEmpty() ? nullptr : m_popups.last().data(); }
    int popupCount() const { return m_popups.size(); }

private:
    QWidget m_screen;
    int m_screenId = 1;
    QList<QPointer<QWidget>> m_popups;
};

// An action receiver whose security answer a test chooses; it counts the
// questions and keeps the actions it was asked to perform.
class TestActionReceiver : public KActionReceiverInterface
{
    Q_OBJECT

public:
    using KActionReceiverInterface::KActionReceiverInterface;

    void setGranted(bool granted) { m_granted = granted; }
    int securityQueries() const { return m_securityQueries; }
    int directSecurityQueries() const { return m_directSecurityQueries; }
    QList<KACTION_PACKDATA> actions() const { return m_actions; }

public slots:
    void isSecurityPass(bool &pass) override;
    void isSecurityDirectPass(bool &pass) override;
    void executeAction(KACTION_PACKDATA action) override;

private:
    bool m_granted = false;
    int m_securityQueries = 0;
    int m_directSecurityQueries = 0;
    QList<KACTION_PACKDATA> m_actions;
};

// A message center that keeps what services post, in the order it came.
class TestMessageCenter : public KMessageCenterInterface
{
    Q_OBJECT

public:
    struct Message
    {
        const QObject *owner;
        QString title;
        QString text;
    };

    using KMessageCenterInterface::KMessageCenterInterface;

    void postMessage(const QObject *owner, const QString &title, const QString &text) override;
    void removeMessage(const QObject *owner) override;

    QList<Message> posted() const { return m_posted; }
    QList<const QObject *> removed() const { return m_removed; }

private:
    QList<Message> m_posted;
    QList<const QObject *> m_removed;
};

// The host process as widget tests see it: a registered screen controller,
// an action receiver, a message center, and the application properties, all
// put back to "no host" when the test host goes.
class TestHost
{
public:
    TestHost();
    ~TestHost();

    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    TestScreenController &controller() { return m_controller; }
    TestActionReceiver &receiver() { return m_receiver; }
    TestMessageCenter &messageCenter() { return m_messageCenter; }

private:
    TestScreenController m_controller;
    TestActionReceiver m_receiver;
    TestMessageCenter m_messageCenter;
};

#endif // TESTHOST_H
