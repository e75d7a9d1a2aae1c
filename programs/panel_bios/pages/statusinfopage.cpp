#include "statusinfopage.h"

#include "biosinterface.h"
#include "networkinterfaces.h"
#include "rootfolder.h"
#include "versionfiles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int reportWaitMs = 3000;
const char panelStorage[] = "/16384M";
const char applicationSizeCaption[] = "Application Size";
const char lan1Caption[] = "Lan1 MAC Address";
const char lan2Caption[] = "Lan2 MAC Address";

// The size column of du's last line, the folder's total.
QString totalSize(const QString &duReport)
{
    const QStringList lines = duReport.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return QString();
    return lines.at(lines.size() - 2).split(QLatin1Char('\t')).value(0);
}

} // namespace

const char StatusInfoPage::makerName[] = "Quenith Automation Co., Ltd.";

StatusInfoPage::StatusInfoPage(BiosInterface &window, QWidget *page)
    : QObject(page)
    , window(window)
    , page(page)
{
    const QString captions[] = {QLatin1String(applicationSizeCaption), QStringLiteral("BIOS Version"),
                                QStringLiteral("Firmware Version"),     QStringLiteral("Copyright"),
                                QLatin1String(lan1Caption),             QLatin1String(lan2Caption),
                                QStringLiteral("BIOS Version")};
    auto *grid = new QGridLayout;
    grid->setSpacing(40);
    QLabel *values[7];
    for (int row = 0; row < 7; ++row) {
        const QPair<QLabel *, QLabel *> labels = createSystemStatusLabel(captions[row]);
        grid->addWidget(labels.first, row, 0);
        values[row] = labels.second;
        if (row != 6)
            grid->addWidget(labels.second, row, 1);
    }
    firmwareVersionLabel = values[2];

    const QString series = getCurrentRuntimOEM() == QLatin1String("QUENITHZRP") ? QStringLiteral("QUENITH VE Series:")
                                                                                 : QString();
    values[1]->setText(series + getCurrentRuntimeModel().value(0));
    values[3]->setText(QString::fromUtf8(makerName));
    values[6]->setText(getCurrentBIOSVersion());

    updateButton = new QToolButton;
    updateButton->setObjectName(QStringLiteral("update_bios_toolButton"));
    updateButton->setText(tr("Update BIOS"));
    updateButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    window.setWidgetWithStyle(updateButton);
    auto *biosRow = new QHBoxLayout;
    biosRow->addWidget(values[6]);
    biosRow->addWidget(updateButton);
    grid->addLayout(biosRow, 6, 1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(19, 19, 19, 19);
    body->addLayout(grid);
    body->addStretch();
    window.setPageLayout(window.createTitleBar(tr("System Status"), true, true), body, page);
    loadSystemStatusSettings();
}

QPair<QLabel *, QLabel *> StatusInfoPage::createSystemStatusLabel(const QString &caption)
{
    auto *captionLabel = new QLabel(caption + QStringLiteral("          :     "));
    captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *valueLabel = new QLabel;
    // The refresh finds its labels by these names.
    valueLabel->setObjectName(QStringLiteral("show %1").arg(caption));
    window.setWidgetWithStyle(captionLabel);
    window.setWidgetWithStyle(valueLabel);
    return {captionLabel, valueLabel};
}

bool StatusInfoPage::loadSystemStatusSettings()
{
    const QList<QLabel *> labels = page->findChildren<QLabel *>();
    if (labels.isEmpty())
        return false;

    const QString firmware = getCurrentRuntimeVersion();
    firmwareVersionLabel->setText(firmware.isEmpty() ? QStringLiteral(" ") : firmware);
    const QString lan1 = hardwareAddressOf(QStringLiteral("eth0"));
    const QString lan2 = hardwareAddressOf(QStringLiteral("eth1"));
    const QString size = applicationSize();

    for (QLabel *label : labels) {
        const QString name = label->objectName();
        if (name.contains(QLatin1String(lan1Caption)))
            label->setText(lan1);
        else if (name.contains(QLatin1String(lan2Caption)))
            label->setText(lan2);
        else if (name.contains(QLatin1String(applicationSizeCaption)))
            label->setText(size);
    }
    return true;
}

QString StatusInfoPage::hardwareAddressOf(const QString &port)
{
    return NetworkInterfaces::hardwareAddress(window.doProcess(QStringLiteral("ifconfig"), {port}, reportWaitMs).first);
}

QString StatusInfoPage::applicationSize()
{
    // du's trailing slash, which the root folder's clean path drops.
    const QString folder = RootFolder::path(QStringLiteral("/home/dest")) + QLatin1Char('/');
    const QPair<QString, QString> report = window.doProcess(QStringLiteral("du"), {QStringLiteral("-h"), folder}, -1);
    // A report with any complaint is not trusted, even beside a total.
    if (report.first.isEmpty() || !report.second.isEmpty())
        return QLatin1String(panelStorage);
    return totalSize(report.first) + QLatin1String(panelStorage);
}
