#include "app/VescatApp.h"

int main(int argc, char** argv)
{
    CVescatApp::ChoosePlatform();
    CVescatApp app(argc, argv);
    return app.InitInstance();
}
