#include "logindialog.h"

#include "applicationinputcontext.h"
#include "buttonbuzzer.h"
#include "changepassworddialog.h"
#include "heightdelegate.h"
#include "dialogmessage.h"
#include "khost.h"
#include "kinputpanelevent.h"
#include "messageboxhook.h"
#include "securityservice.h"
#include "selectuseriddialog.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int CompactPanelHeight = 240;
const QSize FormSize(250, 267);
constexpr int MaskLimit = 20;
constexpr int CursorHeight = 10;
// The rows' spacing on a panel lower than the form.
constexpr int LowPanelSpacing = 0;

const QString KeyboardIcon = QStringLiteral(":/inputpanel/keyboard_icon");
const QString DropDownIcon = QStringLiteral(":/inputpanel/dropdownlist");

QFont fieldFont()
{
    QFont font;
    font.setPointSize(11);
    return font;
}

} // namespace

void LoginDialogCursor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::white);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

LoginDialog::LoginDialog(int loginTimeout, const QSize &panelSize, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , project(KHost::currentProject())
    , panelSize(panelSize)
    , smallPanel(panelSize.height() <= CompactPanelHeight)
{
    buildForm();
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint;
    if (smallPanel)
        flags |= Qt::FramelessWindowHint;
    setWindowFlags(flags);

    const int width = qMin(FormSize.width() + 10, panelSize.width());
    form->resize(width, FormSize.height());
    if (smallPanel) {
        setFixedSize(width, CompactPanelHeight);
        delete comboBoxUserName;
        comboBoxUserName = nullptr;
        delete lineEditPassword;
        lineEditPassword = nullptr;
    } else {
        // On a panel lower than that the form's stretches give way.
        setFixedSize(width, qMin(FormSize.height() + 30, panelSize.height()));
        // Shown inside the screen the dialog has no title bar: the form,
        // and with it a message of two lines, takes its whole height.
        form->resize(size());
        setWindowIcon(form->windowIcon());
        setWindowTitle(word(SECURITY_LOGIN));
        comboBoxUserName->setStyleSheet(QStringLiteral("QComboBox{font-size: 30px;}QScrollBar:vertical{width: 35px; }"));
        comboBoxUserName->view()->setItemDelegate(new HeightDelegate(comboBoxUserName));
        connect(lineEditPassword, &QLineEdit::textChanged, this, qOverload<QString>(&LoginDialog::setPassword));
    }

    buttonBoxOKCancel->button(QDialogButtonBox::Ok)->setFixedSize(75, 41);
    buttonBoxOKCancel->button(QDialogButtonBox::Cancel)->setFixedSize(75, 41);
    buttonBoxOKCancel->adjustSize();
    labelUserName->setText(word(SECURITY_USER_NAME));
    labelPassword->setText(word(SECURITY_PASSWORD));
    pushButtonChangePassword->setText(word(SECURITY_CHANGE_PASSWORD));
    buttonBoxOKCancel->button(QDialogButtonBox::Ok)->setText(word(SECURITY_OK));
    buttonBoxOKCancel->button(QDialogButtonBox::Cancel)->setText(word(SECURITY_CANCEL));

    for (QWidget *watched : {static_cast<QWidget *>(comboBoxUserName), static_cast<QWidget *>(lineEditPassword),
                             static_cast<QWidget *>(buttonBoxOKCancel->button(QDialogButtonBox::Ok)),
                             static_cast<QWidget *>(buttonBoxOKCancel->button(QDialogButtonBox::Cancel)),
                             static_cast<QWidget *>(pushButtonChangePassword)}) {
        if (watched)
            watched->installEventFilter(this);
    }
    connect(buttonBoxOKCancel, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(buttonBoxOKCancel, &QDialogButtonBox::rejected, this, &LoginDialog::reject);
    connect(pushButtonChangePassword, &QPushButton::clicked, this, &LoginDialog::changePassowrd);
    layOut();

    if (lineEditPassword && SecurityService::instance(project)->inputPasswordWithNumInput())
        lineEditPassword->setValidator(new QIntValidator(lineEditPassword));
    fillUserList();

    if (loginTimeout > 0) {
        inactivityTimer = new QTimer(this);
        inactivityTimer->setSingleShot(true);
        inactivityTimer->start(loginTimeout);
        connect(inactivityTimer, &QTimer::timeout, this, &LoginDialog::reject);
        connect(KHost::userInputNotifier(), &KUserInputNotifier::userInput, this, &LoginDialog::userInput);
    }
    setAttribute(Qt::WA_DeleteOnClose);
    KHost::giveOwnBackground(this);
    setFont(QFont(QStringLiteral("unifont")));
}

// The time-out timer and the form are children; a change-password dialog
// opened from here is a popup of its own and goes with this dialog.
LoginDialog::~LoginDialog()
{
    delete changePasswordDialog.data();
}

QString LoginDialog::word(const QString &key) const
{
    return SecurityService::instance(project)->customizedWord(key);
}

void LoginDialog::buildForm()
{
    form = new QWidget(this);
    form->setObjectName(QStringLiteral("LoginDialog"));
    form->resize(FormSize);
    form->setMinimumSize(250, 245);
    form->setMaximumSize(1000, 1000);
    form->setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));

    labelUserName = new QLabel(QStringLiteral("User Name"), form);
    labelUserName->setObjectName(QStringLiteral("labelUserName"));
    comboBoxUserName = new QComboBox(form);
    comboBoxUserName->setObjectName(QStringLiteral("comboBoxUserName"));
    comboBoxUserName->setMinimumHeight(41);
    comboBoxUserName->setFont(fieldFont());
    comboBoxUserName->setEditable(false);
    labelPassword = new QLabel(QStringLiteral("Password"), form);
    labelPassword->setObjectName(QStringLiteral("labelPassword"));
    lineEditPassword = new QLineEdit(form);
    lineEditPassword->setObjectName(QStringLiteral("lineEditPassword"));
    lineEditPassword->setMinimumHeight(41);
    lineEditPassword->setFont(fieldFont());
    lineEditPassword->setEchoMode(QLineEdit::Password);
    labelMessage = new QLabel(form);
    labelMessage->setObjectName(QStringLiteral("labelMessage"));
    labelMessage->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // The messages are longer than the dialog is wide.
    labelMessage->setWordWrap(true);
    buttonBoxOKCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, form);
    buttonBoxOKCancel->setObjectName(QStringLiteral("buttonBoxOKCancel"));
    buttonBoxOKCancel->setMinimumHeight(41);
    pushButtonChangePassword = new QPushButton(QStringLiteral("Change Password"), form);
    pushButtonChangePassword->setObjectName(QStringLiteral("pushButtonChangePassword"));
    pushButtonChangePassword->setMinimumHeight(41);
}

