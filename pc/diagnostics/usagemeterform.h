#ifndef USAGEMETERFORM_H
#define USAGEMETERFORM_H

class QGridLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

// The form of the CPU and memory usage meter: the memory bar with the
// working set and the limit beside it, then the process and the system
// CPU bars, each with its caption in the third column.
struct UsageMeterForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QProgressBar *progressBar_mem_percentage = nullptr;
    QLabel *label_number = nullptr;
    QLabel *label_unit = nullptr;
    QProgressBar *progressBar_process = nullptr;
    QLabel *label_2 = nullptr;
    QProgressBar *progressBar_sys = nullptr;
    QLabel *label = nullptr;

    // Builds the form on `form`, which owns what is made.
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

#endif // USAGEMETERFORM_H
