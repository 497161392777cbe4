/*
 * Turns a numbered template into a live Qt dialog and gives access to its controls by number.
 * Create sets the window flags, the font and the dialog-unit scale taken from that font; the
 * controls follow at once, or later through BuildPendingControls, which the first showing or the
 * first question about a control sets off. Lookups go through one table of controls by number, and
 * texts, numbers and check marks are read and written through casts to the widget's real kind.
 * Radio buttons also sit in a table of groups, which is consulted when one is unchecked by
 * program. Event handlers at the end keep a child dialog's keys and clicks apart from those of the
 * window around it.
 */
#include "platform/Dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "platform/Controls.h"
#include "platform/DialogStyle.h"
#include "platform/DialogUnits.h"
#include "platform/FieldText.h"
#include "platform/Fonts.h"
#include "platform/GridCtrl.h"

bool ShowWindow(QWidget* w, ShowCmd cmd)
{
    // Read before the switch, since each of its cases can change the visibility that is reported.
    const bool wasVisible = w->isVisible();
    switch (cmd) {
    case ShowCmd::Hide:
        w->hide();
        break;
    case ShowCmd::Show:
        w->show();
        break;
    case ShowCmd::ShowNormal:
        w->showNormal();
        w->raise();
        w->activateWindow();
        break;
    case ShowCmd::ShowNoActivate: {
        // The attribute is lent to this one showing and then put back, so that a later plain
        // show() activates the window or not as it did before.
        const bool had = w->testAttribute(Qt::WA_ShowWithoutActivating);
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->showNormal();
        w->setAttribute(Qt::WA_ShowWithoutActivating, had);
        break;
    }
    case ShowCmd::Maximize:
        w->showMaximized();
        break;
    case ShowCmd::Minimize:
        w->showMinimized();
        break;
    }
    return wasVisible;
}

CDialog::CDialog(int templateId) : QDialog(nullptr), m_templateId(templateId) {}

CDialog::~CDialog() = default;

const DialogTemplate& CDialog::Template() const { return LoadDialogTemplate(m_templateId); }

