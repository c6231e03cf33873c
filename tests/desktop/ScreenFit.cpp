#include "tests/desktop/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace norvane::test {

// The control and the chain of its parents up to the window, for the message of a fault.
QString placeOf(const QWidget *w, const QWidget *window);

namespace {

// Scrolled content, or a control a collapsed panel holds: shown by its own means.
bool shownByItsParent(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
        if (p->width() == 0 || p->height() == 0)
            return true;
    }
    return false;
}

QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> shown;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || shownByItsParent(w, window))
            continue;
        shown << w;
    }
    return shown;
}

QString plain(QString text)
{
    // A mnemonic marker takes no room; a doubled one shows as one.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The column titles of a table whose section is narrower than the title, or which stand out of
// the table's edge where the table does not scroll sideways to show them.
QStringList cutTitles(const QTableView *view, const QString &place)
{
    QStringList cut;
    const QHeaderView *header = view->horizontalHeader();
    const QAbstractItemModel *model = view->model();
    if (!model || header->isHidden())
        return cut;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const bool scrolls = view->horizontalScrollBar()->maximum() > 0;
    for (int i = 0; i < header->count(); ++i) {
        const int size = header->sectionSize(i);
        if (header->isSectionHidden(i) || size == 0)
            continue;
        const QString title = model->headerData(i, Qt::Horizontal).toString();
        const QVariant font = model->headerData(i, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics fm(font.canConvert<QFont>() ? font.value<QFont>() : header->font());
        int widest = 0;
        for (const QString &line : title.split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
        const int at = header->sectionViewportPosition(i);
        if (widest > 0 && widest + 2 * margin > size)
            cut << place + QStringLiteral(" title: ") + title;
        else if (!scrolls && (at < 0 || at + size > header->width() + 1))
            cut << place + QStringLiteral(" title at the edge: ") + title;
    }
    return cut;
}

// A field name ("Bar_code", "Custody_id") or an internal command name ("PRINTREP406").
bool isRawName(const QString &text)
{
    static const QRegularExpression field(
        QStringLiteral("^[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+$"));
    static const QRegularExpression command(QStringLiteral("^[A-Z]{4,}[0-9]+$"));
    const QString t = plain(text).trimmed();
    return field.match(t).hasMatch() || command.match(t).hasMatch();
}

// An eight-digit number that is a date yyyymmdd.
bool isStoredDate(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^(19|20)\\d{6}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    const int n = t.toInt();
    return QDate::isValid(n / 10000, n / 100 % 100, n % 100);
}

// A column title or a box name that says it holds a date.
bool namesADate(const QString &name)
{
    return name.contains(QLatin1String("date"), Qt::CaseInsensitive)
           || name.contains(QStringLiteral("تاريخ")) || name.contains(QStringLiteral("ت."));
}

// A column title or a caption that names a choice by its number or kind ("Employee no.",
// "Type", "Stocktaking unit"): a 0 under it is nothing chosen, which shows blank.
bool namesAChoice(const QString &name)
{
    static const QRegularExpression choice(
        QStringLiteral("(\\bno\\.|\\bnumber\\b|\\btype\\b|\\bunit\\b|رقم|نوع|وحدة)"),
        QRegularExpression::CaseInsensitiveOption);
    return choice.match(name).hasMatch();
}

// A caption with its value run together, the value a 0 for nothing chosen ("Voucher no. 0").
bool showsNothingChosenAsZero(const QString &text)
{
    static const QRegularExpression zero(QStringLiteral("^(.*\\S)\\s*:?\\s+0$"));
    const QRegularExpressionMatch m = zero.match(plain(text).trimmed());
    return m.hasMatch() && namesAChoice(m.captured(1));
}

// The caption of a box: the label it is the buddy of, else the nearest label on its row on the
// side its text starts from (left of it, or right of it when right-to-left).
const QLabel *captionOf(const QWidget *box, QWidget *window)
{
    const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
    const QLabel *nearest = nullptr;
    int gap = std::numeric_limits<int>::max();
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label == box || label->isWindow() || !label->isVisibleTo(window)
            || label->text().trimmed().isEmpty())
            continue;
        if (label->buddy() == box)
            return label;
        const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
        const int middle = r.center().y();
        if (middle < at.top() || middle > at.bottom())
            continue;
        const int d = box->isRightToLeft() ? r.left() - at.right() : at.left() - r.right();
        if (d >= -2 && d < gap) {
            gap = d;
            nearest = label;
        }
    }
    return nearest;
}

QStringList rawCells(const QTableView *view, const QString &place)
{
    QStringList faults;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return faults;
    const QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (!header->isHidden() && isRawName(title))
            faults << place + QStringLiteral(" column title: ") + title;
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
            const QString text = model->data(model->index(r, c)).toString();
            const bool zero = text.trimmed() == u"0";
            if (isStoredDate(text) || (namesADate(title) && zero) || (namesAChoice(title) && zero)
                || isRawName(text))
                faults << place + QStringLiteral(" column ") + title + QStringLiteral(": ") + text;
        }
    }
    return faults;
}

} // namespace

QStringList rawMessage(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    QStringList faults;
    for (const QRegularExpressionMatch &m : quoted.globalMatch(text))
        if (isRawName(m.captured(1)))
            faults << QStringLiteral("message names ") + m.captured(1) + QStringLiteral(": ")
                          + text;
    if (isRawName(text))
        faults << QStringLiteral("message: ") + text;
    return faults;
}

