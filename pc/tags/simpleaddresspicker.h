#ifndef SIMPLEADDRESSPICKER_H
#define SIMPLEADDRESSPICKER_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace label {
class LabelInterface;
}

// The compact address editor of one link: a line edit holding an address
// text ("12-D100", "D100") and a "..." button that opens the address
// picker dialog on it, offering the link's stations from the project
// database. A confirmed dialog replaces the text and emits editFinished().
//
// The dictionary belongs to the caller and must outlive the picker.
class SimpleAddressPicker : public QWidget
{
    Q_OBJECT

public:
    SimpleAddressPicker(label::LabelInterface *label, int linkId, int dataTypeIndex, int bitTypeIndex,
                        const QStringList &dataTypeList, QWidget *parent = nullptr);

    void setAddress(const QString &text);
    QString fullAddressString() const;
    QString address() const;
    QString stationId() const;
    int dataTypeIndex() const { return m_dataTypeIndex; }

    static QString getAddressRemoveStation(const QString &text);
    // The link's station numbers in the tag database's NODE table, ascending.
    static QList<int> getAvailableStationNumber(int linkId);

    void connectChildSignals();
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void editFinished();

public slots:
    void setDataTypeIndex(int index);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private slots:
    void openAddressPicker();

private:
    void setupUi();

    label::LabelInterface *m_label;
    int m_dataTypeIndex;
    int m_bitTypeIndex;
    QStringList m_dataTypeList;
    QLineEdit *m_addressEdit = nullptr;
    QPushButton *m_detailButton = nullptr;
    int m_linkId;
};

#endif // SIMPLEADDRESSPICKER_H