// The order matters: flags, then font, then base units, then the client size, which is converted
// with those units. A second call returns true at once and ignores its arguments, so neither a new
// parent nor another `when` takes effect.
bool CDialog::Create(QWidget* parent, Controls when)
{
    if (m_created)
        return true;
    const DialogTemplate& t = Template();

    Qt::WindowFlags flags;
    if (t.has(QStringLiteral("child"))) {
        flags = Qt::Widget;
    } else if (!t.has(QStringLiteral("caption"))) {
        flags = Qt::Tool | Qt::FramelessWindowHint;
    } else {
        // With the customize hint the title bar carries just the buttons asked for below, instead
        // of the default set.
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (t.has(QStringLiteral("sysmenu")))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (t.has(QStringLiteral("minimizebox")))
            flags |= Qt::WindowMinimizeButtonHint;
        if (t.has(QStringLiteral("maximizebox")))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    setParent(parent, flags);
    // A child dialog stays where it is put; a dialog would otherwise centre itself over its
    // parent when first shown.
    if (flags == Qt::Widget)
        setAttribute(Qt::WA_Moved);
    setWindowTitle(t.caption);

    QFont font(DialogFontFamily(t.fontFace));
    font.setPointSize(t.fontPointSize);
    setFont(font);
    const QFontMetrics fm(font);
    m_baseUnits = QSize(DialogBaseUnitWidth(font, fm), fm.height());

    const QSize client = MapDialogSize(t.size);
    // A captioned window without a sizing frame is held at the template's size; child and
    // captionless dialogs only start at it and can be resized by code.
    if (t.has(QStringLiteral("caption")) && !t.has(QStringLiteral("thickframe")))
        setFixedSize(client);
    else
        resize(client);

    // Both flags are set before anything is built: OnInitDialog may ask for controls by name, and
    // NamedItem stops the program while m_created is false.
    m_created = true;
    m_controlsPending = true;
    if (when == Controls::Now)
        BuildPendingControls();
    return true;
}

void CDialog::BuildPendingControls()
{
    if (!m_controlsPending)
        return;
    // Cleared first, because GetDlgItem calls back into this method while the flag is set: a
    // lookup from OnInitDialog would otherwise build the controls again, without end. The result
    // of OnInitDialog is not used.
    m_controlsPending = false;
    BuildControls();
    OnInitDialog();
}

// show() and exec() both arrive here, so delayed controls exist before the first paint. Hiding a
// dialog builds nothing.
void CDialog::setVisible(bool visible)
{
    if (visible)
        BuildPendingControls();
    QDialog::setVisible(visible);
}

int CDialog::DoModal()
{
    Create(nullptr);
    return exec();
}

// The edges are converted, not the width and height, so that controls which touch in the template
// also touch in pixels. With base units 6 by 13, x = 5 and width 5 give a left edge of (60 + 4) /
// 8 = 8 and a right edge of (120 + 4) / 8 = 15, hence 7 pixels, where a width of 5 converted by
// itself would give 8. A neighbour at x = 10 starts at 15 as well. The half added before the
// division takes the sign of the value, as integer division cuts towards zero.
QRect CDialog::MapDialogRect(const QRect& du) const
{
    // Rounded like the platform's MulDiv.
    auto mx = [this](int v) { return (v * m_baseUnits.width() * 2 + (v >= 0 ? 4 : -4)) / 8; };
    auto my = [this](int v) { return (v * m_baseUnits.height() * 2 + (v >= 0 ? 8 : -8)) / 16; };
    const int left = mx(du.x()), top = my(du.y());
    return QRect(left, top, mx(du.x() + du.width()) - left, my(du.y() + du.height()) - top);
}

QSize CDialog::MapDialogSize(const QSize& du) const
{
    return MapDialogRect(QRect(QPoint(0, 0), du)).size();
}

// Controls are made in template order, which also gives Qt's initial Tab order and lets later
// controls lie above earlier ones.
void CDialog::BuildControls()
{
    QButtonGroup* group = nullptr;
    for (const ControlTemplate& c : Template().controls) {
        // A "group" flag on a control of whatever kind closes the running radio group; the next
        // radio button opens a new one. Radios A (group), B, C (group), D thus form the pairs A, B
        // and C, D.
        if (c.has(QStringLiteral("group")))
            group = nullptr;
        QWidget* w = MakeControl(c);
        w->setObjectName(QString::number(c.id));
        // A combo's height is capped while still in dialog units, so the limit scales with the
        // font like the rest of the template.
        QRect place = c.rect;
        if (qobject_cast<QComboBox*>(w))
            place.setHeight(qMin(place.height(), kComboBoxHeight));
        w->setGeometry(MapDialogRect(place));
        if (c.has(QStringLiteral("notab")))
            w->setFocusPolicy(Qt::ClickFocus);
        // Number -1 is not entered in the table, and of several controls with one number the first
        // keeps the entry; the others are still made and shown but cannot be looked up.
        if (c.id != -1 && !m_items.contains(c.id))
            m_items.insert(c.id, w);
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // Exclusion comes from the button group alone: all the radios share the dialog as
            // parent, so a rule among siblings could not tell the groups apart.
            radio->setAutoExclusive(false);
            if (!group)
                group = new QButtonGroup(this);
            group->addButton(radio);
            m_radioGroups.insert(radio, group);
        }
        w->show();
    }
}

