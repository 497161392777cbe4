/*
 * Compares the version macros from the build with what the program shows, what it sends and what
 * the Windows resource script contains. The first two tests ask the running code, the third reads
 * the generated script, and the last reads the templates to make sure they hold a placeholder and
 * no typed number.
 */
#include <QtTest>

#include <QFile>
#include <QRegularExpression>

#include "TestSupport.h"
#include "VescatVersion.h"
#include "app/VescatDlg.h"
#include "banner/HttpGet.h"
#include "platform/DialogTemplate.h"
#include "volumes/Tab5.h"

// The project's version reaches every place that shows or sends it, and the files that hold a
// copy of it agree.
class VersionTest : public QObject
{
    Q_OBJECT
private slots:
    void the_program_shows_and_sends_its_version();
    void the_main_template_caption_is_the_title();
    void the_windows_version_block_agrees_data();
    void the_windows_version_block_agrees();
    void no_source_holds_a_copy_of_the_version_data();
    void no_source_holds_a_copy_of_the_version();
};

void VersionTest::the_program_shows_and_sends_its_version()
{
    // Put together from the bare version, so that VESCAT_TITLE is checked and not merely compared
    // with itself.
    const QString title = QStringLiteral("Vescat ") + QStringLiteral(VESCAT_VERSION);
    QCOMPARE(QStringLiteral(VESCAT_TITLE), title);
    CVescatDlg dlg;
    QCOMPARE(ShownTitle(dlg), title);
    QCOMPARE(CTab5::NotesText().section(QStringLiteral("\r\n"), 0, 0), title);
    // The closing & pins the whole value: without it, 4.10 would pass for 4.1.
    QVERIFY(BannerRequestPathAndQuery().contains(QStringLiteral("&ver=" VESCAT_VERSION "&")));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(VESCAT_VERSION));
}

void VersionTest::the_main_template_caption_is_the_title()
{
    QCOMPARE(LoadDialogTemplate(kTemplateOf<MainForm>).caption, QStringLiteral(VESCAT_TITLE));
}

void VersionTest::the_windows_version_block_agrees_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("version");
    const auto version = [](const char* separator) {
        return QStringList{QString::number(VESCAT_VERSION_MAJOR),
                           QString::number(VESCAT_VERSION_MINOR),
                           QString::number(VESCAT_VERSION_PATCH), QStringLiteral("0")}
            .join(QLatin1String(separator));
    };
    // Matching is case-sensitive, so this numeric statement is not confused with the quoted
    // "FileVersion" value below.
    QTest::newRow("FILEVERSION") << R"re(^\s*FILEVERSION\s+([\d,]+)\s*$)re" << version(",");
    QTest::newRow("PRODUCTVERSION") << R"re(^\s*PRODUCTVERSION\s+([\d,]+)\s*$)re" << version(",");
    QTest::newRow("FileVersion") << R"re(VALUE\s+"FileVersion",\s*"([^"]*)")re" << version(".");
    QTest::newRow("ProductVersion")
        << R"re(VALUE\s+"ProductVersion",\s*"([^"]*)")re" << version(".");
}

void VersionTest::the_windows_version_block_agrees()
{
    QFETCH(QString, pattern);
    QFETCH(QString, version);
    // The script as the build filled it in, not the template it is made from.
    QFile rc(QStringLiteral(VESCAT_GENERATED_DIR "/vescat.rc"));
    QVERIFY2(rc.open(QIODevice::ReadOnly), qPrintable(rc.fileName()));
    const QString text = QString::fromUtf8(rc.readAll());
    // With this option ^ and $ match at each line; otherwise they would match only at the ends of
    // the whole text.
    const QRegularExpressionMatch m =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    QVERIFY2(m.hasMatch(), qPrintable(pattern));
    QCOMPARE(m.captured(1), version);
}

void VersionTest::no_source_holds_a_copy_of_the_version_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("resource script") << QStringLiteral("resources/vescat.rc.in");
    QTest::newRow("manifest") << QStringLiteral("resources/vescat.manifest.in");
    QTest::newRow("main template") << QStringLiteral("resources/dialogs/102.json");
}

void VersionTest::no_source_holds_a_copy_of_the_version()
{
    // Each takes the version from the build: a copy typed into one of them would go stale.
    QFETCH(QString, file);
    QFile f(QStringLiteral(VESCAT_SOURCE_DIR "/") + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QString text = QString::fromUtf8(f.readAll());
    // Has no closing @, so that longer placeholders beginning with the same name count too.
    QVERIFY(text.contains(QStringLiteral("@PROJECT_VERSION")));
    const QString dotted =
        QStringLiteral("%1.%2").arg(VESCAT_VERSION_MAJOR).arg(VESCAT_VERSION_MINOR);
    const QString commas =
        QStringLiteral("%1,%2").arg(VESCAT_VERSION_MAJOR).arg(VESCAT_VERSION_MINOR);
    // The three spellings a typed copy could have; for 4.1 they are Vescat 4.1, "4.1.0 after a
    // quote, and 4,1,0.
    QVERIFY2(!text.contains(QStringLiteral("Vescat ") + dotted), qPrintable(file));
    QVERIFY2(!text.contains(QLatin1Char('"') + dotted + QStringLiteral(".0")), qPrintable(file));
    QVERIFY2(!text.contains(commas + QStringLiteral(",0")), qPrintable(file));
}

VESCAT_TEST_MAIN(VersionTest)
#include "test_version.moc"
