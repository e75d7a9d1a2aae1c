#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "kaction.h"

#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class InputPanelContext;
class KRuntimeFlowControl;
class QAction;
class QPixmap;
class QScrollArea;
class ScreenContainer;

// The simulator shell's window: the screen flow shows the compiled project
// in its screen container, sized to the panel (turned panels swap width
// and height) in a scroll area, or framed by a panel image with an exit
// button and a menu. It opens another compiled project (a package file)
// and the built-in test project, switches full screen with F11, and runs
// the exit sequence the runtime's terminate action also uses: exit, 200 ms,
// the screen flow deleted, 200 ms, the application's end.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for the package files to open; none when the operator cancels.
    using FileDialog = std::function<QStringList(QWidget *parent)>;

    static constexpr int ExitStepMs = 200;

    MainWindow(QString projectPath, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Tests answer the file dialog; an empty one restores the real dialog.
    static void setFileDialog(FileDialog dialog);

    ScreenContainer *screenContainer() const { return m_screenContainer; }
    KRuntimeFlowControl *flowControl() const { return m_flowControl; }
    // The frame image's resource name; empty when no frame is drawn.
    QString frameImageName() const { return m_frameName; }
    bool isFullScreenShown() const { return m_fullScreen; }
    // By their texts ("Open File", "Test", "Exit", "Gray Frame", ...).
    QAction *action(const QString &text) const;
    QMenu *frameMenu() const { return m_frameMenu; }

    // The panel size the window gives its screen container: width and
    // height swapped for the turned orientations 1 and 3.
    static QSize panelSize(int width, int height, int orientation);
    // ":/firmware/HMI_Frame_" with the larger side first.
    static QString frameResource(const QSize &panel);
    // The frame name for a choice ("480", "480_Gray", "480_Silver").
    static QString frameForChoice(QString name, const QString &choice);

signals:
    void kActionSignal(KACTION_PACKDATA action);

public slots:
    void *getCommunicatorInterface(int connectID);
    void setKRuntimeFlowControl();
    void exit();

private slots:
    void delayDelete();

public slots:
    void toolBtnSlot();
    void openFileDialog();
    void runTests();
    void changeFrame();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void slotShowFullScreen();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildPanelSizedLayout(const QSize &panel);
    void createActions();
    void buildFramedLayout();
    void loadFrameImage();
    void loadFrame(const QString &name);
    QSize flowPanelSize() const;
    // Deletes the running screen flow and makes a new one for the window.
    void replaceFlowControl();
    void reportOpenFailure(const QString &text);

    ScreenContainer *m_screenContainer;
    KRuntimeFlowControl *m_flowControl = nullptr;
    QPointer<InputPanelContext> m_inputPanelContext;
    std::unique_ptr<QPixmap> m_framePixmap;
    QString m_frameName;
    QPoint m_dragAnchor;
    QScrollArea *m_scrollArea = nullptr;
    QPointer<QPushButton> m_toolButton;
    QPointer<QMenu> m_menu;
    QAction *m_brownFrameAction = nullptr;
    QAction *m_silverFrameAction = nullptr;
    QAction *m_grayFrameAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_testAction = nullptr;
    QAction *m_nextScreenAction = nullptr;
    QAction *m_previousScreenAction = nullptr;
    QPointer<QMenu> m_frameMenu;
    bool m_fullScreen = false;
    // The folder the built-in test project runs from, while it runs.
    std::unique_ptr<QTemporaryDir> m_testProject;
};

#endif // MAINWINDOW_H
