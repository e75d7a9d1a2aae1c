#ifndef SCREENCONTROLLER_H
#define SCREENCONTROLLER_H

#include "khost.h"
#include "kwidgetextrasetting.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QWidget>

// What the panel shows while a main screen is built in place of another;
// nothing by default. A change begins once the target is known to be a main
// screen and ends when it shows.
class ScreenChangeCover
{
public:
    virtual ~ScreenChangeCover() = default;
    // `leaving` is the main screen shown now, null before the first.
    virtual void beginChange(QWidget *leaving, int leavingId, int targetId) = 0;
    virtual void endChange() = 0;
};

// The host's screen flow: shows the compiled screens of the project in the
// panel window, one main screen at a time with its sub-screens (pop-ups)
// over it, each built from its compiled file through the widget factory.
// The system action processor drives it through its invokable members.
// GUI thread only.
class ScreenController : public KScreenControllerInterface
{
    Q_OBJECT
    Q_PROPERTY(bool currentScreenIsSubWindow READ currentScreenIsSubWindow)
    Q_PROPERTY(QString defaultColorTheme READ defaultColorTheme)

public:
    struct Screen
    {
        int id = 0;
        bool subScreen = false;
        QPointer<QWidget> widget;
        // A sub-screen's popup dialogs, lifted from its widget onto the
        // panel: they maximise to the panel and move about it.
        QList<QPointer<QWidget>> dialogs;
        QMap<QString, QObject *> objects;
        // The controls no container took: the screen widget does not
        // delete them, its closing does.
        QList<QPointer<QObject>> parentless;
        KWidgetExtraSetting extra;
    };

    explicit ScreenController(QWidget *window, QObject *parent = nullptr);

    // Reads the screen information; false, with `error`, when there is none.
    // The panel size is the size of the start screen.
    bool open(QString *error);
    int startScreen() const { return m_startScreen; }
    QSize panelSize() const { return m_panelSize; }

    int panelWidth() const override { return m_panelSize.width(); }
    int panelHeight() const override { return m_panelSize.height(); }
    // The sub-screen in front, else the main screen; 0 before the first.
    int currentScreenID() const override;
    bool currentScreenIsSubWindow() const { return !m_subScreens.isEmpty(); }
    // The colour theme the main screen's record names; empty before the
    // first screen or for a screen without a themed root.
    QString defaultColorTheme() const;

    // The object name of a screen's page widget in the simulator's screen
    // container, "QDesignerWidget<id>"; elsewhere a page is named as its
    // screen.
    static QString pageName(int id);
    void setPagesNamedByNumber(bool byNumber) { m_pagesByNumber = byNumber; }

    Q_INVOKABLE void getPanelSize(int &width, int &height) const;
    // The frame around the panel: none on a PC.
    Q_INVOKABLE void getBorderWidth(int &top, int &bottom, int &left, int &right) const;

    // The number of the screen now shown, below 1 when there is no such screen.
    Q_INVOKABLE int changeScreen(QString name);
    Q_INVOKABLE bool changeScreenID(int &id);
    Q_INVOKABLE bool closeSubScreenByID(quint32 id);
    // Closes the sub-screen that holds `inside`.
    Q_INVOKABLE bool closeSubScreen(QObject *inside);
    Q_INVOKABLE QString screenName(int id) const { return m_names.value(id); }
    // An empty main screen in place of one that cannot be shown: the
    // operator has read why, and the other screens stay reachable.
    void showEmptyScreen(int id);
    QWidget *addZQDiaolg(QWidget *popup, QPoint position, bool modal) override;
    // A window over all screens (the alarm management screen): while it
    // shows, popups (a login asked for by its operations) go onto it.
    void setFrontOverlay(QWidget *overlay) { m_frontOverlay = overlay; }
    // The cover of main screen changes; it must outlive the controller or
    // be taken back first.
    void setChangeCover(ScreenChangeCover *cover) { m_changeCover = cover; }
    // Searched in the sub-screens from the front, then in the main screen.
    QWidget *getTargetWidget(QString objectName) override;

signals:
    // A change to another screen begins (the on-screen keyboards close).
    void changeScreenSignal(int screenId);
    // After a screen's controls are built and before it shows.
    void screenOpened(const ScreenController::Screen &screen);
    // Before a screen's widgets go.
    void screenClosing(const ScreenController::Screen &screen);
    void message(const QString &text);

private slots:
    // A popup dialog closed by its title bar closes the sub-screen it is on.
    void closeDialogScreen();

private:
    bool show(int id);
    static QWidget *findWidget(const Screen &screen, const QString &objectName);
    // Lifts the popup dialogs of a sub-screen onto the panel where they
    // lie, tells them their screen and the panel as the area they may move
    // in, and listens for their closing.
    void adoptDialogs(Screen &screen);
    // The sub-screen's widget and its dialogs shown in front.
    void raise(const Screen &screen);
    bool build(int id, Screen &screen, bool &subScreen);
    // A screen refused or damaged: logged, and the operator is told in a box.
    void report(const QString &error);
    void close(Screen &screen);
    // Takes a screen's widget out of the window now and deletes it later.
    static void leave(QWidget *widget);
    // Tells the runtime which pages are shown (hmiGetCurrentScreenPage).
    void publishPages();

    QWidget *m_window;
    QHash<int, QString> m_names;
    int m_startScreen = 0;
    QSize m_panelSize;
    Screen m_mainScreen;
    QList<Screen> m_subScreens;
    QPointer<QWidget> m_frontOverlay;
    ScreenChangeCover *m_changeCover = nullptr;
    bool m_pagesByNumber = false;
};

#endif // SCREENCONTROLLER_H
