#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "classify/Regulation.h"

// The edition last picked, kept across starts: the program's one setting, the key `regulation` of
// the INI file Orvane/Vescat.ini in the user's configuration folder (read from the organisation's
// Orvane.ini beside it when the program's own file does not hold it, as earlier versions did).
// The file is read only when it is a regular file of the user's and small, and written only
// whole, over nothing but such a file; the start and the exit never wait on it for long.
class CRegulationSetting : public QObject
{
    Q_OBJECT

public:
    // Where the configuration folder is: the system's by default; tests and benchmarks move it
    // into a temporary folder of their own. Empty text goes back to the system's.
    static void SetConfigFolder(const QString& folder);
    static QString ConfigFolder();
    static QString FilePath();         // <folder>/Orvane/Vescat.ini
    static QString FallbackFilePath(); // <folder>/Orvane.ini

    explicit CRegulationSetting(QObject* parent = nullptr);
    // Waits about a second at most for a write still under way, so that the pick of the last
    // moment survives the end, but a stuck disk never keeps the process alive.
    ~CRegulationSetting() override;

    struct Kept
    {
        Regulation regulation = Regulation::R0004_2009;
        QString problem; // why the file was not read, for the strip; empty when all was well
    };
    // Begins the read Load takes, on a thread of its own, so that it runs beside what the start
    // does before it needs the edition.
    void BeginLoad();
    // TSG R0004-2009 until an edition has been kept, for a value no edition has, and for a file
    // that cannot be read within a short wait. The read begun by BeginLoad, else one begun now.
    Kept Load();
    // Writes on a thread of its own, the last pick only; the window never waits on the disk.
    void Save(Regulation regulation);
    // Waits at most `wait` for the writes asked for; true when none is left.
    bool WaitForWrites(std::chrono::milliseconds wait) const;

    // The edition named by an INI text's key `regulation` in its general section, if any.
    static std::optional<Regulation> ParseIni(std::string_view ini);
    // The INI text with that key set to `regulation`, every other line kept.
    static std::string WithRegulation(std::string_view ini, Regulation regulation);

signals:
    // A pick could not be kept for the next start; `reason` in words for the strip.
    void saveFailed(const QString& reason);

private:
    struct Writer;
    std::shared_ptr<Writer> m_writer;
    struct PendingLoad;
    std::shared_ptr<PendingLoad> m_load;
};
