#include "banner/Banner.h"

#include <QLoggingCategory>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtDebug>

#include "banner/BannerCache.h"
#include "banner/BannerFile.h"
#include "banner/BannerMarkup.h"
#include "banner/BannerView.h"
#include "platform/Text.h"

namespace {

QString LoadPage()
{
    QFile page(QStringLiteral(":/html/108.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(page.readAll());
}

// The page with `inner` as the inner markup of its element "BANNER_Vescat"; empty when the page
// has no such element.
QString WithInnerHtml(const QString& page, const QString& inner)
{
    static const QRegularExpression open(
        QStringLiteral(R"(<body\b[^>]*\bid\s*=\s*["']?BANNER_Vescat["']?[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close(QStringLiteral("</body\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = open.match(page);
    if (!m.hasMatch())
        return {};
    const qsizetype from = m.capturedEnd();
    const QRegularExpressionMatch c = close.match(page, from);
    const qsizetype to = c.hasMatch() ? c.capturedStart() : page.size();
    return page.left(from) + inner + page.mid(to);
}

} // namespace

CBanner::CBanner() : CDialog(kTemplateOf<BannerForm>) {}

CBanner::~CBanner() = default;

bool CBanner::OnInitDialog()
{
    // At the template's place, the main window's top-left corner; without this a dialog centres
    // itself over its parent when first shown.
    move(0, 0);
    m_strPage = LoadPage();
    // Like a browser's page, it completes after the window that holds it has been set up.
    QMetaObject::invokeMethod(this, &CBanner::OnDocumentComplete, Qt::QueuedConnection);
    return true;
}

CBannerView* CBanner::View()
{
    if (!m_pView) {
        m_pView = new CBannerView(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pView);
    }
    return m_pView;
}

void CBanner::keyPressEvent(QKeyEvent* e)
{
    // Not a dialog of its own: Escape and Enter belong to the main window.
    e->ignore();
}

// Why a body is or is not shown, one line at each decision: debug lines, off unless asked for
// (QT_LOGGING_RULES="vescat.banner.debug=true"); what the user should know of is info.
Q_LOGGING_CATEGORY(lcBanner, "vescat.banner", QtInfoMsg)

void CBanner::OnDocumentComplete()
{
    if (m_bFilled)
        return;
    m_bFilled = true;

    // The cache first: without a body to show, the page's markup need not be searched at all.
    const QString cachePath = BannerCachePath();
    const CacheRead cache = ReadCacheText(cachePath);
    if (cache.state != CacheState::Read) {
        qCDebug(lcBanner) << "no body shown: the cache is missing, refused or damaged"
                          << static_cast<int>(cache.state);
        return;
    }
    const std::u16string body = BannerBody(cache.text);
    if (body.size() <= 2) {
        qCDebug(lcBanner) << "no body shown: the cached text holds no body between the markers";
        return;
    }
    if (WithInnerHtml(m_strPage, QString()).isEmpty()) {
        qCDebug(lcBanner) << "no body shown: the page has no place for it";
        return;
    }
    const QString page = WithInnerHtml(m_strPage, Q(body));
    if (!IsBannerMarkupSafe(page.toStdU16String())) {
        qCDebug(lcBanner) << "no body shown: its markup is nested or sized beyond the bounds";
        return;
    }

    // From here on Qt reads and lays out the body: marked, so that a crash in there is not
    // repeated at every start. A body whose layout died rests for a while and is tried again once.
    const LayoutStep step =
        DecideBannerLayout(ReadBannerLayoutMark(cachePath), BannerBodyDigest(body),
                           QDateTime::currentSecsSinceEpoch());
    const QString markProblem =
        step.write ? WriteBannerLayoutMark(cachePath, *step.write) : QString();
    if (!step.layOut) {
        qCInfo(lcBanner).noquote() << "banner: the cached body is not shown, the layout of it died"
                                   << (!step.write || step.write->state == LayoutMarkState::Dead
                                           ? "twice; refused until the server sends another"
                                           : "at a recent start; tried again later");
        return;
    }
    if (!markProblem.isEmpty())
        qCInfo(lcBanner).noquote() << "banner: no crash-guard mark can be written at"
                                   << QDir::toNativeSeparators(BannerLayoutMarkPath(cachePath))
                                   << "(" << markProblem << "); the body is shown unguarded";
    const bool fits = CBannerView::IsWithinLayoutBounds(page);
    if (fits) {
        CBannerView* view = View();
        layout()->activate();
        view->ShowMarkup(page);
        view->LayOutNow();
    }
    ClearBannerLayoutMark(cachePath);
    if (!fits) {
        qCDebug(lcBanner) << "no body shown: its laid-out size is beyond the strip's bounds";
        return;
    }
    ShowWindow(this, ShowCmd::Show);
    emit shown();
}
