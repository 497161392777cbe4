#include <QtTest>
#include "TestSupport.h"
class T : public QObject { Q_OBJECT };
VESCAT_TEST_MAIN(T)
#include "test_volume_pages.moc"
