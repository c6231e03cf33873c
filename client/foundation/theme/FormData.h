#pragma once
// The skin module of the client (one instance, FormData()): applies the configured skin as a
// look of the theme, keeps the icon lists of the main window and the state of its side menu.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class QImage;

namespace norvane::theme {

// A group of the side menu.
struct TGroupData {
    QString Caption_a;
    QString Caption_e;
    int ImgIndex = 0;
};

// The nine groups of the side menu, from "Tools" to "Setup Data".
const std::array<TGroupData, 9> &MenuGroups();

// One side-menu item.
struct TCmpData {
    QString Caption_a, Caption_e;
    QString Hint, Hint_a, Hint_e;
    int ImgIndex = 0;
    int GroupIndex = 0;
    int ImgListIndex = 0;
    QString ButtonName, ButtonFunctionName;
    int FrameType = 0;
};

// Icons drawn from characters of an installed symbol font, one per character, in the palette's
// text colour.
class TCharImageList
{
public:
    TCharImageList(int size, const QString &characters);
    int Size() const { return m_size; }
    int Count() const { return int(m_characters.size()); }
    // An empty icon for an index out of range.
    QIcon Icon(int index) const;

private:
    int m_size;
    QList<char32_t> m_characters;
};

// Pictures kept by index.
class TPictureImageList
{
public:
    explicit TPictureImageList(int size) : m_size(size) {}
    int Size() const { return m_size; }
    int Count() const { return int(m_icons.size()); }
    // Adds a picture scaled to the list's size; returns its index.
    int Add(const QImage &picture);
    QIcon Icon(int index) const { return m_icons.value(index); }

private:
    int m_size;
    QList<QIcon> m_icons;
};

class TFormData : public QObject
{
    Q_OBJECT
public:
    // Becomes FormData() and applies the skin after every load and save of the settings.
    explicit TFormData(QObject *parent = nullptr);
    ~TFormData() override;

    // Reads the theme settings of the ini file, then gives the application the look of the
    // skin named by BorderSkinName (with "<name>.qss" of the skin folder when there is one).
    // Errors are swallowed: the program goes on in the look it has.
    void UpdateSkinFolder();
    // The skin folder ("Skins/" of the program's home) once set, the skin name and the look.
    QString SkinDirectory() const { return m_skinDirectory; }
    QString SkinName() const { return m_skinName; }
    bool SkinActive() const { return m_active; }

    // Paints the selection bar over the left edge of a button picture: a few pixels wide, as
    // high as the picture, opaque, in the look's highlight colour.
    void PaintSelRect(QImage &bmp) const;
    static constexpr int SelRectWidth = 4;

    TCharImageList sCharImageList1;
    TCharImageList CharList16;
    TCharImageList Char24x24;
    TPictureImageList ImgListPalette;
    TPictureImageList Img24x52;
    TPictureImageList Img24x80;
    TPictureImageList Img24x136;
    TPictureImageList Img24x164;

    // The side menu's state.
    QList<TCmpData> MenuItems;
    QList<int> OrderedIndexes;
    QPointer<QWidget> CurrentMenuBtn;
    QPointer<QWidget> CurrentWorkBtn;
    QPointer<QWidget> CurrentWorkFrame;

private:
    QString m_skinDirectory;
    QString m_skinName;
    bool m_active = false;
};

// The one skin module (null before it is created).
TFormData *FormData();

} // namespace norvane::theme