// Each widget gets the dialog as its parent, which deletes it in the end. A kind that matches none
// of the tests, a custom control of another class included, ends up as a static label.
QWidget* CDialog::MakeControl(const ControlTemplate& c)
{
    const QString& k = c.kind;
    if (k == QLatin1String("edit")) {
        if (c.has(QStringLiteral("multiline"))) {
            auto* e = new CMultiEdit(this);
            e->setReadOnly(c.has(QStringLiteral("readonly")));
            if (c.has(QStringLiteral("noborder")))
                e->setFrameShape(QFrame::NoFrame);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            e->setLineWrapMode(QPlainTextEdit::NoWrap);
            e->setPlainText(c.text);
            return e;
        }
        auto* e = new CEdit(this);
        // A new edit is empty already: setting no text would lay its line out for nothing.
        if (!c.text.isEmpty())
            e->setText(c.text);
        if (c.has(QStringLiteral("readonly"))) {
            e->setReadOnly(true);
            // A result is copied by a click; Tab goes from input to input.
            e->setFocusPolicy(Qt::ClickFocus);
            QPalette pal = e->palette();
            // The field takes the window's colour as its background, which sets results apart from
            // input.
            pal.setColor(QPalette::Base, pal.color(QPalette::Window));
            e->setPalette(pal);
        }
        if (c.has(QStringLiteral("right")))
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c.has(QStringLiteral("center")))
            e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        if (c.has(QStringLiteral("noborder")))
            e->setFrame(false);
        return e;
    }
    if (k == QLatin1String("radio"))
        return new QRadioButton(c.text, this);
    if (k == QLatin1String("button")) {
        auto* b = new QPushButton(c.text, this);
        if (c.has(QStringLiteral("default")))
            b->setDefault(true);
        return b;
    }
    if (k == QLatin1String("groupbox")) {
        auto* g = new QGroupBox(c.text, this);
        // Like the platform's group boxes: clicks pass through to the dialog body.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    if (k == QLatin1String("picture")) {
        auto* p = new CPicture(this);
        // The copy that covers the control's pixels, so that the strip is drawn as stored.
        p->setPixmap(LoadResourceImage(
            c.image, (QSizeF(MapDialogRect(c.rect).size()) * devicePixelRatio()).toSize()));
        // The image is asked for in device pixels (100 by 40 at a ratio of 1.5 makes 150 by 60)
        // and then fitted to the label, whatever size comes back.
        p->setScaledContents(true);
        // Without "notify" the label never sees the mouse, so CPicture::clicked is not raised and
        // the press goes to the dialog.
        if (!c.has(QStringLiteral("notify")))
            p->setAttribute(Qt::WA_TransparentForMouseEvents);
        return p;
    }
    if (k == QLatin1String("tab")) {
        auto* tabs = new QTabWidget(this);
        // Its frame drawn without starting the raster engine's worker threads.
        tabs->setStyle(DialogControlStyle());
        return tabs;
    }
    if (k == QLatin1String("tabbar")) {
        auto* bar = new QTabBar(this);
        for (const QString& item : c.items)
            bar->addTab(item);
        bar->setDrawBase(false);
        bar->setExpanding(false);
        bar->setUsesScrollButtons(false);
        return bar;
    }
    if (k == QLatin1String("listview"))
        return new CListCtrl(this);
    if (k == QLatin1String("combo")) {
        auto* box = new CComboBox(this);
        // A narrow drop-down button and little padding, as on the platform, so that the narrow
        // combos of the templates show their whole text.
        box->SetStyleWhenMade(DialogControlStyle());
        // Filled after the style is set, since SetStyleWhenMade expects a box just made. Adding to
        // an empty box also chooses its first item.
        box->addItems(c.items);
        return box;
    }
    if (k == QLatin1String("link")) {
        auto* l = new CLinkCtrl(this);
        l->setText(c.text);
        return l;
    }
    if (k == QLatin1String("custom") && c.className == QLatin1String("MFCGridCtrl"))
        return new CGridCtrl(this);

    auto* label = new CStatic(c.text, c.has(QStringLiteral("notify")), this);
    Qt::Alignment a = Qt::AlignTop;
    a |= c.has(QStringLiteral("center"))  ? Qt::AlignHCenter
         : c.has(QStringLiteral("right")) ? Qt::AlignRight
                                          : Qt::AlignLeft;
    label->setAlignment(a);
    return label;
}

QWidget* CDialog::GetDlgItem(int id) const
{
    // Controls left for later are built at the first question about one of them, so that to
    // every caller they look as if they had been there from the start.
    if (m_controlsPending)
        const_cast<CDialog*>(this)->BuildPendingControls();
    // Null for a number not in the table, and for every number before Create, when nothing is
    // pending and nothing is built.
    return m_items.value(id, nullptr);
}

// The template is compared before the lookup because two templates may use the same number: the
// lookup alone could return a control, but the wrong one. The names are copied into a QByteArray
// as a string_view need not end in the zero that %s relies on.
QWidget* CDialog::NamedItem(int templateId, std::string_view names, int id) const
{
    const QByteArray set(names.data(), qsizetype(names.size()));
    if (templateId != m_templateId)
        qFatal("%s control %d (template %d) asked of a dialog on template %d", set.constData(), id,
               templateId, m_templateId);
    if (!m_created)
        qFatal("%s control %d asked before the dialog on template %d was created", set.constData(),
               id, m_templateId);
    QWidget* w = GetDlgItem(id);
    if (!w)
        qFatal("template %d (%s) has no control %d", m_templateId, set.constData(), id);
    return w;
}

