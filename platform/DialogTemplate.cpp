#include "platform/DialogTemplate.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QPixmap LoadResourceImage(const QString& name)
{
    QImageReader reader(QStringLiteral(":/images/%1.png").arg(name), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
