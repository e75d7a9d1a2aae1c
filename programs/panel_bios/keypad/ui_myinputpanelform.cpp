#include "ui_myinputpanelform.h"

#include <QIcon>
#include <QVariant>

namespace {

QPushButton *makeKey(QWidget *form, const char *name, QChar value)
{
    auto *key = new QPushButton(form);
    key->setObjectName(QLatin1String(name));
    key->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    key->setMinimumSize(50, 50);
    // A tap leaves the focus in the edited field.
    key->setFocusPolicy(Qt::NoFocus);
    key->setProperty("buttonValue", value);
    return key;
}

} // namespace

void Ui_MyInputPanelForm::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("MyInputPanelForm"));
    form->resize(182, 296);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    panelButton_1 = makeKey(form, "panelButton_1", QLatin1Char('1'));
    panelButton_2 = makeKey(form, "panelButton_2", QLatin1Char('2'));
    panelButton_3 = makeKey(form, "panelButton_3", QLatin1Char('3'));
    panelButton_4 = makeKey(form, "panelButton_4", QLatin1Char('4'));
    panelButton_5 = makeKey(form, "panelButton_5", QLatin1Char('5'));
    panelButton_6 = makeKey(form, "panelButton_6", QLatin1Char('6'));
    panelButton_7 = makeKey(form, "panelButton_7", QLatin1Char('7'));
    panelButton_8 = makeKey(form, "panelButton_8", QLatin1Char('8'));
    panelButton_9 = makeKey(form, "panelButton_9", QLatin1Char('9'));
    panelButton_dot = makeKey(form, "panelButton_dot", QLatin1Char('.'));
    QFont dotFont = panelButton_dot->font();
    dotFont.setPointSize(23);
    dotFont.setBold(true);
    panelButton_dot->setFont(dotFont);
    panelButton_0 = makeKey(form, "panelButton_0", QLatin1Char('0'));
    panelButton_hash = makeKey(form, "panelButton_hash", QLatin1Char('#'));
    panelButton_hash->setIcon(QIcon(QStringLiteral(":/images/backspace.png")));
    panelButton_hash->setIconSize(QSize(34, 22));
    const QList<QPushButton *> all = keys();
    for (int index = 0; index < all.size(); ++index)
        gridLayout->addWidget(all.at(index), index / 3, index % 3);
    verticalLayout->addLayout(gridLayout);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    closeButton = new QPushButton(form);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setMinimumHeight(50);
    QFont closeFont = closeButton->font();
    closeFont.setPointSize(8);
    closeButton->setFont(closeFont);
    closeButton->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(closeButton);
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(form);
    QObject::connect(closeButton, &QPushButton::clicked, form, &QWidget::hide);
}

void Ui_MyInputPanelForm::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("MyInputPanelForm", "Input Panel"));
    const QList<QPushButton *> faces = {panelButton_1, panelButton_2, panelButton_3, panelButton_4,
                                        panelButton_5, panelButton_6, panelButton_7, panelButton_8,
                                        panelButton_9, panelButton_dot, panelButton_0};
    for (QPushButton *key : faces) {
        const QByteArray face = QString(key->property("buttonValue").toChar()).toLatin1();
        key->setText(QCoreApplication::translate("MyInputPanelForm", face.constData()));
    }
    closeButton->setText(QCoreApplication::translate("MyInputPanelForm", "Close"));
}

QList<QPushButton *> Ui_MyInputPanelForm::keys() const
{
    return {panelButton_1, panelButton_2, panelButton_3, panelButton_4,   panelButton_5, panelButton_6,
            panelButton_7, panelButton_8, panelButton_9, panelButton_dot, panelButton_0, panelButton_hash};
}
