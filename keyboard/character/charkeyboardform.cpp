/*
 * Turns a CharFormSpec into live Qt widgets. setupUi creates the top row, then one page of keys
 * for each page spec, and records pages and keys in table order; retranslateUi, which setupUi
 * calls near its end, depends on that order to match texts to keys. The widgets belong to the form
 * widget and this object only points at them, so its pointers are good no longer than that widget
 * lives.
 */
#include "charkeyboardform.h"

#include "kkeyboardbutton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A new QSizePolicy starts without the height-for-width flag, so the widget's present one is
// carried over.
QSizePolicy policyKeepingHeightForWidth(QSizePolicy::Policy policy, const QWidget *widget)
{
    QSizePolicy result(policy, policy);
    result.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    return result;
}

} // namespace

// Only a reference is kept: the spec must outlive the form.
CharKeyboardForm::CharKeyboardForm(const CharFormSpec &spec)
    : m_spec(spec)
{
}

CharKeyboardForm::~CharKeyboardForm() = default;

void CharKeyboardForm::setupUi(QWidget *form)
{
    // A name the caller has already set stays.
    if (form->objectName().isEmpty())
        form->setObjectName(QLatin1String(m_spec.name));
    form->resize(m_spec.size);
    form->setSizePolicy(policyKeepingHeightForWidth(
        m_spec.fixedPolicy ? QSizePolicy::Fixed : QSizePolicy::Minimum, form));
    form->setMinimumSize(0, 0);
    form->setMaximumSize(m_spec.maximumSize);
    QFont font;
    font.setFamily(QLatin1String(m_spec.fontFamily));
    font.setPointSize(m_spec.pointSize);
    form->setFont(font);
    if (!m_spec.styleSheetOnStack)
        form->setStyleSheet(QString());

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(m_spec.layoutSpacing);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    topRow = new QHBoxLayout();
    topRow->setSpacing(0);
    topRow->setObjectName(QLatin1String(m_spec.topRowName));
    label_stringLength = new QLabel(form);
    label_stringLength->setObjectName(QStringLiteral("label_stringLength"));
    if (m_spec.labelMinimumHeight > 0)
        label_stringLength->setMinimumSize(0, m_spec.labelMinimumHeight);
    KeyTable::setOwnPointSize(label_stringLength, m_spec.partPointSize);
    topRow->addWidget(label_stringLength);

    lineEdit_keyBoard = new QLineEdit(form);
    lineEdit_keyBoard->setObjectName(QStringLiteral("lineEdit_keyBoard"));
    lineEdit_keyBoard->setMinimumSize(m_spec.entryMinimumSize);
    lineEdit_keyBoard->setMaximumSize(m_spec.entryMaximumSize);
    KeyTable::setOwnPointSize(lineEdit_keyBoard, m_spec.partPointSize);
    lineEdit_keyBoard->setFocusPolicy(Qt::NoFocus);
    lineEdit_keyBoard->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topRow->addWidget(lineEdit_keyBoard, m_spec.entryStretch);
    verticalLayout->addLayout(topRow);

    stacked_widget = new QStackedWidget(form);
    stacked_widget->setObjectName(QStringLiteral("stacked_widget"));
    if (m_spec.styleSheetOnStack)
        stacked_widget->setStyleSheet(QString());
    for (const CharPageSpec &pageSpec : m_spec.pages) {
        auto *page = new QWidget();
        page->setObjectName(QLatin1String(pageSpec.objectName));
        if (pageSpec.minimumPolicy)
            page->setSizePolicy(policyKeepingHeightForWidth(QSizePolicy::Minimum, page));
        // Appended, so that key indexes run on from page to page.
        keys += KeyTable::createKeys(page, pageSpec.keys, m_spec.partPointSize);
        stacked_widget->addWidget(page);
        pages.append(page);
    }
    verticalLayout->addWidget(stacked_widget);
    // Item 1 is the stack; item 0 is the top row.
    if (m_spec.stackStretch > 0)
        verticalLayout->setStretch(1, m_spec.stackStretch);

    // Needs the label, the entry line and all the keys in place.
    retranslateUi(form);
    stacked_widget->setCurrentIndex(0);
}

void CharKeyboardForm::retranslateUi(QWidget *form)
{
    form->setWindowTitle(KeyTable::translate(m_spec.name, "Input Panel"));
    label_stringLength->setText(KeyTable::translate(m_spec.name, "TextLabel"));
    if (m_spec.entryInputMask)
        lineEdit_keyBoard->setInputMask(QString());
    // Index in keys of the current page's first key. Form Char has pages of 32, 32 and 22 keys, so
    // its slices start at 0, 32 and 64.
    int first = 0;
    for (const CharPageSpec &page : m_spec.pages) {
        KeyTable::retranslateKeys(keys.mid(first, page.keys.size()), page.keys, m_spec.name);
        first += page.keys.size();
    }
}

KKeyboardButton *CharKeyboardForm::key(const QString &objectName) const
{
    // The first match wins; before setupUi the list is empty and the result null.
    for (KKeyboardButton *key : keys) {
        if (key->objectName() == objectName)
            return key;
    }
    return nullptr;
}
