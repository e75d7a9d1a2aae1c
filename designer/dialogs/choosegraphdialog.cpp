#include "choosegraphdialog.h"

#include "editordialogresources.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The rows of the list; "Raised" has no border kind of its own.
struct Entry
{
    const char *name;
    int kind;
};
const Entry kEntries[] = {
    {"NoBorder", BorderType::NoBorder},     {"RaiseBase", BorderType::RaisedBase},
    {"Raised", -1},                         {"Outline_1", BorderType::Outlined_1},
    {"Outline_2", BorderType::Outlined_2},  {"Invisible", BorderType::Invisible},
    {"Round", BorderType::Round},
};

QPushButton *fixedButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

ChooseGraphDialog::ChooseGraphDialog(QWidget *parent)
    : QDialog(parent)
    , m_library(new QComboBox)
    , m_state(new QSpinBox)
    , m_pages(new QStackedWidget)
    , m_borderTypes(new QListWidget)
    , m_ok(fixedButton(tr("OK")))
    , m_cancel(fixedButton(tr("Cancel")))
{
    // The texts are UTF-8 literals; no codec of the process is changed.
    ensureEditorDialogResources();
    setFixedSize(550, 400);
    setWindowTitle(tr("BorderType Dialog"));

    auto *libraryLabel = new QLabel(tr("Graph Library:"));
    libraryLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_library->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_library->addItems({QStringLiteral("Basic"), QStringLiteral("Btn001 .SFL")});

    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(new QLabel(tr("State:")));
    m_state->setRange(0, 99);
    stateRow->addWidget(m_state);
    stateRow->addStretch();

    m_borderTypes->setViewMode(QListView::IconMode);
    m_borderTypes->setIconSize(QSize(120, 80));
    m_borderTypes->setDragEnabled(false);
    m_borderTypes->setMovement(QListView::Static);
    for (const Entry &entry : kEntries) {
        const QString name = QLatin1String(entry.name);
        auto *item = new QListWidgetItem(
            imageConvert(QLatin1String(":/lib/images/bordertype_") + name + QLatin1String(".png"), name), QString());
        item->setData(Qt::UserRole, name);
        m_borderTypes->addItem(item);
    }
    m_pages->addWidget(m_borderTypes);
    m_pages->addWidget(new QListWidget);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(libraryLabel);
    layout->addWidget(m_library);
    layout->addLayout(stateRow);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(m_library, QOverload<int>::of(&QComboBox::activated), m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_accepted = true;
        close();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_accepted = false;
        close();
    });
}

QIcon ChooseGraphDialog::imageConvert(const QString &path, const QString &caption)
{
    const QPixmap picture = QIcon(path).pixmap(32, 32, QIcon::Normal, QIcon::Off);
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(49, 20, picture);
    painter.setPen(Qt::black);
    if (caption == QLatin1String("Raised"))
        painter.drawText(QRect(0, 60, 120, 20), Qt::AlignHCenter, QStringLiteral("  Raised"));
    else
        painter.drawText(QRect(5, 60, 120, 20), Qt::AlignHCenter, caption);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

int ChooseGraphDialog::chosenRow() const
{
    return m_borderTypes->currentRow();
}

bool ChooseGraphDialog::chosenBorderType(BorderType::BorderInfo &kind) const
{
    const int row = chosenRow();
    if (row < 0 || row >= int(std::size(kEntries)) || kEntries[row].kind < 0)
        return false;
    kind = BorderType::BorderInfo(kEntries[row].kind);
    return true;
}

int ChooseGraphDialog::chosenState() const
{
    return m_state->value();
}
