// Builds the main window, lets its banner worker start, and ends the program when told to on
// standard input: argv[1] is the address the worker is to ask. Its first line names the cache
// file it uses (Qt's test location), its second says "ready".
#include <QApplication>
#include <QStandardPaths>
#include <QTest>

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
        // The worker starts a while after the window has been drawn; this gives it the time to.
        if (!QTest::qWaitForWindowExposed(&dlg))
            return 1;
        QTest::qWait(
            static_cast<int>((kBannerRefreshDelay + std::chrono::milliseconds(500)).count()));
        std::cout << BannerCachePath().toStdString() << '\n' << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    return 0;
}
