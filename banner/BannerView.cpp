#include "banner/BannerView.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QWheelEvent>

#include <algorithm>
#include <utility>
#include <vector>

#include "banner/BannerMarkup.h"

namespace {

// A document that resolves no resource at all. The base class would fall back to local files and
// decode data: addresses; this one gives nothing for every name.
class CBannerDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Stands in for Qt's image handler, which loads an image file by its name whenever the document
// gives no data for it. Here an image keeps the size its markup asks for and draws nothing.
class CNoImageHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        return QSizeF(image.hasProperty(QTextFormat::ImageWidth) ? image.width() : 0.0,
                      image.hasProperty(QTextFormat::ImageHeight) ? image.height() : 0.0);
    }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

} // namespace

CBannerView::CBannerView(QWidget* parent) : QTextBrowser(parent)
{
    auto* doc = new CBannerDocument(this);
    setDocument(doc);
    doc->documentLayout()->registerHandler(QTextFormat::ImageObject, new CNoImageHandler(doc));

    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setCursor(Qt::ArrowCursor);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);

    // The page's own colours, also where its body does not reach.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0x13, 0x6E, 0x35));
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
}

void CBannerView::ShowMarkup(const QString& html)
{
    setHtml(html);
    document()->setDocumentMargin(0);
}

void CBannerView::LayOutNow()
{
    QImage probe(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    viewport()->render(&probe);
}

bool CBannerView::IsWithinLayoutBounds(const QString& html)
{
    CBannerDocument doc;
    doc.setHtml(html);
    int deepest = 0;
    qint64 cells = 0;
    std::vector<std::pair<QTextFrame*, int>> todo{{doc.rootFrame(), 0}};
    while (!todo.empty()) {
        const auto [frame, depth] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, depth);
        if (const auto* table = qobject_cast<QTextTable*>(frame))
            cells += qint64(table->rows()) * table->columns();
        for (QTextFrame* child : frame->childFrames())
            todo.emplace_back(child, depth + 1);
    }
    return deepest <= kBannerMarkupBounds.tables && cells <= kBannerMarkupBounds.cells;
}

void CBannerView::keyPressEvent(QKeyEvent* e) { e->ignore(); }

void CBannerView::keyReleaseEvent(QKeyEvent* e) { e->ignore(); }

void CBannerView::wheelEvent(QWheelEvent* e) { e->accept(); }

void CBannerView::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void CBannerView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void CBannerView::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void CBannerView::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

void CBannerView::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

#include "BannerView.moc"
