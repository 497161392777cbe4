#pragma once

#include <QTextBrowser>

// The banner's rich-text view, for display only: it loads nothing (no image, style sheet or any
// other resource, from the network, from files or inline), follows no link, shows no context
// menu, selects and copies nothing, takes no focus and ignores keys and the wheel.
class CBannerView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit CBannerView(QWidget* parent = nullptr);

    // Shows the page's markup; the page sets its own colours, with no margin.
    void ShowMarkup(const QString& html);

    // Lays the shown markup out at the view's size and paints it once off screen, which is what
    // the first paint on screen would do.
    void LayOutNow();

    // Whether the markup, read into a document that is never laid out, nests its tables and other
    // frames no deeper, and holds no more table cells, than the banner's bounds allow. This is the
    // reader's own account of what the layout would face.
    static bool IsWithinLayoutBounds(const QString& html);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};
