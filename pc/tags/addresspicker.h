#ifndef ADDRESSPICKER_H
#define ADDRESSPICKER_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QDialogButtonBox;
class QSortFilterProxyModel;

namespace label {
class LabelInterface;
}

struct AddressPickerForm;

// Composes one device address of a PLC model from its address dictionary:
// data type, station, device (the prefix symbol of an address area) and the
// number part, here called the range, plus a length for text data. While
// the user edits, the dictionary's matching address formats are listed.
//
// The dictionary belongs to the caller and must outlive the picker.
class AddressPicker : public QWidget
{
    Q_OBJECT

public:
    // The data type index whose commands carry a length.
    static constexpr int TextDataType = 8;

    AddressPicker(label::LabelInterface *label, QWidget *parent = nullptr);
    AddressPicker(label::LabelInterface *label, int dataType, const QString &stationId, int deviceIndex,
                  const QString &range, const QStringList &dataTypeList, int bitTypeIndex,
                  const QList<int> &availableStationNumbers, int length, QWidget *parent = nullptr);
    ~AddressPicker() override;

    void resetAddressPicker(label::LabelInterface *label, int dataType, const QString &stationId, int deviceIndex,
                            const QString &range, const QStringList &dataTypeList, int bitTypeIndex,
                            const QList<int> &availableStationNumbers, int length);

    // The device prefix symbols the device list offers for a data type, in
    // the dictionary's order.
    static QStringList deviceSymbols(label::LabelInterface *label, int dataType, int bitTypeIndex);

    QString address() const;
    // "2-D100" with station 2 chosen, "D100" without a station.
    QString addressWithStationId() const;
    QString stationId() const;
    int length() const;
    bool isAddressValid() const;
    bool isAddressValid(const QString &address) const;

    void setChildrenBlockSignals(bool block);
    void refreshLengthUI();
    void updateRangeLabel();
    void connectChildSignals();

    // Rows of the caller's tag table, kept for the caller.
    void setTagTableCurrentRow(const QList<int> &rows);
    QList<int> tagTableCurrentRows() const;

public slots:
    void setDataType(int type);
    void setLength(int length);
    void updateTypesCombo();
    void setLabel(label::LabelInterface *label);
    void setStationId(QString stationId);
    void setDeviceIndex(int deviceIndex);
    void setRange(QString range);
    void setDataTypeList(QStringList dataTypeList);
    void setBitTypeIndex(int bitTypeIndex);
    void setAvailableStationNumbers(QList<int> availableStationNumbers);

signals:
    void dataTypeChanged(int newDataTypeIndex);
    void dataTypeChangedToTagTable(int dataType);
    void addressChanged(QString address);
    void lengthChanged(QString length);

private slots:
    void deviceComboBoxSelectChanged(int index);
    void rangeEditChanged();
    void validationAddress();

private:
    void fillDeviceCombo(const QStringList &symbols);

    std::unique_ptr<AddressPickerForm> m_form;
    label::LabelInterface *m_label = nullptr;
    int m_dataType = 0;
    int m_bitTypeIndex = 0;
    int m_length = 0;
    bool m_initializing = false;
    QList<int> m_tagTableRows;
    QSortFilterProxyModel *m_sortProxy = nullptr;
};

// One address picker above OK and Cancel. After exec() the caller reads the
// picker's address and the data type last chosen in it.
class AddressPickerDialog : public QDialog
{
    Q_OBJECT

public:
    AddressPickerDialog(label::LabelInterface *label, int dataType, const QString &stationId, int deviceIndex,
                        const QString &range, const QStringList &dataTypeList, int bitTypeIndex,
                        const QList<int> &availableStationNumbers, QWidget *parent = nullptr);

    AddressPicker *picker() const { return m_picker; }
    int dataType() const { return m_dataType; }

private slots:
    void dataTypeChanged(int dataType);

private:
    AddressPicker *m_picker;
    QDialogButtonBox *m_buttonBox;
    int m_dataType;
};

#endif // ADDRESSPICKER_H
