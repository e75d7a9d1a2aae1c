#include "addresspicker.h"

#include "formchild.h"
#include "labelinterface.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// The picker's child widgets, laid out as its form describes them.
struct AddressPickerForm
{
    QComboBox *datatypeCombobox;
    QComboBox *stationNumbersCombo;
    QLabel *lab_length;
    QLineEdit *editLength;
    QComboBox *TypesComboBox;
    QLineEdit *RangeEditor;
    QListWidget *formattingList;

    void setupUi(QWidget *picker)
    {
        picker->setObjectName(QStringLiteral("AddressPicker"));
        picker->resize(315, 193);
        picker->setMinimumSize(280, 140);
        picker->setWindowTitle(AddressPicker::tr("Form"));
        auto *verticalLayout = formChild<QVBoxLayout>(picker, "verticalLayout");

        auto *groupBox = formChild<QGroupBox>(picker, "groupBox");
        auto *horizontalLayout_2 = formChild<QHBoxLayout>(groupBox, "horizontalLayout_2");
        horizontalLayout_2->addWidget(formChild<QLabel>(groupBox, "label_3", AddressPicker::tr("Data Type")));
        datatypeCombobox = formChild<QComboBox>(groupBox, "datatypeCombobox");
        horizontalLayout_2->addWidget(datatypeCombobox);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout_2->addWidget(formChild<QLabel>(groupBox, "label_2", AddressPicker::tr("Station Number")));
        stationNumbersCombo = formChild<QComboBox>(groupBox, "stationNumbersCombo");
        stationNumbersCombo->setMaxVisibleItems(std::numeric_limits<int>::max());
        horizontalLayout_2->addWidget(stationNumbersCombo);
        lab_length = formChild<QLabel>(groupBox, "lab_length", AddressPicker::tr("Length"));
        horizontalLayout_2->addWidget(lab_length);
        editLength = formChild<QLineEdit>(groupBox, "editLength");
        horizontalLayout_2->addWidget(editLength);
        verticalLayout->addWidget(groupBox);

        auto *horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        TypesComboBox = formChild<QComboBox>(picker, "TypesComboBox");
        TypesComboBox->setMinimumSize(30, 0);
        horizontalLayout->addWidget(TypesComboBox);
        RangeEditor = formChild<QLineEdit>(picker, "RangeEditor");
        horizontalLayout->addWidget(RangeEditor);
        verticalLayout->addLayout(horizontalLayout);

        auto *ragneFrame = formChild<QFrame>(picker, "ragneFrame");
        ragneFrame->setFrameShape(QFrame::StyledPanel);
        ragneFrame->setFrameShadow(QFrame::Raised);
        auto *verticalLayout_2 = formChild<QVBoxLayout>(ragneFrame, "verticalLayout_2");
        verticalLayout_2->addWidget(formChild<QLabel>(ragneFrame, "label", AddressPicker::tr("Matched Format:")));
        formattingList = formChild<QListWidget>(ragneFrame, "formattingList");
        verticalLayout_2->addWidget(formattingList, 1);
        verticalLayout->addWidget(ragneFrame);
    }
};

AddressPicker::AddressPicker(label::LabelInterface *label, QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<AddressPickerForm>()), m_label(label)
{
    m_form->setupUi(this);
    m_form->TypesComboBox->setMinimumWidth(80);
    connectChildSignals();
    setDataType(0);
}

AddressPicker::AddressPicker(label::LabelInterface *label, int dataType, const QString &stationId, int deviceIndex,
                             const QString &range, const QStringList &dataTypeList, int bitTypeIndex,
                             const QList<int> &availableStationNumbers, int length, QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<AddressPickerForm>())
{
    m_form->setupUi(this);
    m_form->TypesComboBox->setMinimumWidth(80);
    m_initializing = true;
    m_label = label;
    m_bitTypeIndex = bitTypeIndex;
    connectChildSignals();
    setDataTypeList(dataTypeList);
    setDataType(dataType);
    setDeviceIndex(deviceIndex);
    setRange(range);
    setLength(length);
    setAvailableStationNumbers(availableStationNumbers);
    if (!stationId.isEmpty())
        setStationId(stationId);
    m_form->RangeEditor->selectAll();
    m_form->editLength->setValidator(new QIntValidator(1, 255, m_form->editLength));
    m_initializing = false;
    updateRangeLabel();
    refreshLengthUI();
}

AddressPicker::~AddressPicker() = default;

