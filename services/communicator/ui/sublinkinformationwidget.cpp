/*
 * Fills and serves a table of stations whose cells show text but also carry numbers under
 * Qt::UserRole. setRowData writes those numbers, and the button handlers read them back from the
 * selected row to learn which station is meant. Change opens the station-id dialog, whose answer
 * comes back later through its signal and is passed on only if it is complete. Toggle and Change
 * end in signals and leave the table as it is, so a new state appears only with the next
 * setRowData. Call init before filling rows, since it sets up the columns and connects those
 * buttons.
 */
#include "sublinkinformationwidget.h"

#include "ui_sublinkinformationwidget.h"

#include "buttonbuzzer.h"
#include "communicatorstatus.h"
#include "panelscreen.h"
#include "screensavernotifier.h"

#include <QDebug>
#include <QEvent>
#include <QHeaderView>

namespace {

// The window never grows beyond this, whatever the panel.
constexpr int MaximumWidth = 600;
constexpr int MaximumHeight = 360;
// At this width or less the window loses its frame.
constexpr int NarrowWidth = 240;
// Of 800 × 480 this makes 600 × 360, exactly the maximum.
constexpr double PanelShare = 0.75;

// Under Qt::UserRole the columns hold the link id, the station's own id and the status.
// ColumnCount stays last, so that it gives the number of columns.
enum Column { LinkColumn = 0, StationColumn = 1, StatusColumn = 2, ColumnCount = 3 };

// One look is worked out per row and shared by its three cells.
struct RowLook
{
    QString text;
    QBrush background;
    QColor textColour;
};

// Only an error shows errorText by itself; an unknown or disconnected station ignores it. Values
// without a case of their own, such as 17, are shown as Normal.
RowLook rowLook(int status, const QString &errorText)
{
    switch (status) {
    case CommunicatorStatus::Unknown:
        return {SublinkInformationWidget::tr("unknow"), QBrush(Qt::white), Qt::black};
    case CommunicatorStatus::Error:
        return {errorText, QBrush(Qt::red), Qt::white};
    case CommunicatorStatus::Disconnect:
        return {SublinkInformationWidget::tr("Disconnect"), QBrush(Qt::gray), Qt::black};
    default:
        // A sound station names the addresses it refused.
        if (!errorText.isEmpty())
            return {SublinkInformationWidget::tr("Normal: %1").arg(errorText), QBrush(Qt::white), Qt::black};
        return {SublinkInformationWidget::tr("Normal"), QBrush(Qt::white), Qt::black};
    }
}

// The caller hands the item to the table with setItem, which then owns it.
QTableWidgetItem *createTableWidgetItem(const QString &text, const QBrush &background, const QColor &textColour,
                                        int value)
{
    auto *item = new QTableWidgetItem(text);
    item->setData(Qt::BackgroundRole, background);
    item->setData(Qt::ForegroundRole, textColour);
    item->setData(Qt::UserRole, value);
    return item;
}

// Writes value only on success, so a caller's default survives a missing cell or one whose data is
// no integer, such as the text "one".
bool userInt(const QTableWidgetItem *item, int &value)
{
    if (!item)
        return false;
    bool ok = false;
    const int number = item->data(Qt::UserRole).toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

} // namespace

SublinkInformationWidget::SublinkInformationWidget(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::SublinkInformationWidget)
{
    setFont(QFont(QStringLiteral("unifont")));
    ui->setupUi(this);
    // The buttons share whatever width the window has, so that on a small
    // panel the window keeps to its share of the screen instead of growing
    // to the buttons' natural widths and running off the panel.
    for (QPushButton *button : {ui->btnToggle, ui->btnChange, ui->btnClose, ui->btnDetail})
        button->setSizePolicy(QSizePolicy::Ignored, button->sizePolicy().verticalPolicy());
    setWindowTitle(tr("Sublink Information"));
    // Connected here and not in init, which may run again; the constructor runs once, so these
    // need no Qt::UniqueConnection.
    connect(&m_changeStationIDDialog, &ChangeStationIDDialog::changeStationID, this,
            &SublinkInformationWidget::changeStationIDDialogResult);
    connect(ui->btnDetail, &QPushButton::clicked, this, &SublinkInformationWidget::showDetailInformation);
}

// Stands here because unique_ptr needs the full form type to delete it.
SublinkInformationWidget::~SublinkInformationWidget() = default;

void SublinkInformationWidget::init(int rowCount)
{
    QTableWidget *table = ui->sublinkTable;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    setMaximumSize(MaximumWidth, MaximumHeight);
    // The window filters its own events. Installing the same filter again does not double it, so a
    // second init still gives one beep a press.
    installEventFilter(this);

    // Clearing also removes the heads. They are set again below, after the column count, because
    // labels are given only to columns that exist.
    table->clear();
    table->setRowCount(rowCount);
    table->setColumnCount(ColumnCount);
    // The status, with the addresses a station refused, takes what is left.
    table->horizontalHeader()->setStretchLastSection(true);
    setHead();
    connectControls();

    const QSize panel = PanelScreen::usableSize();
    // The fraction is cut off: a width of 321 gives 240.75, hence 240, which still counts as
    // narrow. The maximum size set above limits the resize, so 1024 × 768 ends at 600 × 360, not
    // 768 × 576.
    const int width = int(panel.width() * PanelShare);
    const int height = int(panel.height() * PanelShare);
    resize(width, height);
    if (width <= NarrowWidth) {
        ui->btnToggle->setText(QStringLiteral("Discon\n/connect"));
        // Changing the flags hides a window that is showing, so it has to be shown after init.
        setWindowFlags(Qt::FramelessWindowHint);
    }

    registerScreenSaverSignal();
}

void SublinkInformationWidget::setRowData(int row, int linkId, const QString &linkName, int stationId, int status,
                                          int replacedStationId, const QString &errorText)
{
    const RowLook look = rowLook(status, errorText);
    // An id of 0 is a real replacement; only negative values mean none.
    const int shownStationId = replacedStationId >= 0 ? replacedStationId : stationId;
    QTableWidget *table = ui->sublinkTable;
    // setItem deletes the cell it replaces, so the same row can be written again and again. The
    // row has to lie within the current row count.
    table->setItem(row, LinkColumn, createTableWidgetItem(linkName, look.background, look.textColour, linkId));
    // Text and number may differ: station 2 replaced by 7 reads "7" but carries 2, so requests
    // still name the station's own id.
    table->setItem(row, StationColumn,
                   createTableWidgetItem(QString::number(shownStationId), look.background, look.textColour, stationId));
    auto *statusItem = createTableWidgetItem(look.text, look.background, look.textColour, status);
    // The whole text, however narrow the column.
    statusItem->setToolTip(look.text);
    table->setItem(row, StatusColumn, statusItem);
}

void SublinkInformationWidget::clearTable()
{
    ui->sublinkTable->clearContents();
}

void SublinkInformationWidget::setRowCount(int rowCount)
{
    // Added rows have no cells yet, and getLinkStationIDByRow answers false for them until
    // setRowData fills them.
    ui->sublinkTable->setRowCount(rowCount);
}

bool SublinkInformationWidget::setErrorMessage(int linkId, const QString &text)
{
    // Replaces the link's earlier text. A detail text already on view stays until Detail is
    // pressed again.
    m_errorMessages.insert(linkId, text);
    return true;
}

bool SublinkInformationWidget::getLinkStationIDByRow(int &linkId, int &stationId, int row) const
{
    const QTableWidget *table = ui->sublinkTable;
    if (row < 0 || row >= table->rowCount())
        return false;
    // The link id is written before the station is looked at. A row with link 6 and no station
    // cell gives false but leaves linkId at 6, so callers go by the result.
    if (!userInt(table->item(row, LinkColumn), linkId))
        return false;
    return userInt(table->item(row, StationColumn), stationId);
}

QString SublinkInformationWidget::getLinkName(int row) const
{
    const QTableWidgetItem *item = row >= 0 && row < ui->sublinkTable->rowCount()
                                       ? ui->sublinkTable->item(row, LinkColumn)
                                       : nullptr;
    return item ? item->text() : QString();
}

// A press the window gets itself, not one a control took, beeps.
bool SublinkInformationWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        ButtonBuzzer::keyBeep();
    // The base class does not stop the event, so the press is still handled as usual after the
    // beep.
    return QWidget::eventFilter(watched, event);
}

