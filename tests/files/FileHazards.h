#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

// Things other than a plain regular file of the user's, put where the program reads or writes a
// file: each of them once froze the window, fed it without end, had a file written through it or
// was replaced without a word.
enum class Hazard {
    Fifo,          // a named pipe: an open waits for a writer, a read for data
    LinkToDevZero, // a read never ends
    LinkToFile,    // a write would replace the file linked to
    DanglingLink,  // a write would create the file linked to
    Device,        // a character device (the null device's numbers)
    Folder,
    OtherUsersFile, // a regular file that belongs to someone else
    EmptyFile,      // a regular file of ours with nothing in it
    ReadOnlyFile,   // a regular file of ours that the user made read-only (0444)
};

// Puts the hazard at `path`; `target` is the file a link points to, `bytes` what another user's
// file holds. Empty on success, else why this machine cannot make it.
inline QString MakeHazard(Hazard hazard, const QString& path, const QString& target = {},
                          const QByteArray& bytes = "someone else's")
{
#ifdef _WIN32
    Q_UNUSED(hazard);
    Q_UNUSED(path);
    Q_UNUSED(target);
    Q_UNUSED(bytes);
    return QStringLiteral("POSIX file types");
#else
    const QByteArray native = QFile::encodeName(path);
    switch (hazard) {
    case Hazard::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0 ? QString()
                                                       : QStringLiteral("mkfifo failed");
    case Hazard::LinkToDevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path) ? QString()
                                                              : QStringLiteral("no link");
    case Hazard::LinkToFile:
    case Hazard::DanglingLink:
        return QFile::link(target, path) ? QString() : QStringLiteral("no link");
    case Hazard::Device:
        return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0
                   ? QString()
                   : QStringLiteral("making a device node needs privileges this run lacks");
    case Hazard::Folder:
        return QDir().mkdir(path) ? QString() : QStringLiteral("mkdir failed");
    case Hazard::OtherUsersFile: {
        if (::geteuid() != 0)
            return QStringLiteral("giving a file to another user needs root");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0)
            return QStringLiteral("cannot write");
        f.close();
        return ::chown(native.constData(), 65534, 65534) == 0 ? QString()
                                                              : QStringLiteral("chown failed");
    }
    case Hazard::EmptyFile: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) ? QString() : QStringLiteral("cannot write");
    }
    case Hazard::ReadOnlyFile: {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0)
            return QStringLiteral("cannot write");
        f.close();
        return ::chmod(native.constData(), 0444) == 0 ? QString() : QStringLiteral("chmod failed");
    }
    }
    return QStringLiteral("unknown hazard");
#endif
}

// What stands at `path`, without following a link: enough to tell that nothing was put in the
// hazard's place.
inline QString EntryKind(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
#ifndef _WIN32
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("device");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("file of %1 bytes owned by %2").arg(st.st_size).arg(st.st_uid);
#else
    return info.exists() ? QStringLiteral("entry") : QStringLiteral("nothing");
#endif
}

// Removes whatever stands at `path`, a link itself rather than what it points to.
inline void RemoveEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
#ifndef _WIN32
    else
        ::unlink(QFile::encodeName(path).constData());
#else
    else
        QFile::remove(path);
#endif
}

#ifndef _WIN32
#include <sys/mount.h>
#endif

// A small file system of its own (tmpfs) mounted on a folder for the life of the object, for the
// full-disk and read-only cases; needs root. `Why()` is empty when it is mounted.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, int kib) : m_folder(folder)
    {
#ifdef _WIN32
        Q_UNUSED(kib);
        m_why = QStringLiteral("POSIX mounts");
#else
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
        if (::geteuid() != 0)
            m_why = QStringLiteral("mounting a small file system needs root");
        else if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                         options.constData())
                 != 0)
            m_why = QStringLiteral("this machine refuses to mount a tmpfs");
#endif
    }
    ~SmallFileSystem()
    {
#ifndef _WIN32
        if (m_why.isEmpty())
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
#endif
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const QString& Why() const { return m_why; }

    bool MakeReadOnly() const
    {
#ifdef _WIN32
        return false;
#else
        return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr)
               == 0;
#endif
    }

    // Fills the file system until not one more byte fits.
    void Fill() const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        while (filler.write("x", 1) > 0) {
        }
    }

private:
    QString m_folder;
    QString m_why;
};
