// Builds the main window, lets its banner worker start, and ends the program when told to on
// standard input: argv[1] is the address the worker is to ask. Its first line names the cache
// file it uses (Qt's test location), its second says "ready".
#include <QApplication>
#include <QStandardPaths>

#include <iostream>
#include <string>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "banner/BannerFile.h"
#include "banner/BannerWorker.h"

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    KeepSettingsApart();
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
        std::cout << BannerCachePath().toStdString() << '\n' << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    return 0;
}