void CDialog::FailKind(const QWidget* w, int id, std::string_view names, const char* kind) const
{
    const QByteArray set = names.empty()
                               ? QByteArray()
                               : " (" + QByteArray(names.data(), qsizetype(names.size())) + ")";
    // Tested first, as the message below reads the class name from the widget.
    if (!w)
        qFatal("template %d%s has no control %d", m_templateId, set.constData(), id);
    qFatal("control %d of template %d%s is a %s, not a %s", id, m_templateId, set.constData(),
           w->metaObject()->className(), kind);
}

// A null widget fails every cast and gives an empty text, which is how GetDlgItemText answers for
// a number the template lacks.
QString CDialog::TextOf(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<const CMultiEdit*>(w))
        return m->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* box = qobject_cast<const QComboBox*>(w))
        return box->currentText();
    if (auto* bar = qobject_cast<const QTabBar*>(w))
        return bar->tabText(bar->currentIndex());
    return QString();
}

double CDialog::NumberOf(const QWidget* w) { return FieldNumber(TextOf(w)); }

// Takes the same kinds as TextOf; a null widget or another kind is left alone. Fields raise
// textChanged from here just as they do from typing.
void CDialog::SetTextOf(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* m = qobject_cast<CMultiEdit*>(w))
        m->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* box = qobject_cast<QComboBox*>(w))
        box->setCurrentText(text); // a text that is none of its items leaves the choice alone
    else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        // No match leaves the current tab as it is; among tabs with equal texts the last one ends
        // up chosen.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == text)
                bar->setCurrentIndex(i);
    }
}

QString CDialog::GetDlgItemText(int id) const { return TextOf(GetDlgItem(id)); }

double CDialog::GetDlgItemNumber(int id) const { return NumberOf(GetDlgItem(id)); }

void CDialog::SetDlgItemText(int id, const QString& text) { SetTextOf(GetDlgItem(id), text); }

// A missing control, or one that is no button, counts as unchecked here, while the overload taking
// a name stops the program.
bool CDialog::IsDlgButtonChecked(int id) const
{
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return b && b->isChecked();
}

void CDialog::CheckDlgButton(int id, bool checked)
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        SetCheck(b, checked);
}

void CDialog::SetCheck(QAbstractButton* b, bool checked)
{
    QButtonGroup* g = m_radioGroups.value(b, nullptr);
    // An exclusive group refuses to uncheck its checked button, so with A checked out of A and B a
    // plain setChecked(false) would do nothing. Lifting the exclusion for the change leaves
    // neither checked. Checking needs no such step: the group unchecks the other button itself.
    if (g && !checked && g->exclusive()) {
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    b->setChecked(checked);
}

void CDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter and Esc inside a child dialog belong to the window around it (its default button,
    // its closing); left to QDialog, the child would accept or hide itself.
    if (!isWindow()
        && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter
            || e->key() == Qt::Key_Escape)) {
        // An ignored key event travels on to the parent widget, and so reaches the surrounding
        // window.
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CDialog::mousePressEvent(QMouseEvent* e)
{
    // The base handler runs first, since it may leave the event ignored; accepting it afterwards
    // is what stops it here.
    QDialog::mousePressEvent(e);
    // A child dialog's clicks are its own; they do not travel on to the window behind it.
    if (!isWindow())
        e->accept();
}

void CDialog::mouseReleaseEvent(QMouseEvent* e)
{
    QDialog::mouseReleaseEvent(e);
    if (!isWindow())
        e->accept();
}

void CDialog::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    // Only a frameless top-level window draws its own border. A one-pixel outline covers one pixel
    // more than the rectangle's width and height, hence the -1: at 200 by 100 the rectangle is 199
    // by 99 and its right and bottom lines fall on the last visible pixels.
    if (isWindow() && (windowFlags() & Qt::FramelessWindowHint)
        && Template().has(QStringLiteral("border"))) {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
