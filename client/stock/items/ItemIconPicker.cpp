/*
 * Shows the item icons as a wrapping grid of clickable boxes in a scroll area, with a square
 * outline around one of them, and returns a number to the caller when the dialog is accepted.
 * showIcons builds a label per icon number and placeBoxes arranges them. placeBoxes ends in frame,
 * so the outline follows its box after every rebuild or change of width. Clicks reach choose
 * through the event filter, since the boxes are plain labels. The outline's number (m_framed) and
 * the result (m_chosen) are separate state, and only choose sets both.
 */
#include "client/stock/items/ItemIconPicker.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/stock/items/ItemIcons.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace norvane::stock::items {

namespace {

const QString &IconTexts = TSelectUnitImage::ScreenKey;
constexpr int BoxSize = 48;
// The pitch from one box to the next: the 48-pixel box plus a 4-pixel gap. The outline is drawn in
// that gap, so BoxSize, Step and Margin must change together.
constexpr int Step = 52;
constexpr int Margin = 4;

} // namespace

TSelectUnitImage::TSelectUnitImage(int openAt, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectUnitImage"));
    const auto &texts = clientui::ScreenTexts::of(IconTexts);
    const auto &labels = frames::card::CardLabels::of(IconTexts);
    setWindowTitle(n47::BiStr(texts.captionA(), texts.captionE()));
    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_area = new QWidget;
    m_area->setLayoutDirection(Qt::LeftToRight); // icons keep their reading order
    m_scroll->setWidget(m_area);
    // The area keeps the size placeBoxes gives it, and the scroll bars work from that size.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(this); // the boxes follow the width
    layout->addWidget(m_scroll, 1);
    m_marker = new QFrame(m_area);
    m_marker->setObjectName(QStringLiteral("Shape1"));
    // A square outline of pen width 4, colour 12615680 (BGR: 0xC08000), transparent inside.
    m_marker->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 4px solid #0080c0;"
                                           " background: transparent; }"));
    // The outline lies on top of the whole framed box, so without this it would swallow the clicks
    // meant for that icon.
    m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marker->hide();

    auto *bottom = new QHBoxLayout;
    m_number = new n47::Tk47Label(this);
    m_number->setObjectName(QStringLiteral("lblNumber"));
    bottom->addWidget(m_number, 1);
    QPushButton *add =
        dialogs::DialogButton(this, "btnAddIcon", labels.arabic(QStringLiteral("addIcon")),
                              labels.english(QStringLiteral("addIcon")));
    QPushButton *ok = dialogs::DialogButton(this, "btnOk", labels.arabic(QStringLiteral("ok")),
                                            labels.english(QStringLiteral("ok")));
    ok->setDefault(true);
    QPushButton *cancel =
        dialogs::DialogButton(this, "btnCancel", labels.arabic(QStringLiteral("cancel")),
                              labels.english(QStringLiteral("cancel")));
    bottom->addWidget(add);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda runs long after the constructor has returned, so the labels object it refers to
    // must outlive the dialog.
    connect(add, &QPushButton::clicked, this, [this, &labels] {
        const QString file = QFileDialog::getOpenFileName(
            this, labels.text(QStringLiteral("openPicture")), QString(),
            QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.ico)"));
        if (!file.isEmpty())
            addIconFrom(file);
    });

    resize(460, 360);
    showIcons();
    frame(openAt);
    showChosen();
}

// Looks the box up by its "iconNumber" property; null when no icon has that number, which frame
// relies on to hide the outline.
QLabel *TSelectUnitImage::box(int number) const
{
    for (QLabel *b : m_boxes) {
        if (b->property("iconNumber").toInt() == number)
            return b;
    }
    return nullptr;
}

// Deletes the old boxes at once, so it must not be called from a box's own event handling.
void TSelectUnitImage::showIcons()
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
    for (int number : itemIconNumbers()) {
        auto *b = new QLabel(m_area);
        b->setObjectName(QStringLiteral("Icon%1").arg(number));
        b->setFixedSize(BoxSize, BoxSize);
        b->setScaledContents(true); // stretches its picture
        b->setPixmap(itemIconPixmap(QString::number(number)));
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("iconNumber", number);
        b->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until shown, which
        // matters when an icon is added while the dialog is open.
        b->show();
        m_boxes << b;
    }
    placeBoxes();
}

// From left 4, top 4: 52 pixels further right while the width allows, else a row lower.
void TSelectUnitImage::placeBoxes()
{
    // At least one full column (56 pixels), however narrow the viewport. With a width of 230 the
    // boxes stand at 4, 56, 108 and 160; a fifth would need 212 + 52 = 264, so it starts the next
    // row at top 56.
    const int width = qMax(m_scroll->viewport()->width(), Step + Margin);
    int left = Margin, top = Margin;
    for (QLabel *b : m_boxes) {
        if (left + Step > width && left > Margin) {
            left = Margin;
            top += Step;
        }
        b->move(left, top);
        left += Step;
    }
    m_area->resize(width, top + Step + Margin);
    frame(m_framed);
}

// Remembers the number even when it has no box, so the outline appears once a later rebuild
// supplies that icon.
void TSelectUnitImage::frame(int number)
{
    m_framed = number;
    QLabel *b = box(number);
    if (!b) {
        m_marker->hide();
        return;
    }
    // 56 by 56 pixels, starting 4 above and left of the box: the 4-pixel border surrounds the
    // picture without covering it or the neighbouring boxes.
    m_marker->setGeometry(b->x() - Margin, b->y() - Margin, BoxSize + 2 * Margin,
                          BoxSize + 2 * Margin);
    m_marker->show();
    // Boxes created after the outline are stacked above it, so it has to be raised again.
    m_marker->raise();
}

void TSelectUnitImage::choose(int number)
{
    m_chosen = number;
    frame(number);
    showChosen();
}

void TSelectUnitImage::showChosen()
{
    const auto &labels = frames::card::CardLabels::of(IconTexts);
    const QString number = QStringLiteral(": ") + QString::number(m_chosen);
    m_number->setCaptionA(labels.arabic(QStringLiteral("chosen")) + number);
    m_number->setCaptionE(labels.english(QStringLiteral("chosen")) + number);
}

// Returns the new icon's number, or 0 after showing the error. The grid is rebuilt before the
// success message, and the new icon is neither framed nor chosen.
int TSelectUnitImage::addIconFrom(const QString &pictureFile)
{
    QString error;
    const int number = addItemIcon(pictureFile, &error);
    if (number == 0) {
        n47::ShowError(error);
        return 0;
    }
    showIcons();
    n47::ShowMsg(clientui::ScreenTexts::of(IconTexts).message(1));
    return number;
}

bool TSelectUnitImage::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is not consumed: it goes on to the base class after the boxes are placed.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeBoxes();
    if (event->type() == QEvent::MouseButtonRelease) {
        // Acts only on labels in m_boxes, whichever mouse button was released, and consumes the
        // event.
        if (auto *b = qobject_cast<QLabel *>(watched); b && m_boxes.contains(b)) {
            choose(b->property("iconNumber").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectUnitImage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeBoxes();
}

// number is both the icon framed at opening and the result; on cancel it is left untouched.
bool PickItemIcon(int &number)
{
    TSelectUnitImage picker(number);
    if (picker.exec() != QDialog::Accepted)
        return false;
    number = picker.chosen();
    return true;
}

} // namespace norvane::stock::items

#include "moc_ItemIconPicker.cpp"
