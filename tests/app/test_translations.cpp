/*
 * Checks the loading of Qt's own Chinese texts: a missing or unusable file must be reported as
 * false and leave the English texts, and the installed file must give Chinese ones. The translator
 * goes into the one application object and stays there, so the failing cases have to run first. Qt
 * Test runs the slots in the order they are declared.
 */
#include <QtTest>

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include "TestSupport.h"
#include "app/Translations.h"

namespace {

bool HasChinese(const QString& s)
{
    // One character of the CJK Unified Ideographs block is enough, so a text that also has Latin
    // letters or a shortcut mark passes.
    for (QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT
private slots:
    void a_missing_or_broken_file_leaves_the_toolkit_in_english_data();
    void a_missing_or_broken_file_leaves_the_toolkit_in_english();
    void toolkit_menus_and_dialogs_speak_chinese_data();
    void toolkit_menus_and_dialogs_speak_chinese();
};

// First, while no translator is installed yet.
void TranslationsTest::a_missing_or_broken_file_leaves_the_toolkit_in_english_data()
{
    QTest::addColumn<QByteArray>("content");
    // A null array means that no file is made, while QByteArray("") in the next row is empty but
    // not null and makes a file of no bytes.
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("not a translation file") << QByteArray("<TS version=\"2.1\"></TS>\n");
}

void TranslationsTest::a_missing_or_broken_file_leaves_the_toolkit_in_english()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!content.isNull()) {
        // Local to this block, so the file is flushed and closed before the loader opens it.
        QFile file(dir.filePath(QStringLiteral("qtbase_zh_CN.qm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(InstallToolkitTranslations(*qApp, dir.path()), false);
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

void TranslationsTest::toolkit_menus_and_dialogs_speak_chinese_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("line edit context menu") << QByteArray("QLineEdit") << QByteArray("&Copy");
    QTest::newRow("select all") << QByteArray("QLineEdit") << QByteArray("Select All");
    QTest::newRow("message box button") << QByteArray("QPlatformTheme") << QByteArray("Cancel");
    QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("Look in:");
    QTest::newRow("print dialog") << QByteArray("QPrintDialog") << QByteArray("Print");
}

void TranslationsTest::toolkit_menus_and_dialogs_speak_chinese()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    // Static, because the function runs once per row and the translator is to be installed only
    // once.
    static const bool installed = InstallToolkitTranslations(*qApp);
    QVERIFY2(
        installed,
        qPrintable(QStringLiteral("no qtbase_zh_CN.qm in %1 (Debian package qt6-translations-l10n)")
                       .arg(QLibraryInfo::path(QLibraryInfo::TranslationsPath))));
    // translate returns the source text when it finds no translation, so an untranslated entry
    // stays English and fails below.
    const QString text = QCoreApplication::translate(context.constData(), source.constData());
    QVERIFY2(HasChinese(text), qPrintable(text));
}

VESCAT_TEST_MAIN(TranslationsTest)
#include "test_translations.moc"
