/*
 * Edits three addresses as fixed-width digits with one shared cursor, m_selectPos. The constructor
 * reads the stored octets, builds the pages in the order of the Page enum and fits the dialog to
 * the panel. Key presses go to enterDigit() or moveToOctetStart(), which move the cursor and emit
 * selectChanged(); handleSelectedPos() then shows it as a one-character selection on the current
 * tab. The displays themselves hold the edited values until applySetting() reads them back with
 * numbers().
 */
#include "ethernetsettingdialog.h"

#include "commandrunner.h"
#include "kbuzzer.h"
#include "kethsetting.h"
#include "khost.h"
#include "messageboxhook.h"
#include "systemtagmanager.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The size asked for; the keypad's own minimum may make it taller.
const QSize PreferredSize(460, 286);

QFont arial(int points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

// Pads to the fixed width that the cursor arithmetic relies on: 7 becomes "007", so that each
// octet has exactly three digits to index.
QString threeDigits(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace

EthernetSettingDialog::EthernetSettingDialog(QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("EthernetSettingDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFont(arial(font().pointSize()));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_tabs);
    KEthSetting *stored = KEthSetting::getInstance();
    // The setting's getters count octets from 1, while the displays count from 0.
    const auto read = [](int (KEthSetting::*get)(int) const, KEthSetting *setting) {
        return QList<int>{(setting->*get)(1), (setting->*get)(2), (setting->*get)(3), (setting->*get)(4)};
    };
    buildPage(IpPage, QStringLiteral("ip"), tr("IP Address"), read(&KEthSetting::getIP, stored));
    buildPage(NetmaskPage, QStringLiteral("netmask"), tr("Netmask"), read(&KEthSetting::getNetmask, stored));
    buildPage(GatewayPage, QStringLiteral("gateway"), tr("Gateway"), read(&KEthSetting::getGateway, stored));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setFont(arial(12));
    layout->addWidget(buttons, 2);
    // Slots run in the order they were connected: accept() hides the dialog and sets the result
    // before applySetting() stores, shows its message and reboots.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &EthernetSettingDialog::applySetting);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::rejected, this, &EthernetSettingDialog::reject_makeSound);
    // Connected after the pages are built, because adding the first page already emits
    // currentChanged, which would beep.
    connect(m_tabs, &QTabWidget::currentChanged, this, &EthernetSettingDialog::tabIndexChanged);
    connect(this, &EthernetSettingDialog::selectChanged, this, &EthernetSettingDialog::handleSelectedPos);
    setWindowFlags(Qt::FramelessWindowHint);
    m_tabs->setCurrentIndex(IpPage);
    m_selectPos = 0;
    // Called directly: the first page is already current, so setCurrentIndex() emits nothing that
    // would place the cursor.
    handleSelectedPos();
    fitInto(KHost::panelRoom());
}

void EthernetSettingDialog::fitInto(const QSize &room)
{
    // The size hints below depend on the style and fonts, which are not final before polishing.
    ensurePolished();
    // First pass: each page asks for its full content, so the next line measures the dialog
    // without scrolling. It also undoes what an earlier call with a smaller room has set.
    setPageMinimum([](QScrollArea *page) { return page->widget()->minimumSizeHint(); });
    const int lacking = minimumSizeHint().height() - room.height();
    if (lacking > 0) {
        // Second pass: takes the missing height from the pages alone, so the button row keeps its
        // own. If the dialog needed 310 in a room of 272, each page minimum would shrink by 38.
        // The added width keeps the vertical scroll bar from taking space the keys need.
        setPageMinimum([lacking](QScrollArea *page) {
            const int scrollBar = page->verticalScrollBar()->sizeHint().width();
            return QSize(page->minimumWidth() + scrollBar, qMax(0, page->minimumHeight() - lacking));
        });
    }
    // The room has the last word: a minimum of 400 x 310 in 800 x 480 gives 460 x 310, but in 480
    // x 272 the height is cut to 272.
    resize(PreferredSize.expandedTo(minimumSizeHint()).boundedTo(room));
}

// The callback is given a page that still has its present minimum, which is why the second pass of
// fitInto() can subtract from what the first one set.
void EthernetSettingDialog::setPageMinimum(const std::function<QSize(QScrollArea *)> &minimum)
{
    for (QScrollArea *page : qAsConst(m_pages))
        page->setMinimumSize(minimum(page));
    // The tab widget keeps no layout of its own to pass the change up.
    m_tabs->updateGeometry();
    // Drops the cached size hints; otherwise the next minimumSizeHint() could still answer with
    // the old page sizes.
    layout()->invalidate();
}

// A page: four displays above a keypad of 1 to 9, tab, 0 and backspace.
void EthernetSettingDialog::buildPage(int page, const QString &prefix, const QString &title, const QList<int> &octets)
{
    // The page number must equal the number of pages built so far: m_displays and m_pages are
    // appended to here and indexed by page elsewhere.
    auto *widget = new QWidget;
    widget->setObjectName(prefix + QStringLiteral("_layout"));
    auto *column = new QVBoxLayout(widget);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(5, 5, 5, 5);
    QList<QLineEdit *> displays;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            auto *dot = new QLabel(QStringLiteral("."));
            dot->setMaximumWidth(10);
            dot->setFont(arial(21));
            dot->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
            row->addWidget(dot);
        }
        auto *display = new QLineEdit;
        display->setObjectName(QStringLiteral("%1_display_%2").arg(prefix).arg(octet + 1));
        display->setInputMask(QStringLiteral("000"));
        // value() gives 0 for an octet missing from the list, shown as "000".
        display->setText(threeDigits(octets.value(octet)));
        display->setMaxLength(3);
        display->setReadOnly(true);
        display->setAlignment(Qt::AlignCenter);
        display->setMaximumWidth(100);
        display->setFont(arial(21));
        row->addWidget(display);
        displays.append(display);
    }
    m_displays.append(displays);
    column->addLayout(row);
    auto *keys = new QGridLayout;
    const auto key = [&](const QString &name, const QString &text, int r, int c) {
        auto *button = new QPushButton(text);
        button->setObjectName(prefix + QLatin1Char('_') + name);
        button->setFont(arial(17));
        keys->addWidget(button, r, c);
        return button;
    };
    for (int digit = 0; digit <= 9; ++digit) {
        // Digits 1 to 9 fill three rows of three, so 5 lands in row 1, column 1; 0 goes in the
        // middle of the last row, between tab and backspace.
        const int r = digit == 0 ? 3 : (digit - 1) / 3;
        const int c = digit == 0 ? 1 : (digit - 1) % 3;
        QPushButton *button = key(QString::number(digit), QString::number(digit), r, c);
        connect(button, &QPushButton::clicked, this, [this, page, digit] {
            makeBeep();
            enterDigit(page, digit);
        });
    }
    connect(key(QStringLiteral("tab"), QStringLiteral("↹"), 3, 0), &QPushButton::clicked, this, [this, page] {
        makeBeep();
        // From position 4, octet 1, this goes to octet 2, position 6; from the last octet it wraps
        // to the first.
        moveToOctetStart(page, (m_selectPos / 3 + 1) % 4);
    });
    connect(key(QStringLiteral("backspace"), QStringLiteral("←"), 3, 2), &QPushButton::clicked, this, [this, page] {
        makeBeep();
        moveToOctetStart(page, m_selectPos / 3);
    });
    column->addLayout(keys);
    // Unframed and unfilled: where it needs no scrolling the page looks as
    // if it lay in the tab itself.
    auto *area = new QScrollArea;
    area->setObjectName(prefix + QStringLiteral("_page"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(widget);
    // Must follow setWidget(), which turns the widget's background filling on.
    widget->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    m_pages.append(area);
    m_tabs->addTab(area, title);
}

// The digit is judged together with the old digits around it: at the first digit of 192 a 2 would
// make 292, so it is refused and the cursor stays. After the twelfth digit the cursor wraps to 0.
// No deselect is needed here, since setText() clears the selection of the display.
void EthernetSettingDialog::enterDigit(int page, int digit)
{
    QLineEdit *shown = display(page, m_selectPos / 3);
    QString text = shown->text();
    text[m_selectPos % 3] = QChar('0' + digit);
    if (text.toInt() > 255)
        return;
    shown->setText(text);
    m_selectPos = (m_selectPos + 1) % 12;
    emit selectChanged();
}

void EthernetSettingDialog::moveToOctetStart(int page, int octet)
{
    m_selectPos = octet * 3;
    // Each line edit keeps its own selection, so the old cursor mark would stay visible beside the
    // new one.
    for (QLineEdit *shown : qAsConst(m_displays.at(page)))
        shown->deselect();
    emit selectChanged();
}

void EthernetSettingDialog::handleSelectedPos()
{
    display(m_tabs->currentIndex(), m_selectPos / 3)->setSelection(m_selectPos % 3, 1);
}

void EthernetSettingDialog::tabIndexChanged(int)
{
    makeBeep();
    // Clears all pages, not just the new one: the page being left still carries its mark.
    for (const QList<QLineEdit *> &page : qAsConst(m_displays)) {
        for (QLineEdit *shown : page)
            shown->deselect();
    }
    m_selectPos = 0;
    emit selectChanged();
}

QList<int> EthernetSettingDialog::numbers(int page) const
{
    QList<int> values;
    for (QLineEdit *shown : m_displays.at(page))
        values.append(shown->text().toInt());
    return values;
}

void EthernetSettingDialog::applySetting()
{
    KEthSetting *stored = KEthSetting::getInstance();
    stored->setIP(numbers(IpPage));
    stored->setNetmask(numbers(NetmaskPage));
    stored->setGateway(numbers(GatewayPage));
    if (SystemTagManager *systemTags = SystemTagManager::instance()) {
        QStringList texts;
        for (QLineEdit *shown : m_displays.at(IpPage))
            texts.append(shown->text());
        systemTags->setIPAddress(texts.join(QLatin1Char('.')));
    }
    makeBeep();
    MessageBoxHook::information(nullptr, tr("Change Network Setting"),
                                tr("The system has changed Network Setting,\nPress \"OK\" it will reboot."));
    // Last, because the addresses have to be stored before the machine goes down.
    CommandRunner::instance()->run(QStringLiteral("reboot"), {});
}

void EthernetSettingDialog::reject_makeSound()
{
    makeBeep();
}

void EthernetSettingDialog::makeBeep()
{
    KBuzzer::getInstance()->makeSound(AbstractBuzzerInterface::PressBeep);
}
