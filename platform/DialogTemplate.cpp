#include "platform/DialogTemplate.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

#include <utility>

namespace {

QRect RectFrom(const QJsonArray& a)
{
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

QStringList StringsFrom(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        out << s.toString();
    return out;
}

// A stored copy written as plain binary PPM ("P6 <w> <h> 255", one newline after each), taken as
// the red, green and blue bytes it holds, as they lie in the program: the toolkit's PPM reader
// converts them pixel by pixel. The same pixels as that reader gives (the RGB32 it makes); a null
// image for anything else, which the reader then reads.
QImage PlainPpmPixels(const QString& path)
{
    const QResource res(path);
    if (!res.isValid() || res.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()),
                                                    static_cast<qsizetype>(res.size()));
    const QList<QByteArray> head = data.left(32).split('\n');
    if (head.size() < 4 || head.at(0) != "P6" || head.at(2) != "255")
        return {};
    const QList<QByteArray> wh = head.at(1).split(' ');
    bool wOk = false;
    bool hOk = false;
    const int w = wh.value(0).toInt(&wOk);
    const int h = wh.size() == 2 ? wh.value(1).toInt(&hOk) : 0;
    const qsizetype start = head.at(0).size() + head.at(1).size() + head.at(2).size() + 3;
    if (!wOk || !hOk || w <= 0 || h <= 0 || data.size() - start != qint64(w) * h * 3)
        return {};
    return QImage(res.data() + start, w, h, qsizetype(w) * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

// The size a stored copy of the picture `name` gives in its file name, "<name>@<w>x<h><ext>";
// empty for a file that is not such a copy.
QSize SizeInCopyName(const QString& copy, const QString& name, QLatin1String ext)
{
    if (copy.size() <= name.size() + 1 || !copy.startsWith(name) || copy.at(name.size()) != u'@'
        || !copy.endsWith(ext))
        return {};
    const QStringList wh = copy.mid(name.size() + 1).chopped(ext.size()).split(QLatin1Char('x'));
    bool wOk = false;
    bool hOk = false;
    const QSize size(wh.value(0).toInt(&wOk), wh.value(1).toInt(&hOk));
    if (wh.size() != 2 || !wOk || !hOk || size.isEmpty())
        return {};
    return size;
}

DialogTemplate Parse(int id)
{
    DialogTemplate t;
    t.id = id;
    QFile f(QStringLiteral(":/dialogs/%1.json").arg(id));
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray size = o.value(QLatin1String("size")).toArray();
    t.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    t.caption = o.value(QLatin1String("caption")).toString();
    const QJsonArray font = o.value(QLatin1String("font")).toArray();
    t.fontFace = font.at(0).toString();
    t.fontPointSize = font.at(1).toInt(8);
    t.styles = StringsFrom(o.value(QLatin1String("style")));
    for (const QJsonValue& cv : o.value(QLatin1String("controls")).toArray()) {
        const QJsonObject c = cv.toObject();
        ControlTemplate ct;
        ct.id = c.value(QLatin1String("id")).toInt(-1);
        ct.kind = c.value(QLatin1String("kind")).toString();
        ct.text = c.value(QLatin1String("text")).toString();
        ct.rect = RectFrom(c.value(QLatin1String("rect")).toArray());
        ct.styles = StringsFrom(c.value(QLatin1String("style")));
        ct.className = c.value(QLatin1String("class")).toString();
        ct.image = c.value(QLatin1String("image")).toString();
        ct.items = StringsFrom(c.value(QLatin1String("items")));
        t.controls << ct;
    }
    return t;
}

} // namespace

const DialogTemplate& LoadDialogTemplate(int id)
{
    // Templates are read once and live for the run; only the UI thread asks for them.
    static QHash<int, DialogTemplate> cache;
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.insert(id, Parse(id));
    return *it;
}

QPixmap LoadResourceImage(const QString& name, const QSize& atLeast)
{
    // The names matched by hand: a wildcard filter would build a regular expression, and with
    // it the regular-expression engine, for this one look at start.
    static const QStringList pictures = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    QString file = name + QStringLiteral(".png");
    const char* format = "png";
    // The picture itself may be stored as its raw pixels too ("<name>@<w>x<h>.rgba": 8-bit red,
    // green, blue and straight alpha, rows from the top, not packed by the resource compiler),
    // which are taken as they lie in the program without a decoder.
    if (atLeast.isEmpty()) {
        for (const QString& copy : pictures) {
            const QSize size = SizeInCopyName(copy, name, QLatin1String(".rgba"));
            if (size.isEmpty())
                continue;
            const int w = size.width();
            const int h = size.height();
            const QResource raw(QStringLiteral(":/images/") + copy);
            if (raw.isValid() && raw.compressionAlgorithm() == QResource::NoCompression
                && raw.size() == qint64(w) * h * 4)
                // The pixmap premultiplies the straight alpha as it would the PNG reader's.
                return QPixmap::fromImage(QImage(raw.data(), w, h, w * 4, QImage::Format_RGBA8888));
        }
    } else {
        qint64 best = -1;
        for (const QString& copy : pictures) {
            const QSize size = SizeInCopyName(copy, name, QLatin1String(".ppm"));
            const qint64 area = qint64(size.width()) * size.height();
            if (size.width() >= atLeast.width() && size.height() >= atLeast.height()
                && (best < 0 || area < best)) {
                best = area;
                file = copy;
                format = "ppm";
            }
        }
    }
    if (qstrcmp(format, "ppm") == 0)
        if (QImage pixels = PlainPpmPixels(QStringLiteral(":/images/") + file); !pixels.isNull())
            return QPixmap::fromImage(std::move(pixels));
    QImageReader reader(QStringLiteral(":/images/") + file, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
