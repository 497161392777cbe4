/*
 * Fills the notes page when its dialog is initialised: a fixed table of rows becomes one text that
 * can be selected but not edited, and a label gets a link to the site address. A click on that
 * link is passed to OpenWebAddress. The text needs no built page, since NotesText is static and
 * reads the table alone.
 */
#include "volumes/Tab5.h"

#include "VescatVersion.h"
#include "platform/Controls.h"
#include "platform/WebAddress.h"

namespace {

const char16_t* const kNotes[] = {
    u"" VESCAT_TITLE,
    u"______________________________________________",
    u"",
    u"1.本软件根据 TSG 21-2016、TSG R0004-2009 划类图表编写",
    u"2.计算使用单位:长度为毫米(mm),容积为升(L)",
    u"3.标准椭圆封头,Di\u2264"
    u"2000时h=25,Di>2000时h=40",
    u"4.介质毒性程度和爆炸危险程度依据HG20660-2000",
    u"",
    u"计算按钮: 壳体,管箱,换热管的各几何容积累加",
    u"累加按钮: 将当前标签上容积累加到已有容积",
    u"______________________________________________",
    u"",
    u"Copyright (C) 2013 Orvane. All rights reserved.",
};

} // namespace

CTab5::CTab5() : CDialog(kTemplateOf<NotesPage>) {}

QString CTab5::NotesText()
{
    QString text;
    for (const char16_t* row : kNotes)
        text += QString::fromUtf16(row) + QStringLiteral("\r\n");
    return text;
}

bool CTab5::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* notes = Item<CMultiEdit>(NotesPage::Notes);
    notes->setText(NotesText());
    // Read-only, but the text can still be selected by mouse or keyboard and copied.
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without a border the notes lie on the page itself: no field colour of their own.
    QPalette pal = notes->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    notes->setPalette(pal);

    auto* link = Item<CLinkCtrl>(NotesPage::SiteLink);
    const QString site = MakerSiteAddress();
    // One arg call puts in both texts, so a sequence such as %20 in the address is not taken for a
    // place marker. Escaping keeps an & from being read as markup.
    link->setText(QStringLiteral("%1&nbsp;&nbsp;<a href=\"%2\">%2</a>")
                      .arg(QString::fromUtf16(u"检查更新"), site.toHtmlEscaped()));
    // QLabel emits linkActivated only while openExternalLinks is off, which is its default.
    connect(link, &QLabel::linkActivated, this,
            [](const QString& address) { OpenWebAddress(address); });
    return true;
}