void LoginDialog::layOut()
{
    auto *layout = new QVBoxLayout(form);
    // Closer rows leave a message of two lines its room.
    if (!smallPanel && panelSize.height() < FormSize.height() + 30)
        layout->setSpacing(LowPanelSpacing);
    layout->addWidget(labelUserName);
    if (smallPanel) {
        enterUserIdButton = new QPushButton(word(SECURITY_ENTER_USER_ID), form);
        enterUserIdButton->setMinimumHeight(41);
        connect(enterUserIdButton, &QPushButton::clicked, this, &LoginDialog::enterUserID);
        navigationButtons << enterUserIdButton;
        layout->addWidget(enterUserIdButton);
    } else {
        inputModeButton = new QPushButton(QIcon(KeyboardIcon), QString(), form);
        inputModeButton->setMaximumWidth(50);
        inputModeButton->setMinimumHeight(40);
        connect(inputModeButton, &QPushButton::clicked, this, &LoginDialog::changeInputMode);
        auto *row = new QHBoxLayout;
        row->addWidget(comboBoxUserName);
        row->addWidget(inputModeButton);
        layout->addLayout(row);
    }
    layout->addSpacing(6);
    layout->addWidget(labelPassword);
    if (smallPanel) {
        enterPasswordButton = new QPushButton(word(SECURITY_ENTER_PASSWORD), form);
        enterPasswordButton->setMinimumHeight(41);
        connect(enterPasswordButton, &QPushButton::clicked, this, &LoginDialog::enterPassword);
        navigationButtons << enterPasswordButton << buttonBoxOKCancel->button(QDialogButtonBox::Ok)
                          << buttonBoxOKCancel->button(QDialogButtonBox::Cancel);
        layout->addWidget(enterPasswordButton);
        // The arrow keys reach the dialog whichever of its buttons has the focus.
        enterUserIdButton->installEventFilter(this);
        enterPasswordButton->installEventFilter(this);
        installEventFilter(this);
    } else {
        layout->addWidget(lineEditPassword);
    }
    auto *changeRow = new QHBoxLayout;
    changeRow->addWidget(pushButtonChangePassword);
    changeRow->addStretch();
    layout->addLayout(changeRow);
    pushButtonChangePassword->setVisible(!smallPanel);
    layout->addStretch();
    layout->addWidget(labelMessage);
    layout->addWidget(buttonBoxOKCancel);
    layout->addStretch();
}

void LoginDialog::fillUserList()
{
    if (comboBoxUserName)
        comboBoxUserName->clear();
    userIdList = SecurityService::instance(project)->getLoginUserNames();
    if (comboBoxUserName)
        comboBoxUserName->addItems(userIdList);
}

