#ifndef COMPOUNDWIDGET_H
#define COMPOUNDWIDGET_H

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// A row of input widgets side by side: a label and one editor chosen by a
// type, or the widgets that the "_"-separated parts of a description name.
class CompoundWidget : public QWidget
{
    Q_OBJECT

public:
    enum CompoundType { LineEditType = 0, ComboBoxType = 1, SpinBoxType = 2, DescribedType = 3 };
    Q_ENUM(CompoundType)

    explicit CompoundWidget(CompoundType type, QWidget *parent = nullptr);
    // Each part names its widget by a word it contains, ignoring case:
    // label, check, combo, line, spin, radio or tool, tested in this order.
    explicit CompoundWidget(const QString &description, QWidget *parent = nullptr);

    CompoundType widgetType() const { return m_type; }
    QList<QWidget *> getChildren() const { return m_children; }

    // The typed widget's children; null for a described widget.
    QLabel *childLabel() const;
    QLineEdit *childLineEdit() const;
    QComboBox *childComboBox() const;
    QSpinBox *childSpinBox() const;

private:
    void createWidget(CompoundType type);
    void createWidget(const QString &description);
    void layOut();
    template <typename Child>
    Child *secondChildOf(CompoundType type) const;

    CompoundType m_type;
    QList<QWidget *> m_children;
};

#endif // COMPOUNDWIDGET_H
