#pragma once
// The item type icon picker (TSelectUnitImage): every icon of the icon folder in 48-pixel boxes
// in reading order, a marker around the chosen one, "Add Icon" making a new icon from a picture
// file, Ok (Enter) and Cancel (Esc).
//
//   int number = 12;
//   if (PickItemIcon(number)) ...   // OK: number is the chosen icon, 0 when none was clicked
#include <QDialog>
#include <QList>

class QLabel;
class QScrollArea;
class QFrame;

namespace n47 {
class Tk47Label;
}

namespace norvane::stock::items {

class TSelectUnitImage : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectUnitImage(int openAt, QWidget *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("Select_Unit_Image");

    // The chosen number: 0 until an icon is clicked.
    int chosen() const { return m_chosen; }
    // The boxes in reading order, each carrying its icon's number in the property "iconNumber".
    const QList<QLabel *> &boxes() const { return m_boxes; }
    QFrame *marker() const { return m_marker; }
    QLabel *box(int number) const;

    // A click on the icon of that number.
    void choose(int number);
    // "Add Icon" with the picture chosen: the new icon is written and shown ("Done"). Answers
    // its number; 0 when the picture could not be read (the error was shown, nothing written).
    int addIconFrom(const QString &pictureFile);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showIcons();
    void placeBoxes();
    void frame(int number);
    void showChosen();

    QScrollArea *m_scroll = nullptr;
    QWidget *m_area = nullptr;
    QFrame *m_marker = nullptr;
    n47::Tk47Label *m_number = nullptr;
    QList<QLabel *> m_boxes;
    int m_chosen = 0;
    int m_framed = 0;
};

// Opens the picker modally at number. OK: true, number := the chosen icon (0 when none was
// clicked). Cancel: false, number unchanged.
bool PickItemIcon(int &number);

} // namespace norvane::stock::items
