#pragma once

#include "platform/Dialog.h"

class CBannerView;

// The banner strip over the main window's picture strip: page 108 filled from the banner cache
// once it has loaded. Shows itself, and says so, when the cached body has three or more UTF-16
// units; otherwise it stays hidden.
class CBanner : public CDialog
{
    Q_OBJECT
public:
    CBanner();
    ~CBanner() override;

    // The page's view, made when first asked for: a strip that stays hidden never builds one.
    CBannerView* View();

signals:
    // The strip has been filled and shown; the window under it hides what it covers.
    void shown();

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* e) override;
    // The page has finished loading: fill it from the cache.
    void OnDocumentComplete();

private:
    CBannerView* m_pView = nullptr;
    QString m_strPage;
    bool m_bFilled = false;
};
