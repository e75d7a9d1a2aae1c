#ifndef ZQAPPLICATION_H
#define ZQAPPLICATION_H

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QString>

class SingleInstance;
class UpdateRequest;
class UserInputCounter;

// The simulator shell's application object. The runtime libraries reach
// the shell through its properties: the screen locale, the main window (a
// guarded pointer, as KHost reads it) and the pause of the painting. It
// tells of the operator's input, answers the runtime's update requests
// (events 1000 and 1001) and tells whether another shell of the same
// program already runs for this user.
class ZQApplication : public QApplication
{
    Q_OBJECT
    Q_PROPERTY(QString screen_locale READ getScreenLocale WRITE setScreenLocale)
    Q_PROPERTY(QPointer<QObject> mainWindow READ getMainWindow)
    Q_PROPERTY(bool disablePaint READ getDisablePaint WRITE setDisablePaint)

public:
    ZQApplication(int &argc, char **argv);
    ~ZQApplication() override;

    // Whether another instance runs (see SingleInstance).
    bool isRunning();
    void setMainWindow(QWidget *window);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void userInput();
    void mousePressSignal();

public slots:
    void setScreenLocale(QString screen_locale);
    QString getScreenLocale() const { return m_screenLocale; }
    QPointer<QObject> getMainWindow() const { return QPointer<QObject>(m_mainWindow.data()); }

private slots:
    bool getDisablePaint() const { return m_disablePaint; }
    bool setDisablePaint(bool flag);

protected:
    bool event(QEvent *event) override;

private:
    UserInputCounter *m_inputCounter = nullptr;
    UpdateRequest *m_updateRequest = nullptr;
    SingleInstance *m_instance = nullptr;
    QString m_screenLocale;
    QPointer<QWidget> m_mainWindow;
    bool m_disablePaint = false;
    QPointer<QWidget> m_screenContainer;
};

#endif // ZQAPPLICATION_H
