#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "cases/FormCase.h"

// The case file (.vescat): one vessel as the form held it, as UTF-8 JSON with a format name and a
// version. Reading trusts nothing: every item is checked for its kind and bounded in length and
// number, and the first fault found is named in words.

inline constexpr char kCaseFormat[] = "vescat-case";
// Version 2 adds each chamber's highest working pressure and whether its group stands beside its
// media; a version 1 file reads as one without either.
inline constexpr int kCaseVersion = 2;
// Larger files are refused unread: a full form takes a few kB, 10 000 U-bend rows under 1 MB.
inline constexpr qint64 kCaseMaxBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kCaseMaxText = 1000; // characters of one text
inline constexpr int kCaseMaxChambers = 16;
inline constexpr int kCaseMaxMedia = 16;
inline constexpr int kCaseMaxPages = 8;
inline constexpr int kCaseMaxFields = 200;
inline constexpr int kCaseMaxRows = 10000; // the U-bend page's own limit

// `casePath`, for the kept session only: the file the form was saved to or opened from.
QByteArray WriteCase(const FormCase& formCase, const QString& casePath = {});

struct CaseRead
{
    std::optional<FormCase> formCase;
    QString casePath; // the session's case file, when it names one
    QString error; // why there is none: "不是 Vescat 案例文件", "“chambers[0].pressure” 应为文字"…
};

CaseRead ParseCase(const QByteArray& bytes);

// Reads the file at `path` by the rule of files the user names (files/SafeFile.h): followed
// through links, a regular file, at most kCaseMaxBytes, never a device or a pipe opened for
// waiting; then ParseCase.
CaseRead ReadCaseFile(const QString& path);
