// Builds the main window, lets its banner worker start, and ends the program when told to on
// standard input: argv[1] is the address the worker is to ask.
#include <QApplication>
#include <QStandardPaths>

#include <iostream>
#include <string>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "banner/BannerWorker.h"

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    ChooseWindowSystem();
    QApplication app(argc, argv);
    SetUpApplication(app);
    QStandardPaths::setTestModeEnabled(true);
    if (argc > 1)
        OverrideBannerRequestUrl(QString::fromLocal8Bit(argv[1]));
    {
        CVescatDlg dlg;
        dlg.show();
        QCoreApplication::processEvents();
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    return 0;
}
