#include "app/RegulationSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "files/SafeFile.h"
#include "platform/Text.h"

namespace {

// The file holds one key; anything much larger is not ours to read.
constexpr std::size_t kMaxSettingBytes = 16 * 1024;
// The start takes the first-start edition rather than wait longer on a slow file system.
constexpr auto kLoadWait = std::chrono::milliseconds(300);
// The exit lets a last write finish, but no longer than this.
constexpr auto kExitWait = std::chrono::milliseconds(1000);

constexpr Regulation kRegulations[] = {Regulation::R0004_2009, Regulation::TSG21_2016};

QString& FolderOverride()
{
    static QString folder;
    return folder;
}

std::filesystem::path Native(const QString& path) { return QFileInfo(path).filesystemFilePath(); }

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Calls `line(text, inGeneral)` for every line of the INI text.
template <typename F> void ForEachLine(std::string_view ini, F&& line)
{
    bool general = true; // keys before any section belong to the general one
    while (!ini.empty()) {
        const std::size_t end = ini.find('\n');
        const std::string_view text = ini.substr(0, end);
        const std::string_view t = Trimmed(text);
        const bool header = !t.empty() && t.front() == '[';
        if (header)
            general = t == "[General]";
        line(text, general && !header);
        if (end == std::string_view::npos)
            break;
        ini.remove_prefix(end + 1);
    }
}

// The editions' names are ASCII.
std::string Ascii(std::u16string_view name) { return std::string(name.begin(), name.end()); }

bool IsRegulationLine(std::string_view text)
{
    const std::string_view t = Trimmed(text);
    const std::size_t eq = t.find('=');
    return eq != std::string_view::npos && Trimmed(t.substr(0, eq)) == "regulation";
}

struct Reading
{
    std::optional<Regulation> regulation;
    QString problem;
};

QString RefusedNote(const QString& path)
{
    return QString::fromUtf16(
               u"设置文件 %1 不是本用户的普通小文件，未读取；法规版本用 TSG R0004-2009")
        .arg(QDir::toNativeSeparators(path));
}

Reading ReadKept(const QString& file, const QString& fallback)
{
    Reading reading;
    for (const QString& path : {file, fallback}) {
        const OwnFileRead read = ReadOwnFile(Native(path), kMaxSettingBytes);
        if (read.status == OwnFileStatus::Refused && reading.problem.isEmpty())
            reading.problem = RefusedNote(path);
        if (read.status != OwnFileStatus::Ok)
            continue;
        if (const auto kept = CRegulationSetting::ParseIni(read.bytes)) {
            reading.regulation = kept;
            reading.problem.clear();
            return reading;
        }
    }
    return reading;
}

} // namespace

// What the window's thread and the writing thread share; the thread holds it as long as it runs,
// so a thread left behind by an exit that did not wait touches nothing of the window's.
struct CRegulationSetting::Writer
{
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Regulation> pending;
    bool busy = false;
    bool running = false;
    bool closing = false;
    QPointer<CRegulationSetting> owner;
    QString file;

    void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return pending || closing; });
            if (!pending) {
                running = false;
                return;
            }
            const Regulation regulation = *pending;
            // Taken under the lock: the window's thread sets the path with each pick.
            const QString path = file;
            pending.reset();
            busy = true;
            lock.unlock();
            const QString reason = Write(regulation, path);
            lock.lock();
            busy = false;
            if (!reason.isEmpty() && owner)
                QMetaObject::invokeMethod(
                    owner.data(),
                    [o = owner, reason] {
                        if (o)
                            emit o->saveFailed(reason);
                    },
                    Qt::QueuedConnection);
            changed.notify_all();
        }
    }

    static QString Write(Regulation regulation, const QString& file)
    {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
            return QString::fromUtf16(u"无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
        // Other lines of the file are kept; a file that cannot be read is not replaced by
        // WriteFileWhole unless it is a regular file of ours (then it was only too large).
        const OwnFileRead old = ReadOwnFile(Native(file), kMaxSettingBytes);
        const std::string bytes = WithRegulation(
            old.status == OwnFileStatus::Ok ? std::string_view(old.bytes) : std::string_view(),
            regulation);
        const WholeFileResult written = WriteFileWhole(Native(file), bytes);
        return written.ok ? QString() : QString::fromStdString(written.reason);
    }
};

void CRegulationSetting::SetConfigFolder(const QString& folder) { FolderOverride() = folder; }