void AddressPicker::resetAddressPicker(label::LabelInterface *label, int dataType, const QString &stationId,
                                       int deviceIndex, const QString &range, const QStringList &dataTypeList,
                                       int bitTypeIndex, const QList<int> &availableStationNumbers, int length)
{
    m_initializing = true;
    blockSignals(true);
    m_label = label;
    m_bitTypeIndex = bitTypeIndex;
    setDataTypeList(dataTypeList);
    setDataType(dataType);
    setAvailableStationNumbers(availableStationNumbers);
    if (!stationId.isEmpty())
        setStationId(stationId);
    setDeviceIndex(deviceIndex);
    setRange(range);
    setLength(length);
    blockSignals(false);
    // Keeps the chosen device and announces the address.
    updateTypesCombo();
    m_initializing = false;
    updateRangeLabel();
}

QStringList AddressPicker::deviceSymbols(label::LabelInterface *label, int dataType, int bitTypeIndex)
{
    if (!label)
        return {};
    return dataType == bitTypeIndex ? label->bitPrefixSymbols() : label->registerPrefixSymbols();
}

QString AddressPicker::address() const
{
    return m_form->TypesComboBox->currentText() + m_form->RangeEditor->text();
}

QString AddressPicker::addressWithStationId() const
{
    const QString station = stationId();
    return station.isEmpty() ? address() : station + QLatin1Char('-') + address();
}

QString AddressPicker::stationId() const
{
    return m_form->stationNumbersCombo->currentText();
}

int AddressPicker::length() const
{
    return m_form->editLength->text().toInt();
}

bool AddressPicker::isAddressValid() const
{
    return isAddressValid(address());
}

bool AddressPicker::isAddressValid(const QString &address) const
{
    return m_label && m_label->addressValidation(address, -1) != -1;
}

void AddressPicker::setChildrenBlockSignals(bool block)
{
    blockSignals(block);
    m_form->datatypeCombobox->blockSignals(block);
    m_form->RangeEditor->blockSignals(block);
    m_form->TypesComboBox->blockSignals(block);
    m_form->stationNumbersCombo->blockSignals(block);
}

void AddressPicker::refreshLengthUI()
{
    const bool text = m_dataType == TextDataType;
    m_form->lab_length->setVisible(text);
    m_form->editLength->setVisible(text);
}

void AddressPicker::updateRangeLabel()
{
    if (m_initializing)
        return;
    QListWidget *list = m_form->formattingList;
    list->clear();
    QList<int> matched;
    if (m_label) {
        matched = m_form->RangeEditor->text().isEmpty()
                      ? m_label->getAllMatchedSymbol(m_form->TypesComboBox->currentText(), m_dataType)
                      : m_label->getAllMatchedIndex(address(), m_dataType);
    }
    if (matched.isEmpty()) {
        list->addItem(tr("No matched type!"));
        return;
    }
    for (int index : qAsConst(matched)) {
        const QString format = m_label->getFormatString(index);
        if (!format.isEmpty())
            list->addItem(format);
    }
}

void AddressPicker::connectChildSignals()
{
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_form->datatypeCombobox, indexChanged, this, &AddressPicker::setDataType);
    connect(m_form->TypesComboBox, indexChanged, this, &AddressPicker::deviceComboBoxSelectChanged);
    connect(m_form->datatypeCombobox, indexChanged, this, &AddressPicker::dataTypeChangedToTagTable);
    connect(m_form->RangeEditor, &QLineEdit::textChanged, this, &AddressPicker::rangeEditChanged);
    connect(m_form->TypesComboBox, indexChanged, this, &AddressPicker::rangeEditChanged);
    connect(m_form->stationNumbersCombo, indexChanged, this, &AddressPicker::rangeEditChanged);
    connect(m_form->editLength, &QLineEdit::textChanged, this, &AddressPicker::lengthChanged);
}

void AddressPicker::setTagTableCurrentRow(const QList<int> &rows)
{
    m_tagTableRows = rows;
}

QList<int> AddressPicker::tagTableCurrentRows() const
{
    return m_tagTableRows;
}

void AddressPicker::setDataType(int type)
{
    m_dataType = type;
    m_form->datatypeCombobox->setCurrentIndex(type);
    updateTypesCombo();
    refreshLengthUI();
    emit dataTypeChanged(type);
}

void AddressPicker::setLength(int length)
{
    if (length <= 0)
        return;
    m_length = length;
    m_form->editLength->setText(QString::number(length));
}

