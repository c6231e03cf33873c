/*
 * Shows a modal message box for a PromptRequest and returns the button that answered it. The
 * constructor creates all four buttons and hides those not asked for, then layoutBox measures the
 * text, fixes the box's size and has placeButtons set out the bar. The text, its font and the
 * buttons' visibility must therefore be set before layoutBox runs. Clicks record m_answer, and
 * answer() works out a reply when the box was closed without one.
 */
#include "MessageDialog.h"

#include "platform/ui/Theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

namespace norvane::ui {

namespace {

// The least width of the box; layoutBox only adds to it.
constexpr int kClientWidth = 348;
// Includes the button bar, so the text area gets this less kBarHeight and its margins.
constexpr int kClientHeight = 106;

// Icons drawn here rather than taken from a style, so the box looks the same everywhere.
QPixmap boxIcon(PromptKind kind)
{
    const int s = MessageDialog::kIconSize;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    QString glyph;
    switch (kind) {
    case PromptKind::Error:
        fill = QColor(0xC6, 0x28, 0x28);
        glyph = QStringLiteral("\u00D7");
        break;
    case PromptKind::Question:
        fill = QColor(0x1E, 0x6F, 0xC8);
        glyph = QStringLiteral("?");
        break;
    // Plain lands here too, but the constructor hides the icon label for it.
    default:
        fill = QColor(0x2E, 0x7D, 0x32);
        glyph = QStringLiteral("i");
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(6, 6, s - 12, s - 12));
    QFont f = font(QStringLiteral("Arial"), 26, false, true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The rectangle is 2 pixels shorter than the pixmap, which lifts the centred glyph by 1 pixel.
    p.drawText(QRect(0, 0, s, s - 2), Qt::AlignCenter, glyph);
    return pm;
}

} // namespace

QString MessageDialog::shownText(const QString &text, bool rightToLeft)
{
    // Matches a run of lines at the very start that hold nothing but a bracketed name:
    // "[Save]\r\nDisk full" becomes "Disk full". A line break must follow the bracket, so "[Save]
    // failed" stays whole, as does a tag further down, because ^ matches only at the start of the
    // text.
    static const QRegularExpression routineTags(
        QStringLiteral("^(?:\\s*\\[[A-Za-z_][A-Za-z0-9_]*\\][ \\t]*(?:\\r\\n|\\r|\\n))+"));
    QString shown = text;
    shown.remove(routineTags);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A paragraph takes its direction from its first strong letter: a mark of the interface's
    // direction before each one keeps an Arabic message with an English name (or the reverse)
    // reading in order.
    const QChar mark = rightToLeft ? QChar(0x200F) : QChar(0x200E);
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (!line.isEmpty())
            line.prepend(mark);
    // The result can hold invisible marks, so it does not compare equal to the request's text.
    return lines.join(QLatin1Char('\n'));
}

MessageDialog::MessageDialog(const PromptRequest &request, QWidget *parent)
    // A title with its close button only: without a button of its own named, X11 window
    // managers are told every function is allowed and add minimise and maximise.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_request(request)
{
    setObjectName(QStringLiteral("N47FormMsg"));
    setModal(true);
    // Mirrors text alignment, but not the children's positions: those are set by hand, so
    // layoutBox and placeButtons mirror them themselves.
    setLayoutDirection(request.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(request.caption);
    setFont(norvane::ui::font(QStringLiteral("Tahoma"), 8, request.rightToLeft));

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientPanel"));

    auto makeButton = [this](const char *name, const QString &en, const QString &ar) {
        auto *b = new QPushButton(m_request.rightToLeft ? ar : en, m_toolbar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(kButtonWidth, kButtonHeight);
        b->setAutoDefault(true);
        return b;
    };
    m_ok = makeButton("btnOk", QStringLiteral("Ok"), QStringLiteral("موافق"));
    m_cancel = makeButton("btnCancel", QStringLiteral("Cancel"), QStringLiteral("إهمال"));
    m_yes = makeButton("btnYes", QStringLiteral("Yes"), QStringLiteral("نعم"));
    m_no = makeButton("btnNo", QStringLiteral("No"), QStringLiteral("لا"));
    // accept() and reject() leave only two results, so m_answer is what tells Yes from Ok and No
    // from Cancel. It is stored first, so it is in place by the time the dialog finishes.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_answer = PromptAnswer::Ok;
        accept();
    });
    connect(m_yes, &QPushButton::clicked, this, [this] {
        m_answer = PromptAnswer::Yes;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer = PromptAnswer::Cancel;
        reject();
    });
    connect(m_no, &QPushButton::clicked, this, [this] {
        m_answer = PromptAnswer::No;
        reject();
    });

    m_icon = new QLabel(m_client);
    m_icon->setObjectName(request.kind == PromptKind::Question ? QStringLiteral("IcQuestion")
                          : request.kind == PromptKind::Error  ? QStringLiteral("IcError")
                                                               : QStringLiteral("IcInfo"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->setPixmap(boxIcon(request.kind));
    m_icon->setVisible(request.kind != PromptKind::Plain);

    m_info = new QLabel(m_client);
    m_info->setObjectName(QStringLiteral("Info"));
    m_info->setWordWrap(true);
    // Keeps characters such as < and & in a message from being read as markup.
    m_info->setTextFormat(Qt::PlainText);
    m_info->setText(shownText(request.text, request.rightToLeft));
    m_info->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    m_info->setFont(
        norvane::ui::font(QStringLiteral("Arial"), 12, request.rightToLeft, request.rightToLeft));

    // placeButtons and the focus choice below ask isVisibleTo(this), which already honours these
    // settings while the dialog itself is not yet shown; isVisible() would still be false.
    m_ok->setVisible(request.buttons.testFlag(PromptButton::Ok));
    m_cancel->setVisible(request.buttons.testFlag(PromptButton::Cancel));
    m_yes->setVisible(request.buttons.testFlag(PromptButton::Yes));
    m_no->setVisible(request.buttons.testFlag(PromptButton::No));

    layoutBox(request);

    QPushButton *focus = nullptr;
    switch (request.defaultAnswer) {
    case PromptAnswer::Yes:
        focus = m_yes;
        break;
    case PromptAnswer::No:
        focus = m_no;
        break;
    case PromptAnswer::Cancel:
        focus = m_cancel;
        break;
    default:
        focus = m_ok;
        break;
    }
    // A default that is not shown gives way to the first shown button in the order Ok, Yes, No,
    // Cancel: a default of Ok in a Yes and No box puts the focus on Yes.
    if (!focus->isVisibleTo(this)) {
        for (QPushButton *b : {m_ok, m_yes, m_no, m_cancel}) {
            if (b->isVisibleTo(this)) {
                focus = b;
                break;
            }
        }
    }
    focus->setDefault(true);
    focus->setFocus(Qt::OtherFocusReason);
}

void MessageDialog::layoutBox(const PromptRequest &request)
{
    // The box starts at its designed size and grows with the measured text: as wide as the text
    // needs up to two thirds of the screen, taller when the text needs more than an icon's height.
    const QRect screen = (QGuiApplication::primaryScreen())
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 1024, 768);
    const bool hasIcon = request.kind != PromptKind::Plain;
    // The 16 is a margin of 8 on each side; an icon takes its own width and a gap of 8 more.
    int labelWidth = kClientWidth - 16 - (hasIcon ? kIconSize + 8 : 0);
    const int labelHeight = kClientHeight - kBarHeight - 8;
    QFontMetrics fm(m_info->font());
    const QRect measured = fm.boundingRect(QRect(0, 0, screen.width() * 2 / 3, kIconSize),
                                           Qt::TextWordWrap | Qt::TextExpandTabs, m_info->text());
    // Without an icon the label starts at 348 - 16 = 332 wide; text measuring 400 adds 68, giving
    // a box of 416 and, recomputed below, a label of 400.
    int width = kClientWidth + std::max(0, measured.width() - labelWidth);
    // For tall text, kClientHeight - labelHeight is kBarHeight + 8, so the label ends up exactly
    // as high as the measured text.
    int height = kClientHeight;
    if (measured.height() > kIconSize)
        height = measured.height() + (kClientHeight - labelHeight);
    labelWidth = width - 16 - (hasIcon ? kIconSize + 8 : 0);
    // The size cannot change afterwards, so the geometry below is worked out just once.
    setFixedSize(width, height);

    m_toolbar->setGeometry(0, height - kBarHeight, width, kBarHeight);
    m_client->setGeometry(0, 0, width, height - kBarHeight);
    const int clientHeight = height - kBarHeight;
    const bool rtl = request.rightToLeft;
    // Mirrored placement: the icon sits at the leading edge, the text after it.
    auto x = [&](int left, int w) { return rtl ? width - left - w : left; };
    if (hasIcon)
        m_icon->setGeometry(x(8, kIconSize), (clientHeight - kIconSize) / 2, kIconSize, kIconSize);
    const int textLeft = 8 + (hasIcon ? kIconSize + 8 : 0);
    m_info->setGeometry(x(textLeft, labelWidth), 4, labelWidth, clientHeight - 8);
    placeButtons();
    // Centred across the primary screen with a third of the spare height above. On 1024 by 768 a
    // box of 348 by 106 goes to 338, 220. The screen's own origin is added because it need not be
    // zero.
    move(screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 3);
}

// Reads the toolbar's width, so layoutBox must set its geometry first.
void MessageDialog::placeButtons()
{
    const int barWidth = m_toolbar->width();
    const int top = 1;
    const bool pair = m_request.buttons.testFlag(PromptButton::Yes)
                      && m_request.buttons.testFlag(PromptButton::No);
    if (pair) {
        // Centres two buttons with a gap of 2: were the bar 348 and a button 80 wide, they would
        // start at 93 and 175.
        const int l = (barWidth - 2 * kButtonWidth - 2) / 2;
        // Yes stays on the leading side: left in English, right in Arabic.
        if (m_request.rightToLeft) {
            m_no->move(l, top);
            m_yes->move(l + kButtonWidth + 2, top);
        } else {
            m_yes->move(l, top);
            m_no->move(l + kButtonWidth + 2, top);
        }
        // Beside a Yes and No pair, Ok and Cancel go to the ends of the bar, the same in both
        // directions. Moving a hidden one has no visible effect.
        m_ok->move(2, top);
        m_cancel->move(barWidth - kButtonWidth - 2, top);
        return;
    }
    const int centre = (barWidth - kButtonWidth) / 2;
    int visible = 0;
    for (QPushButton *b : {m_ok, m_yes, m_no, m_cancel})
        visible += b->isVisibleTo(this) ? 1 : 0;
    // All four go to the centre; at most one is shown, so none can overlap.
    if (visible <= 1) {
        for (QPushButton *b : {m_ok, m_yes, m_no, m_cancel})
            b->move(centre, top);
        return;
    }
    // Ok with Cancel: a pair like Yes and No.
    const int l = (barWidth - 2 * kButtonWidth - 2) / 2;
    m_ok->move(m_request.rightToLeft ? l + kButtonWidth + 2 : l, top);
    m_cancel->move(m_request.rightToLeft ? l : l + kButtonWidth + 2, top);
}

// Returns the button even when this box hides it.
QPushButton *MessageDialog::button(PromptButton which) const
{
    switch (which) {
    case PromptButton::Ok:
        return m_ok;
    case PromptButton::Cancel:
        return m_cancel;
    case PromptButton::Yes:
        return m_yes;
    case PromptButton::No:
        return m_no;
    }
    // Reached by a value that is not exactly one of the four, such as a combination of flags.
    return nullptr;
}

PromptAnswer MessageDialog::answer() const
{
    if (m_answer != PromptAnswer::None)
        return m_answer;
    // Closed some other way (Escape): the negative answer of the buttons shown.
    if (result() == QDialog::Accepted)
        return m_request.buttons.testFlag(PromptButton::Yes) ? PromptAnswer::Yes
                                                             : PromptAnswer::Ok;
    // No comes before Cancel: a box with Yes, No and Cancel closed by Escape answers No. One with
    // Ok alone answers Ok.
    if (m_request.buttons.testFlag(PromptButton::No))
        return PromptAnswer::No;
    return m_request.buttons.testFlag(PromptButton::Cancel) ? PromptAnswer::Cancel
                                                            : PromptAnswer::Ok;
}

PromptAnswer MessageDialog::run(const PromptRequest &request)
{
    // The widget check is what makes the cast valid. Without a widget parent the active window is
    // used, and if there is none the box has no parent.
    QWidget *parent = request.parent && request.parent->isWidgetType()
                          ? static_cast<QWidget *>(request.parent)
                          : QApplication::activeWindow();
    MessageDialog box(request, parent);
    // Blocks in an event loop of its own until the box closes, while other events are still
    // delivered.
    box.exec();
    return box.answer();
}

} // namespace norvane::ui

#include "moc_MessageDialog.cpp"
