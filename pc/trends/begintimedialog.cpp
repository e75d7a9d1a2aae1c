/*
 * Builds a window without a parent that asks for a begin date and time in six spin boxes. Two
 * factory functions make its variants by filling a Form with texts, sizes and the first year, and
 * the constructor and its helpers read these values from m_form. Both buttons simply close the
 * window, and chosenTime() puts the current box values together.
 */
#include "begintimedialog.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

std::unique_ptr<BeginTimeDialog> BeginTimeDialog::xyTrendForm(const QSize &panel, const QFont &trendFont)
{
    const int scale = scaleFor(panel.width());
    std::unique_ptr<BeginTimeDialog> dialog(
        new BeginTimeDialog(Form{"HXYTrend", "Sec:", 2016, false, 41 * scale, 60 * scale}, trendFont));
    // Set before resize(), so that it limits the size: 60 percent of a 1920 by 1080 panel would be
    // 1152 by 648 and ends at 800 by 480.
    dialog->setMaximumSize(800, 480);
    dialog->resize(int(0.6 * panel.width()), int(0.6 * panel.height()));
    QFont own = dialog->font();
    own.setPixelSize(18 * scale);
    dialog->setFont(own);
    return dialog;
}

std::unique_ptr<BeginTimeDialog> BeginTimeDialog::groupTrendForm(const QFont &trendFont)
{
    return std::unique_ptr<BeginTimeDialog>(
        new BeginTimeDialog(Form{"HGroupTrend", "Second:", 2013, true, 41, 70}, trendFont));
}

BeginTimeDialog::BeginTimeDialog(const Form &form, const QFont &trendFont)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
    , m_form(form)
{
    setWindowTitle(text("Set Begin Time"));
    // The layout attaches itself to the dialog. It has to exist before newRow(), which adds to
    // layout(), and its type is what makes the cast below valid.
    new QVBoxLayout(this);
    QFrame *date = newRow();
    m_year = addBox(date, "Year:", 2010, 2100, form.initialYear);
    m_month = addBox(date, "Month:", 1, 12, 1);
    m_day = addBox(date, "Day:", 1, 31, 1);
    QFrame *time = newRow();
    m_hour = addBox(time, "Hour:", 0, 23, 1);
    m_minute = addBox(time, "Minute:", 0, 59, 0);
    m_second = addBox(time, form.secondLabel, 0, 59, 0);
    m_year->setMaximumWidth(QFontMetrics(trendFont).horizontalAdvance(QStringLiteral("000000")));
    m_year->setMinimumWidth(form.yearMinimumWidth);

    auto *buttons = new QHBoxLayout;
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    m_ok = addButton(buttons, "OK");
    m_cancel = addButton(buttons, "Cancel");
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

QString BeginTimeDialog::text(const char *source) const
{
    // The context comes from the form, so the same English label can be translated differently for
    // each variant. m_form must be set before the first call.
    return QCoreApplication::translate(m_form.context, source);
}

QFrame *BeginTimeDialog::newRow()
{
    auto *row = new QFrame(this);
    new QHBoxLayout(row);
    layout()->addWidget(row);
    return row;
}

QSpinBox *BeginTimeDialog::addBox(QFrame *row, const char *label, int minimum, int maximum, int value)
{
    row->layout()->addWidget(new QLabel(text(label), row));
    auto *box = new QSpinBox(row);
    box->setRange(minimum, maximum);
    box->setValue(value);
    if (!m_form.arrows)
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumHeight(m_form.boxHeight);
    row->layout()->addWidget(box);
    return box;
}

QPushButton *BeginTimeDialog::addButton(QLayout *row, const char *label)
{
    auto *button = new QPushButton(text(label), this);
    button->setMinimumSize(75, 41);
    row->addWidget(button);
    return button;
}

// Gives 1 or 2 only. Widths up to 999 give 1 and 1000 to 1499 give 2 by the division; from 1500 on
// the first test holds the result at 2, where dividing would give 3.
int BeginTimeDialog::scaleFor(int panelWidth)
{
    if (panelWidth > 1499)
        return 2;
    return panelWidth > 499 ? panelWidth / 500 : 1;
}

QDateTime BeginTimeDialog::chosenTime() const
{
    return QDateTime(QDate(m_year->value(), m_month->value(), m_day->value()),
                     QTime(m_hour->value(), m_minute->value(), m_second->value()), Qt::LocalTime);
}
