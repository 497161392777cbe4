#include "platform/DialogStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

constexpr int kComboArrowWidth = 13;
constexpr int kComboFrame = 1;
constexpr int kComboTextIndent = 3;
constexpr int kTabVerticalSpace = 8;
// Rows per band of a tab control's frame; see drawPrimitive.
constexpr int kFrameBand = 40;

class CDialogControlStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override
    {
        if (cc == CC_ComboBox && opt) {
            const QRect r =
                opt->rect.adjusted(kComboFrame, kComboFrame, -kComboFrame, -kComboFrame);
            if (sc == SC_ComboBoxArrow)
                return visualRect(
                    opt->direction, opt->rect,
                    QRect(r.right() - kComboArrowWidth + 1, r.top(), kComboArrowWidth, r.height()));
            if (sc == SC_ComboBoxEditField)
                return visualRect(opt->direction, opt->rect,
                                  QRect(r.left() + kComboTextIndent, r.top(),
                                        r.width() - kComboTextIndent - kComboArrowWidth,
                                        r.height()));
        }
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override
    {
        // Qt's raster engine hands the lines of a primitive of more than about a hundred rows to
        // a pool of worker threads, and starting that pool costs more than the frame itself, at
        // the first paint of the window. Drawn in bands of a few dozen rows, the tab control's
        // frame keeps the same pixels and is drawn on the window's thread.
        if (pe == PE_FrameTabWidget && opt && p && opt->rect.height() > kFrameBand) {
            const QRect r = opt->rect;
            for (int top = r.top(); top <= r.bottom(); top += kFrameBand) {
                p->save();
                p->setClipRect(QRect(r.left(), top, r.width(), kFrameBand), Qt::IntersectClip);
                QProxyStyle::drawPrimitive(pe, opt, p, w);
                p->restore();
            }
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override
    {
        if (m == PM_TabBarTabHSpace)
            return 0;
        if (m == PM_TabBarTabVSpace)
            return kTabVerticalSpace;
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};

} // namespace

QStyle* DialogControlStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CDialogControlStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}