QString CRegulationSetting::ConfigFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
#ifdef _WIN32
    // Where an INI file of the user's scope has always been kept there.
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

QString CRegulationSetting::FilePath()
{
    return ConfigFolder() + QStringLiteral("/Orvane/Vescat.ini");
}

QString CRegulationSetting::FallbackFilePath()
{
    return ConfigFolder() + QStringLiteral("/Orvane.ini");
}

CRegulationSetting::CRegulationSetting(QObject* parent)
    : QObject(parent), m_writer(std::make_shared<Writer>())
{
    m_writer->owner = this;
}

CRegulationSetting::~CRegulationSetting()
{
    WaitForWrites(kExitWait);
    const std::lock_guard lock(m_writer->mutex);
    m_writer->owner = nullptr;
    m_writer->closing = true;
    m_writer->changed.notify_all();
}

// Shared with the thread that reads, which may outlive the window when the file system does not
// answer.
struct CRegulationSetting::PendingLoad
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Reading> reading;
};

void CRegulationSetting::BeginLoad()
{
    // Read by a thread of its own, so that a file system that does not answer costs the start a
    // short wait and no more; a reading that comes too late is dropped.
    m_load = std::make_shared<PendingLoad>();
    std::thread([shared = m_load, file = FilePath(), fallback = FallbackFilePath()] {
        Reading reading = ReadKept(file, fallback);
        const std::lock_guard lock(shared->mutex);
        shared->reading = std::move(reading);
        shared->done.notify_all();
    }).detach();
}

CRegulationSetting::Kept CRegulationSetting::Load()
{
    if (!m_load)
        BeginLoad();
    const std::shared_ptr<PendingLoad> shared = std::exchange(m_load, nullptr);
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, kLoadWait, [&] { return shared->reading.has_value(); }))
        return {Regulation::R0004_2009,
                QString::fromUtf16(u"设置文件 %1 读取超时；法规版本用 TSG R0004-2009")
                    .arg(QDir::toNativeSeparators(FilePath()))};
    return {shared->reading->regulation.value_or(Regulation::R0004_2009), shared->reading->problem};
}

bool CRegulationSetting::WaitForWrites(std::chrono::milliseconds wait) const
{
    std::unique_lock lock(m_writer->mutex);
    return m_writer->changed.wait_for(lock, wait,
                                      [w = m_writer.get()] { return !w->pending && !w->busy; });
}

void CRegulationSetting::Save(Regulation regulation)
{
    std::unique_lock lock(m_writer->mutex);
    m_writer->pending = regulation;
    m_writer->file = FilePath();
    if (!m_writer->running) {
        m_writer->running = true;
        std::thread([w = m_writer] { w->Run(); }).detach();
    }
    m_writer->changed.notify_all();
}

std::optional<Regulation> CRegulationSetting::ParseIni(std::string_view ini)
{
    std::optional<Regulation> found;
    ForEachLine(ini, [&](std::string_view text, bool general) {
        if (!general || !IsRegulationLine(text))
            return;
        std::string_view value = Trimmed(text.substr(text.find('=') + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        found.reset();
        for (Regulation r : kRegulations)
            if (value == Ascii(RegulationName(r)))
                found = r;
    });
    return found;
}

std::string CRegulationSetting::WithRegulation(std::string_view ini, Regulation regulation)
{
    const std::string line = "regulation=" + Ascii(RegulationName(regulation));
    std::string out;
    bool written = false;
    bool sawGeneral = false;
    bool inGeneral = true;
    ForEachLine(ini, [&](std::string_view text, bool general) {
        const std::string_view t = Trimmed(text);
        const bool header = !t.empty() && t.front() == '[';
        // The key goes at the end of the general section, before the next section starts.
        if (header && inGeneral && sawGeneral && !written) {
            out += line + "\n";
            written = true;
        }
        if (header) {
            inGeneral = t == "[General]";
            sawGeneral = sawGeneral || inGeneral;
        }
        if (general && IsRegulationLine(text)) {
            if (!written)
                out += line + "\n";
            written = true;
            return;
        }
        if (!text.empty() || !out.empty())
            out.append(text).append("\n");
    });
    if (!written) {
        if (!sawGeneral) {
            // A new general section first, as the INI readers expect it.
            std::string rest = std::move(out);
            out = "[General]\n" + line + "\n";
            if (!rest.empty())
                out += "\n" + rest;
            return out;
        }
        out += line + "\n";
    }
    return out;
}
