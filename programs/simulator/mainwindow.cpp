#include "mainwindow.h"

#include "communicatorinterface.h"
#include "inputpanelcontext.h"
#include "kcompilefile.h"
#include "kruntimeflowcontrol.h"
#include "messageboxhook.h"
#include "platform.h"
#include "screencontainer.h"
#include "screencontroller.h"
#include "shellprojects.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextStream>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

// The pictures and the test project live in the shell's library.
static void initResources()
{
    Q_INIT_RESOURCE(simulator);
}

namespace {

constexpr int ExitButtonSide = 31;
constexpr int ExitButtonRightGap = 51;

// Asks the layout for room for the whole panel; a window made smaller
// scrolls it.
class PanelScrollArea : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

MainWindow::FileDialog &fileDialogHook()
{
    static MainWindow::FileDialog dialog;
    return dialog;
}

QStringList askForPackages(QWidget *parent)
{
    if (const MainWindow::FileDialog &hook = fileDialogHook())
        return hook(parent);
    QFileDialog dialog(parent, QObject::tr("ZQProject Dialog"));
    dialog.setNameFilter(QObject::tr("ZQ Compiled Project (*.wxn)"));
    dialog.setViewMode(QFileDialog::Detail);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

// The rotation setting beside the compiled images: its first word, in
// degrees; 0 without the file.
int frameRotation()
{
    QFile file(KCompileFile::imagesPath(true).filePath(QStringLiteral("rotate")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream stream(&file);
    int rotation = 0;
    stream >> rotation;
    return rotation;
}

} // namespace

MainWindow::MainWindow(QString projectPath, QWidget *parent)
    : QMainWindow(parent)
    , m_screenContainer(new ScreenContainer)
{
    initResources();
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(qApp->property("offline_simulation").toBool() ? tr("Offline") : tr("Online"));
    m_flowControl = new KRuntimeFlowControl(this);
    m_flowControl->init(projectPath, m_screenContainer);

    Platform *platform = Platform::getInstance();
    platform->loadingProject(nullptr);
    const int kind = platform->panelKind();
    if (kind == 4 || kind == 5)
        qApp->installEventFilter(this);

    if (!m_flowControl->isLoaded()) {
        qDebug() << "Init runtime flow control error.!";
        MessageBoxHook::warning(nullptr, tr("Error"), tr("Open compiled data error, please compile."));
        qApp->setProperty("noApp", true);
        QTimer::singleShot(ExitStepMs, this, &MainWindow::exit);
        return;
    }
    setKRuntimeFlowControl();
    if (kind == 1 || kind == 3 || kind == 4 || kind == 5) {
        buildPanelSizedLayout(panelSize(platform->m_width, platform->m_height, platform->m_orientation));
        if (kind == 3) {
            m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            const QSize screen = platform->x86HMIApplicationScreenSize();
            if (screen.width() > 0 && screen.height() > 0) {
                resize(screen);
            } else {
                showFullScreen();
                qDebug() << "MainWindow::MainWindow(QString, QWidget*)";
            }
        }
    } else {
        auto *central = new QWidget;
        m_screenContainer->setParent(central);
        setCentralWidget(central);
        createActions();
        buildFramedLayout();
    }
    show();
}

MainWindow::~MainWindow()
{
    delete m_flowControl;
    // Unless a layout took it.
    if (!m_screenContainer->parent())
        delete m_screenContainer;
}

void MainWindow::setFileDialog(FileDialog dialog)
{
    fileDialogHook() = std::move(dialog);
}

QAction *MainWindow::action(const QString &text) const
{
    for (QAction *action : findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QSize MainWindow::panelSize(int width, int height, int orientation)
{
    return orientation == 1 || orientation == 3 ? QSize(height, width) : QSize(width, height);
}

QString MainWindow::frameResource(const QSize &panel)
{
    return QStringLiteral(":/firmware/HMI_Frame_%1X%2")
        .arg(qMax(panel.width(), panel.height()))
        .arg(qMin(panel.width(), panel.height()));
}

QString MainWindow::frameForChoice(QString name, const QString &choice)
{
    for (const QString &current : {QStringLiteral("480_Silver"), QStringLiteral("480_Gray"), QStringLiteral("480")}) {
        if (name.contains(current))
            return name.replace(current, choice);
    }
    return name;
}

void *MainWindow::getCommunicatorInterface(int connectID)
{
    return m_flowControl ? m_flowControl->getCommunicatorInterface(connectID) : nullptr;
}

// The screen flow's display made the input context and made it the
// application's: the window keeps it to close its keyboards on the way out.
void MainWindow::setKRuntimeFlowControl()
{
    m_inputPanelContext = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
}

void MainWindow::exit()
{
    qApp->setProperty("isExit", true);
    QTimer::singleShot(ExitStepMs, this, &MainWindow::delayDelete);
}

void MainWindow::delayDelete()
{
    if (m_inputPanelContext)
        m_inputPanelContext->deleteAllInputPanel();
    delete m_flowControl;
    m_flowControl = nullptr;
    QTimer::singleShot(ExitStepMs, qApp, &QCoreApplication::quit);
}

void MainWindow::toolBtnSlot()
{
    if (m_menu && m_toolButton)
        m_menu->popup(m_toolButton->mapToGlobal(QPoint(0, 0)));
}

void MainWindow::replaceFlowControl()
{
    delete m_flowControl;
    m_flowControl = new KRuntimeFlowControl(this);
}

void MainWindow::reportOpenFailure(const QString &text)
{
    qDebug() << "Open File:" << text;
    MessageBoxHook::warning(this, tr("Warning"), tr("Open File Error: %1").arg(text));
}

// The package replaces the application folder's compiled project once the
// screen flow that reads it is gone; a package that does not install
// leaves the project as it was, and that project runs again.
void MainWindow::openFileDialog()
{
    const QStringList files = askForPackages(this);
    if (files.isEmpty())
        return;
    // Its keyboards and input context go with it.
    delete m_flowControl;
    m_flowControl = nullptr;
    const PackageInstall::Outcome outcome = ShellProjects::installPackage(files.first());
    if (!outcome.installed())
        reportOpenFailure(outcome.message);
    m_flowControl = new KRuntimeFlowControl(this);
    if (m_flowControl->init(QStringLiteral("whocaresFileName"), m_screenContainer)) {
        setKRuntimeFlowControl();
        if (!m_menu)
            createActions();
        buildFramedLayout();
        show();
    }
}

void MainWindow::runTests()
{
    replaceFlowControl();
    m_testProject = std::make_unique<QTemporaryDir>();
    QString error;
    if (!m_testProject->isValid() || !ShellProjects::unpackTestProject(m_testProject->path(), &error)) {
        reportOpenFailure(error.isEmpty() ? tr("no folder for the test project") : error);
        return;
    }
    if (m_flowControl->init(m_testProject->path(), m_screenContainer))
        setKRuntimeFlowControl();
}

void MainWindow::changeFrame()
{
    const QObject *choice = sender();
    QString word = QStringLiteral("480");
    if (choice == m_grayFrameAction)
        word = QStringLiteral("480_Gray");
    else if (choice == m_silverFrameAction)
        word = QStringLiteral("480_Silver");
    loadFrame(frameForChoice(frameResource(flowPanelSize()), word));
    update();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F11) {
        if (m_fullScreen) {
            if (m_scrollArea) {
                m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            }
            showNormal();
        } else {
            if (m_scrollArea) {
                m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            showFullScreen();
        }
        m_fullScreen = !m_fullScreen;
        if (centralWidget() && centralWidget()->layout())
            centralWidget()->layout()->update();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::slotShowFullScreen()
{
    if (m_fullScreen)
        return;
    m_fullScreen = true;
    if (m_scrollArea) {
        m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    showFullScreen();
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->update();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    m_dragAnchor = m_screenContainer->geometry().contains(event->pos()) ? QPoint(-1, -1) : event->globalPos();
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragAnchor = QPoint(-1, -1);
    QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragAnchor == QPoint(0, 0)) {
        m_dragAnchor = QPoint(-1, -1);
    } else if (m_dragAnchor != QPoint(-1, -1)) {
        move(pos() + event->globalPos() - m_dragAnchor);
        m_dragAnchor = event->globalPos();
    }
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    if (m_framePixmap) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, *m_framePixmap);
    }
    QMainWindow::paintEvent(event);
}

void MainWindow::buildPanelSizedLayout(const QSize &panel)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scrollArea = new PanelScrollArea;
    layout->addWidget(m_scrollArea, 0, Qt::AlignCenter);
    m_scrollArea->viewport()->setAutoFillBackground(true);
    QPalette white = m_scrollArea->viewport()->palette();
    white.setBrush(QPalette::Window, QBrush(Qt::white));
    m_scrollArea->viewport()->setPalette(white);
    setCentralWidget(holder);
    createActions();

    m_screenContainer->setGeometry(0, 0, panel.width(), panel.height());
    m_screenContainer->setFixedSize(panel);
    auto *page = new QWidget;
    QPalette clear = page->palette();
    clear.setBrush(QPalette::Window, Qt::NoBrush);
    page->setPalette(clear);
    page->setFixedSize(panel);
    m_screenContainer->setParent(page);
    m_scrollArea->setWidget(page);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect();
    // Room for the whole panel, as much as the screen has.
    resize(screen ? sizeHint().boundedTo(screen->availableSize()) : sizeHint());
    if (panel.width() < desktop.width()) {
        setMinimumWidth(panel.width());
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (panel.height() < desktop.height()) {
        setMinimumHeight(panel.height());
        m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void MainWindow::createActions()
{
    if (m_openAction)
        return;
    const auto make = [this](const QString &text, QKeySequence::StandardKey key, void (MainWindow::*slot)()) {
        auto *action = new QAction(text, this);
        if (key != QKeySequence::UnknownKey)
            action->setShortcut(key);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_openAction = make(tr("Open File"), QKeySequence::Open, &MainWindow::openFileDialog);
    m_testAction = make(tr("Test"), QKeySequence::UnknownKey, &MainWindow::runTests);
    m_nextScreenAction = make(tr("Next Screen"), QKeySequence::ZoomIn, nullptr);
    m_previousScreenAction = make(tr("Previous Screen"), QKeySequence::ZoomOut, nullptr);
    m_exitAction = make(tr("Exit"), QKeySequence::Close, &MainWindow::exit);
    m_brownFrameAction = make(tr("Brown Frame"), QKeySequence::UnknownKey, &MainWindow::changeFrame);
    m_grayFrameAction = make(tr("Gray Frame"), QKeySequence::UnknownKey, &MainWindow::changeFrame);
    m_silverFrameAction = make(tr("Silver Frame"), QKeySequence::UnknownKey, &MainWindow::changeFrame);
    addActions({m_openAction, m_exitAction, m_nextScreenAction, m_previousScreenAction});
}

QSize MainWindow::flowPanelSize() const
{
    int width = 800;
    int height = 480;
    if (m_flowControl && m_flowControl->screenController())
        m_flowControl->screenController()->getPanelSize(width, height);
    return QSize(width, height);
}

void MainWindow::buildFramedLayout()
{
    int top = 0, bottom = 0, left = 0, right = 0;
    if (m_flowControl && m_flowControl->screenController())
        m_flowControl->screenController()->getBorderWidth(top, bottom, left, right);
    const QSize container = m_screenContainer->size();
    setFixedSize(left + container.width() + right, top + container.height() + bottom);
    const QSize panel = flowPanelSize();
    if (!m_menu) {
        m_toolButton = new QPushButton(this);
        m_toolButton->setObjectName(QStringLiteral("ToolButton"));
        QIcon icon;
        icon.addFile(QStringLiteral(":/firmware/cancel_icon"), QSize(), QIcon::Normal, QIcon::On);
        icon.addFile(QStringLiteral(":/firmware/cancel_icon"), QSize(), QIcon::Normal, QIcon::Off);
        m_toolButton->setIcon(icon);
        m_toolButton->setIconSize(QSize(ExitButtonSide, ExitButtonSide));
        connect(m_toolButton, &QPushButton::clicked, this, &MainWindow::exit);
        m_menu = new QMenu(this);
        m_menu->addAction(m_openAction);
        m_menu->addSeparator();
        m_menu->addAction(m_testAction);
        m_menu->addSeparator();
        m_frameMenu = m_menu->addMenu(tr("Frame"));
        m_frameMenu->addActions({m_brownFrameAction, m_grayFrameAction, m_silverFrameAction});
        m_menu->addSeparator();
        m_menu->addAction(m_exitAction);
    } else if (m_frameMenu) {
        m_frameMenu->setEnabled(panel == QSize(800, 480));
    }
    if (m_toolButton)
        m_toolButton->setGeometry(width() - ExitButtonRightGap, 0, ExitButtonSide, ExitButtonSide);
    loadFrameImage();
    if (panel == QSize(1920, 1080) && m_toolButton) {
        m_toolButton->setGeometry(left + container.width() - ExitButtonSide, top, ExitButtonSide, ExitButtonSide);
        const QScreen *screen = QGuiApplication::primaryScreen();
        QRect available = screen ? screen->availableGeometry() : QRect();
        if (available.width() == 1920 && available.height() != 1080)
            available.setHeight(1080);
        QRect frame = geometry();
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
    setWindowFlags(Qt::FramelessWindowHint);
}

void MainWindow::loadFrameImage()
{
    setAttribute(Qt::WA_TranslucentBackground);
    loadFrame(frameResource(flowPanelSize()));
}

void MainWindow::loadFrame(const QString &name)
{
    m_framePixmap.reset();
    m_frameName.clear();
    QPixmap image(name);
    if (image.isNull())
        return;
    const int rotation = frameRotation();
    if (rotation >= 1)
        image = image.transformed(QTransform().rotate(rotation), Qt::FastTransformation);
    m_framePixmap = std::make_unique<QPixmap>(image);
    m_frameName = name;
}