// Runs with every init. Qt::UniqueConnection refuses a repeated connection, without which a second
// init would make one click send two requests; it works for member functions, not for lambdas.
void SublinkInformationWidget::connectControls()
{
    connect(ui->btnChange, &QPushButton::clicked, this, &SublinkInformationWidget::changeStationIDButtonClick,
            Qt::UniqueConnection);
    connect(ui->btnToggle, &QPushButton::clicked, this, &SublinkInformationWidget::connectToggleButtonClick,
            Qt::UniqueConnection);
    connect(ui->btnClose, &QPushButton::clicked, this, &SublinkInformationWidget::closeButtonClick,
            Qt::UniqueConnection);
}

void SublinkInformationWidget::setHead()
{
    ui->sublinkTable->setHorizontalHeaderLabels({tr("Link"), tr("Station"), tr("Status")});
}

void SublinkInformationWidget::registerScreenSaverSignal()
{
    // The notifier is shared, while init may run more than once, hence the unique connections here
    // too.
    ScreenSaverNotifier *notifier = ScreenSaverNotifier::instance();
    connect(notifier, &ScreenSaverNotifier::screenSaverOn, this, &SublinkInformationWidget::screenSaverOn,
            Qt::UniqueConnection);
    connect(notifier, &ScreenSaverNotifier::screenSaverOff, this, &SublinkInformationWidget::screenSaverOff,
            Qt::UniqueConnection);
}

