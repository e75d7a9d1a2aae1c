#include "usagemeterform.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QProgressBar *namedBar(QWidget *form, const char *name, int value)
{
    auto *bar = new QProgressBar(form);
    bar->setObjectName(QLatin1String(name));
    bar->setValue(value);
    bar->setAlignment(Qt::AlignCenter);
    return bar;
}

QLabel *namedLabel(QWidget *form, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

void UsageMeterForm::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PerformMeasure"));
    form->resize(283, 97);
    form->setMinimumSize(283, 97);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    progressBar_mem_percentage = namedBar(form, "progressBar_mem_percentage", 24);
    progressBar_mem_percentage->setMaximum(131072);
    progressBar_mem_percentage->setTextVisible(true);
    progressBar_mem_percentage->setTextDirection(QProgressBar::TopToBottom);
    gridLayout->addWidget(progressBar_mem_percentage, 0, 0);
    label_number = namedLabel(form, "label_number");
    gridLayout->addWidget(label_number, 0, 1);
    label_unit = namedLabel(form, "label_unit");
    gridLayout->addWidget(label_unit, 0, 2);

    progressBar_process = namedBar(form, "progressBar_process", 0);
    gridLayout->addWidget(progressBar_process, 1, 0);
    label_2 = namedLabel(form, "label_2");
    gridLayout->addWidget(label_2, 1, 2);

    progressBar_sys = namedBar(form, "progressBar_sys", 0);
    gridLayout->addWidget(progressBar_sys, 2, 0);
    label = namedLabel(form, "label");
    gridLayout->addWidget(label, 2, 2);

    verticalLayout->addLayout(gridLayout);
    retranslateUi(form);
}

void UsageMeterForm::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("PerformMeasure", "Form"));
    label_number->setText(QCoreApplication::translate("PerformMeasure", "0"));
    label_unit->setText(QCoreApplication::translate("PerformMeasure", "TextLabel"));
    label_2->setText(QCoreApplication::translate("PerformMeasure", "Process CPU"));
    label->setText(QCoreApplication::translate("PerformMeasure", "System CPU"));
}
