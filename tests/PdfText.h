/*
 * Reads a PDF's text for the tests by running the external pdftotext program and decoding its
 * standard output. The overload for bytes saves them to a temporary file and passes its path to
 * the other. On failure both return empty text and set `why`; a PDF without text also gives empty
 * text, but leaves `why` alone.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// The PDF's text as poppler reads it; empty with the reason when it cannot be read.
inline QString PdfText(const QString& path, QString* why)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        *why = QStringLiteral(
            "pdftotext (poppler-utils) is not installed; scripts/test.sh installs it");
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // False also when the program did not start or ran past 60 seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        const QString error = QString::fromUtf8(p.readAllStandardError());
        *why = error.isEmpty() ? QStringLiteral("pdftotext failed") : error;
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The same for a PDF held in memory.
inline QString PdfText(const QByteArray& pdf, QString* why)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) {
        *why = QStringLiteral("the PDF could not be written to %1").arg(path);
        return {};
    }
    // Closing flushes the buffered bytes, so the other process finds the whole file.
    f.close();
    return PdfText(path, why);
}
