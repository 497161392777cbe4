#include <QtTest>

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include "TestSupport.h"
#include "platform/Fonts.h"

// The bundled UI face stands for the installed Noto Sans CJK SC only as long as it holds every
// character the windows show at start: one it lacks is drawn from the whole collection again.
class FontsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void the_bundled_face_holds_every_character_of_the_templates_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("regular") << ":/fonts/VescatUi-Regular.otf";
        QTest::newRow("bold") << ":/fonts/VescatUi-Bold.otf";
    }
    void the_bundled_face_holds_every_character_of_the_templates()
    {
        QFETCH(QString, face);
        QFile file(face);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 12);
        QVERIFY(font.isValid());
        int templates = 0;
        for (QDirIterator it(QStringLiteral(":/dialogs")); it.hasNext(); ++templates) {
            QFile t(it.next());
            QVERIFY(t.open(QIODevice::ReadOnly));
            QString missing;
            for (const char32_t c : QString::fromUtf8(t.readAll()).toUcs4())
                if (c >= 0x80 && !font.supportsCharacter(c) && !missing.contains(QChar(c)))
                    missing += QString::fromUcs4(&c, 1);
            QVERIFY2(missing.isEmpty(),
                     qPrintable(t.fileName() + QStringLiteral(" needs ") + missing
                                + QStringLiteral(": run resources/fonts/make-ui-face.sh")));
        }
        QVERIFY(templates > 5);
    }

    // Where the system has no Windows or macOS Chinese UI face, the dialogs' face is the bundled
    // one.
    void the_dialog_face_is_the_bundled_one()
    {
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("Microsoft YaHei"))
            || families.contains(QStringLiteral("PingFang SC")))
            QSKIP("a system UI face comes first here");
        QCOMPARE(QFontInfo(QFont(DialogFontFamily({}))).family(), BundledUiFace());
        QFont bold(DialogFontFamily({}));
        bold.setBold(true);
        QCOMPARE(QFontInfo(bold).family(), BundledUiFace());
        QVERIFY(QFontInfo(bold).bold());
    }
};

VESCAT_TEST_MAIN(FontsTest)
#include "test_fonts.moc"