void LoginDialog::accept()
{
    QString userid = enteredUserId;
    QString password = enteredPassword;
    if (comboBoxUserName && lineEditPassword) {
        userid = comboBoxUserName->currentText();
        password = lineEditPassword->property("password").toString();
    }
    SecurityService *service = SecurityService::instance(project);
    switch (service->checkPassword(userid, password)) {
    case SecurityService::PasswordMatches:
        labelMessage->clear();
        emit accepted(userid);
        m_loginResult = 1;
        return;
    case SecurityService::TooManyAttempts:
        DialogMessage::show(labelMessage, service->loginWaitText(), panelSize.height());
        break;
    case SecurityService::NoSuchUser:
    case SecurityService::WrongPassword:
        // Also in the dialog: a host may log message boxes instead of showing them.
        DialogMessage::show(labelMessage, word(SECURITY_MESSAGE_2), panelSize.height());
        MessageBoxHook::information(nullptr, QString(), word(SECURITY_MESSAGE_2));
        break;
    }
    m_loginResult = 0;
}

void LoginDialog::reject()
{
    m_loginResult = 2;
}

void LoginDialog::closeEvent(QCloseEvent *event)
{
    emit closeWidget(this);
    m_loginResult = 2;
    event->accept();
}

void LoginDialog::userInput()
{
    if (inactivityTimer)
        inactivityTimer->start();
}

QString LoginDialog::mask(const QString &password)
{
    return QString(qMin(2 * password.length(), MaskLimit), QLatin1Char('*'));
}

// The keyboard puts the whole entry into the field at once: the field keeps
// only a mask of it, the password itself stays in a property.
void LoginDialog::setPassword(QString text)
{
    lineEditPassword->setProperty("password", text);
    const QSignalBlocker blocker(lineEditPassword);
    lineEditPassword->setText(mask(text));
}

void LoginDialog::changeInputMode()
{
    const bool typed = !comboBoxUserName->isEditable();
    comboBoxUserName->setEditable(typed);
    inputModeButton->setIcon(QIcon(typed ? DropDownIcon : KeyboardIcon));
}

void LoginDialog::enterUserID()
{
    auto *selection = new selectUserIDDialog(nullptr);
    selection->setUserIDList(userIdList);
    connect(selection, &selectUserIDDialog::setUserID, this, &LoginDialog::enterUserIDSlot);
    SecurityService::instance(project)->addZQDiaolg(selection);
}

void LoginDialog::enterUserIDSlot(QString userID)
{
    enteredUserId = userID;
    enterUserIdButton->setText(userID.isEmpty() ? word(SECURITY_ENTER_USER_ID) : word(SECURITY_USERID_COLON) + userID);
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void LoginDialog::enterPassword()
{
    ApplicationInputContext *context = ApplicationInputContext::application();
    if (!context)
        return;
    // Taken once, in the call: no later request's text can become the password.
    connect(context, SIGNAL(sendCharacterSignal(QVariantMap*)), this, SLOT(setPassword(QVariantMap*)),
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    KInputPanelEvent request(KInputPanelEvent::TextRequest);
    request.setInputInfo({{QStringLiteral("TextMode"), QStringLiteral("Password")}}, nullptr);
    context->setFocusWidget(nullptr);
    context->filterEvent(&request);
}

void LoginDialog::setPassword(QVariantMap *varMap)
{
    if (ApplicationInputContext *context = ApplicationInputContext::application())
        disconnect(context, SIGNAL(sendCharacterSignal(QVariantMap*)), this, SLOT(setPassword(QVariantMap*)));
    const QString text = varMap ? varMap->value(QStringLiteral("inpuText")).toString() : QString();
    enterPasswordButton->setText(word(SECURITY_PASSWORD_COLON) + mask(text));
    enteredPassword = text;
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void LoginDialog::changePassowrd()
{
    const QString userid = comboBoxUserName ? comboBoxUserName->itemText(comboBoxUserName->currentIndex()) : QString();
    if (userid.isEmpty()) {
        DialogMessage::show(labelMessage, word(SECURITY_MESSAGE_1), panelSize.height());
        return;
    }
    changePasswordDialog = new ChangePasswordDialog(userid, panelSize);
    emit changePasswordSignal(changePasswordDialog);
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeySound);
    if (smallPanel && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            return true;
        if (key->key() != 0 && navigate(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool LoginDialog::navigate(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Escape:
        break;
    default:
        return false;
    }
    const int count = navigationButtons.size();
    if (!cursor) {
        cursor = new LoginDialogCursor(this);
        cursorIndex = 0;
        placeCursor();
        return true;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        cursorIndex = (cursorIndex + count - 1) % count;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        cursorIndex = (cursorIndex + 1) % count;
        break;
    case Qt::Key_Return:
        navigationButtons.at(cursorIndex)->click();
        return true;
    case Qt::Key_Escape:
        delete cursor;
        cursor = nullptr;
        cursorIndex = -1;
        return true;
    }
    placeCursor();
    return true;
}

void LoginDialog::placeCursor()
{
    QPushButton *button = navigationButtons.at(cursorIndex);
    cursor->resize(button->width(), CursorHeight);
    cursor->move(button->mapTo(this, QPoint(0, button->height())));
    cursor->show();
    cursor->raise();
}