// Gives one index for each row selected across all columns, and an empty list without a selection,
// in which case the button handlers do nothing.
QModelIndexList SublinkInformationWidget::selectedRows() const
{
    return ui->sublinkTable->selectionModel()->selectedRows();
}

void SublinkInformationWidget::closeButtonClick()
{
    // Dropping the request sets Close apart from the screen saver, which hides the window but
    // leaves the request standing.
    m_showRequested = false;
    // Otherwise the next show would open with the details of an earlier selection.
    ui->detailText->hide();
    hide();
}

void SublinkInformationWidget::changeStationIDButtonClick()
{
    for (const QModelIndex &index : selectedRows()) {
        const int row = index.row();
        qDebug() << "SublinkInformationWidget::changeStationIDButtonClick() " << row;
        int linkId = -1;
        int stationId = -1;
        if (!getLinkStationIDByRow(linkId, stationId, row))
            continue;
        m_changeStationIDDialog.setLinkName(linkId, getLinkName(row));
        // Uses the station's own id even where the table shows a replacement.
        m_changeStationIDDialog.setStationID(stationId, QString::number(stationId));
        // Returns at once, as the dialog is not modal; the answer arrives in
        // changeStationIDDialogResult.
        m_changeStationIDDialog.show();
    }
}

void SublinkInformationWidget::connectToggleButtonClick()
{
    for (const QModelIndex &index : selectedRows()) {
        const int row = index.row();
        qDebug() << "SublinkInformationWidget::connectToggleButtonClick() " << row;
        int linkId = -1;
        int stationId = -1;
        if (!getLinkStationIDByRow(linkId, stationId, row))
            continue;
        qDebug() << "SublinkInformationWidget::connectToggleButtonClick() link station" << linkId << stationId;
        emit toggleConnection(linkId, stationId);
    }
}

void SublinkInformationWidget::changeStationIDDialogResult(bool accept, int linkid, int stationid,
                                                           int replaceStationid)
{
    // Cancel sends -1 as replacement, and a row may carry a negative link id; neither is passed
    // on. A replacement of 0 is.
    if (accept && linkid >= 0 && stationid >= 0 && replaceStationid >= 0)
        emit changeStationID(linkid, stationid, replaceStationid);
}

void SublinkInformationWidget::showDetailInformation()
{
    const QModelIndexList rows = selectedRows();
    // The details describe a single station, so no selection or several rows leave the text as it
    // was.
    if (rows.size() != 1)
        return;
    const int row = rows.first().row();
    int linkId = -1;
    if (!userInt(ui->sublinkTable->item(row, LinkColumn), linkId))
        return;
    // Empty for a link without a stored message, which then adds no second line.
    const QString linkMessage = m_errorMessages.value(linkId);
    qDebug() << "showDetailInformation link id = " << linkId << "error msg=" << linkMessage;
    const QTableWidgetItem *station = ui->sublinkTable->item(row, StationColumn);
    const QTableWidgetItem *status = ui->sublinkTable->item(row, StatusColumn);
    // The three texts are put in by one arg() call, so a "%2" inside a link name is not taken for
    // a placeholder. Station 2 replaced by 7 and in error reads "Line A, station 7: timeout".
    QStringList lines{tr("%1, station %2: %3")
                          .arg(getLinkName(row), station ? station->text() : QString(),
                               status ? status->text() : QString())};
    if (!linkMessage.isEmpty())
        lines.append(linkMessage);
    ui->detailText->setText(lines.join(QLatin1Char('\n')));
    ui->detailText->show();
}

void SublinkInformationWidget::screenSaverOn()
{
    m_screenSaverActive = true;
    hide();
}

void SublinkInformationWidget::screenSaverOff()
{
    // Only the flag changes; the window stays hidden until someone shows it.
    m_screenSaverActive = false;
}