QStringList rawTexts(QWidget *window)
{
    QStringList faults;
    if (isRawName(window->windowTitle()))
        faults << describe(window) + QStringLiteral(" title: ") + window->windowTitle();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QLabel *caption =
                label->text().trimmed() == u"0" ? captionOf(label, window) : nullptr;
            if (isRawName(label->text()) || showsNothingChosenAsZero(label->text())
                || (caption && namesAChoice(plain(caption->text()))))
                faults << placeOf(w, window) + QStringLiteral(": ") + label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (isRawName(button->text()))
                faults << placeOf(w, window) + QStringLiteral(": ") + button->text();
        } else if (auto *box = qobject_cast<QLineEdit *>(w)) {
            const QString text = box->text();
            const bool zero = text.trimmed() == u"0";
            const QLabel *caption = zero ? captionOf(box, window) : nullptr;
            if (isStoredDate(text) || (namesADate(box->objectName()) && zero)
                || (caption && namesAChoice(plain(caption->text())))
                || showsNothingChosenAsZero(text))
                faults << placeOf(w, window) + QStringLiteral(" shows ") + text
                              + (caption ? QStringLiteral(" under ") + caption->text()
                                         : QString());
        } else if (auto *view = qobject_cast<QTableView *>(w)) {
            faults << rawCells(view, placeOf(w, window));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && isRawName(tabs->tabText(i)))
                    faults << placeOf(w, window) + QStringLiteral(" tab: ") + tabs->tabText(i);
        }
    }
    return faults;
}

QStringList cutTitle(QWidget *window)
{
    QString shown = window->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !shown.contains(program))
        shown += QStringLiteral(" \u2014 ") + program;
    // A bold title face, the window's icon and its three buttons beside it: minimise, maximise
    // and close, also where the window asks for fewer (a window manager such as openbox draws
    // its own three all the same).
    QFont font = QApplication::font();
    font.setBold(true);
    const int buttons = 3;
    // Until the window manager has framed a window (a dialog just shown), X reports its frame
    // as next to nothing: a frame is never narrower than its window.
    const int frame = std::max(window->frameGeometry().width(), window->width());
    const int room = frame - (1 + buttons) * 24;
    if (QFontMetrics(font).horizontalAdvance(shown) > room)
        return {QStringLiteral("title cut: ") + describe(window) + QStringLiteral(": ") + shown};
    return {};
}

QString describe(const QWidget *w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The control and the chain of its parents up to the window, for the message of a fault.
QString placeOf(const QWidget *w, const QWidget *window)
{
    QString place = describe(w);
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        place += QStringLiteral(" in ") + describe(p);
    return place;
}

QStringList controlsOutside(QWidget *window)
{
    QStringList out;
    const QRect room = window->rect().adjusted(-1, -1, 1, 1);
    for (QWidget *w : shownControls(window)) {
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!r.isEmpty() && !room.contains(r))
            out << placeOf(w, window) + QStringLiteral(" at ") + QString::number(r.x()) + u','
                       + QString::number(r.y());
    }
    return out;
}

QStringList columnsBeyondEdge(const QTableView *view)
{
    QStringList beyond;
    const QHeaderView *header = view->horizontalHeader();
    const QAbstractItemModel *model = view->model();
    if (!model)
        return beyond;
    const int room = view->viewport()->width();
    for (int i = 0; i < header->count(); ++i) {
        const int size = header->sectionSize(i);
        if (header->isSectionHidden(i) || size == 0)
            continue;
        // Measured from the viewport's leading edge, the view scrolled to its start.
        const int at = header->sectionPosition(i);
        if (at + size > room)
            beyond << QStringLiteral("column %1 ends at %2 of %3")
                          .arg(model->headerData(i, Qt::Horizontal).toString())
                          .arg(at + size)
                          .arg(room);
    }
    // The widths of all, for the reader of the fault.
    if (!beyond.isEmpty()) {
        QStringList widths;
        for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i) && header->sectionSize(i) > 0)
                widths << QStringLiteral("%1 %2")
                              .arg(model->headerData(i, Qt::Horizontal).toString())
                              .arg(header->sectionSize(i));
        beyond << QStringLiteral("widths: ") + widths.join(QStringLiteral(", "));
    }
    if (const int scroll = view->horizontalScrollBar()->maximum(); scroll > 0)
        beyond << QStringLiteral("scrolls sideways by %1").arg(scroll);
    return beyond;
}

QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    for (QWidget *w : shownControls(window)) {
        const QFontMetrics fm = w->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            const QString shown = label->buddy() ? plain(text) : text;
            if (fm.horizontalAdvance(shown) > label->contentsRect().width() + 1)
                cut << placeOf(w, window) + QStringLiteral(": ") + text;
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = plain(button->text());
            if (text.isEmpty() || button->width() == 0)
                continue;
            int room = button->width() - 4;
            if (!button->icon().isNull())
                room -= button->iconSize().width() + 4;
            if (fm.horizontalAdvance(text) > room)
                cut << placeOf(w, window) + QStringLiteral(": ") + text;
        } else if (auto *view = qobject_cast<QTableView *>(w)) {
            cut << cutTitles(view, placeOf(w, window));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = plain(tabs->tabText(i));
                if (tabs->isTabVisible(i)
                    && fm.horizontalAdvance(text) > tabs->tabRect(i).width() - 4)
                    cut << placeOf(w, window) + QStringLiteral(" tab: ") + text;
            }
        }
    }
    return cut;
}

} // namespace norvane::test