void AddressPicker::updateTypesCombo()
{
    QComboBox *combo = m_form->TypesComboBox;
    const QString remembered = combo->currentText();
    const bool wasBlocked = combo->blockSignals(true);
    fillDeviceCombo(deviceSymbols(m_label, m_dataType, m_bitTypeIndex));

    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < combo->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(row)));
    combo->setMinimumWidth(widest + metrics.horizontalAdvance(QStringLiteral("abcd")));

    const int found = combo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(found >= 1 ? found : 0);
    combo->blockSignals(wasBlocked);
    updateRangeLabel();
    if (!m_form->RangeEditor->text().isEmpty())
        emit addressChanged(addressWithStationId());
}

// The entries go into the combo's own item model, which the sort proxy
// keeps in ascending text order, so that device indices count in the
// order the user sees.
void AddressPicker::fillDeviceCombo(const QStringList &symbols)
{
    QComboBox *combo = m_form->TypesComboBox;
    if (!m_sortProxy) {
        combo->clear();
        combo->addItems(symbols);
        m_sortProxy = new QSortFilterProxyModel(combo);
        QAbstractItemModel *items = combo->model();
        m_sortProxy->setSourceModel(items);
        // setModel deletes a model the combo owns: the proxy owns it now.
        items->setParent(m_sortProxy);
        combo->setModel(m_sortProxy);
    } else {
        auto *items = qobject_cast<QStandardItemModel *>(m_sortProxy->sourceModel());
        items->removeRows(0, items->rowCount());
        for (const QString &symbol : symbols)
            items->appendRow(new QStandardItem(symbol));
    }
    m_sortProxy->sort(0, Qt::AscendingOrder);
}

void AddressPicker::setLabel(label::LabelInterface *label)
{
    m_label = label;
    updateTypesCombo();
}

void AddressPicker::setStationId(QString stationId)
{
    if (stationId.isEmpty())
        return;
    QComboBox *stations = m_form->stationNumbersCombo;
    stations->setCurrentIndex(stations->findText(stationId, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void AddressPicker::setDeviceIndex(int deviceIndex)
{
    QComboBox *devices = m_form->TypesComboBox;
    if (deviceIndex != -1) {
        // An index past the list selects nothing.
        devices->setCurrentIndex(deviceIndex >= 0 && deviceIndex < devices->count() ? deviceIndex : -1);
        return;
    }
    if (m_form->datatypeCombobox->currentText().isEmpty())
        devices->clear();
    else
        devices->setCurrentIndex(-1);
}

void AddressPicker::setRange(QString range)
{
    m_form->RangeEditor->setText(range);
    if (!isAddressValid())
        m_form->RangeEditor->clear();
}

void AddressPicker::setDataTypeList(QStringList dataTypeList)
{
    QComboBox *types = m_form->datatypeCombobox;
    const bool wasBlocked = types->blockSignals(true);
    types->clear();
    types->addItems(dataTypeList);
    types->blockSignals(wasBlocked);
}

void AddressPicker::setBitTypeIndex(int bitTypeIndex)
{
    m_bitTypeIndex = bitTypeIndex;
}

void AddressPicker::setAvailableStationNumbers(QList<int> availableStationNumbers)
{
    QComboBox *stations = m_form->stationNumbersCombo;
    const bool wasBlocked = stations->blockSignals(true);
    stations->clear();
    stations->addItem(QString());
    for (int station : qAsConst(availableStationNumbers))
        stations->addItem(QString::number(station));
    stations->setCurrentIndex(0);
    stations->blockSignals(wasBlocked);
}

void AddressPicker::deviceComboBoxSelectChanged(int)
{
    updateRangeLabel();
}

void AddressPicker::rangeEditChanged()
{
    if (m_form->RangeEditor->text().isEmpty())
        return;
    updateRangeLabel();
    emit addressChanged(addressWithStationId());
}

// The dictionary may learn a new address type from the address.
void AddressPicker::validationAddress()
{
    if (m_label)
        m_label->addressValidation(address(), -1);
}

AddressPickerDialog::AddressPickerDialog(label::LabelInterface *label, int dataType, const QString &stationId,
                                         int deviceIndex, const QString &range, const QStringList &dataTypeList,
                                         int bitTypeIndex, const QList<int> &availableStationNumbers,
                                         QWidget *parent)
    : QDialog(parent),
      m_picker(new AddressPicker(label, dataType, stationId, deviceIndex, range, dataTypeList, bitTypeIndex,
                                 availableStationNumbers, 1)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal)),
      m_dataType(dataType)
{
    connect(m_picker, &AddressPicker::dataTypeChanged, this, &AddressPickerDialog::dataTypeChanged);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picker);
    layout->addWidget(m_buttonBox);
}

void AddressPickerDialog::dataTypeChanged(int dataType)
{
    m_dataType = dataType;
}
