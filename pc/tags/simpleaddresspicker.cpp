#include "simpleaddresspicker.h"

#include "addresspicker.h"
#include "formchild.h"
#include "labelinterface.h"
#include "tagsystem.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace {

// An optional station of up to three digits and "-", then the address.
const QRegularExpression &stationAndAddress()
{
    static const QRegularExpression pattern(QStringLiteral("(\\d{0,3})-?([^-]*)"));
    return pattern;
}

QString capture(const QString &text, int group)
{
    return stationAndAddress().match(text).captured(group);
}

} // namespace

SimpleAddressPicker::SimpleAddressPicker(label::LabelInterface *label, int linkId, int dataTypeIndex,
                                         int bitTypeIndex, const QStringList &dataTypeList, QWidget *parent)
    : QWidget(parent),
      m_label(label),
      m_dataTypeIndex(dataTypeIndex),
      m_bitTypeIndex(bitTypeIndex),
      m_dataTypeList(dataTypeList),
      m_linkId(linkId)
{
    setupUi();
    setFocusProxy(m_addressEdit);
    m_addressEdit->installEventFilter(this);
    connectChildSignals();
}

void SimpleAddressPicker::setupUi()
{
    setObjectName(QStringLiteral("SimpleAddressPicker"));
    resize(161, 28);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(tr("Form"));
    auto *horizontalLayout = formChild<QHBoxLayout>(this, "horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_addressEdit = formChild<QLineEdit>(this, "addressEdit");
    horizontalLayout->addWidget(m_addressEdit);
    m_detailButton = formChild<QPushButton>(this, "detailPushButton", QStringLiteral("..."));
    m_detailButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_detailButton->setMinimumSize(22, 22);
    m_detailButton->setMaximumWidth(22);
    m_detailButton->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(m_detailButton);
    setTabOrder(m_addressEdit, m_detailButton);
}

void SimpleAddressPicker::connectChildSignals()
{
    connect(m_detailButton, &QPushButton::clicked, this, &SimpleAddressPicker::openAddressPicker,
            Qt::UniqueConnection);
}

void SimpleAddressPicker::setAddress(const QString &text)
{
    m_addressEdit->setText(text);
}

QString SimpleAddressPicker::fullAddressString() const
{
    return m_addressEdit->text();
}

QString SimpleAddressPicker::address() const
{
    return getAddressRemoveStation(m_addressEdit->text());
}

QString SimpleAddressPicker::stationId() const
{
    return capture(m_addressEdit->text(), 1);
}

QString SimpleAddressPicker::getAddressRemoveStation(const QString &text)
{
    return capture(text, 2);
}

QList<int> SimpleAddressPicker::getAvailableStationNumber(int linkId)
{
    QList<int> stations;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return stations;
    QSqlQuery query(tags->database());
    query.prepare(QStringLiteral("SELECT STATIONID FROM NODE WHERE LINKID=? ORDER BY STATIONID ASC;"));
    query.addBindValue(linkId);
    if (!query.exec())
        return stations;
    while (query.next())
        stations << query.value(0).toInt();
    return stations;
}

void SimpleAddressPicker::setDataTypeIndex(int index)
{
    m_dataTypeIndex = index;
}

void SimpleAddressPicker::openAddressPicker()
{
    const QString addressPart = address();
    QString prefix;
    QString range;
    int deviceIndex = 0;
    if (m_label && m_label->parseAddress(addressPart, prefix, range)) {
        // The device combo lists the symbols in ascending text order.
        QStringList devices = AddressPicker::deviceSymbols(m_label, m_dataTypeIndex, m_bitTypeIndex);
        std::sort(devices.begin(), devices.end());
        deviceIndex = std::max(0, devices.indexOf(prefix));
    } else {
        range = addressPart;
    }
    const QList<int> stations = getAvailableStationNumber(m_linkId);

    AddressPickerDialog dialog(m_label, m_dataTypeIndex, stationId(), deviceIndex, range, m_dataTypeList,
                               m_bitTypeIndex, stations);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_addressEdit->setText(dialog.picker()->addressWithStationId());
    m_dataTypeIndex = dialog.dataType();
    emit editFinished();
}

// The line edit never handles its own focus-out: the picker lets go of the
// focus instead.
bool SimpleAddressPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        clearFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Unlike the default, no repaint on losing the focus.
void SimpleAddressPicker::focusOutEvent(QFocusEvent *)
{
}
