#pragma once
// The columns of the library's data grid. A column names an Arabic and an English field, font
// and alignment, and its title an Arabic and an English caption and font; the grid's direction
// picks the side that shows (right-to-left shows the Arabic one).
#include "library/components/fontcolor/FontColor.h"

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

namespace norvane::data {
class Field;
}

namespace n47 {

class Tk47Column;
class Tk47CustomDBGrid;
class Tk47DBGridColumns;

enum TxColumnKeyboard { kxSystem, kxArabic, kxEnglish, kxBiDiMode };

// The bilingual field binding of a column.
class Tk47ColumnField
{
public:
    explicit Tk47ColumnField(Tk47Column *column);

    const QString &FieldName_a() const { return m_fieldNameA; }
    const QString &FieldName_e() const { return m_fieldNameE; }
    void SetFieldName_a(const QString &name);
    void SetFieldName_e(const QString &name);
    Qt::Alignment Align_a() const { return m_alignA; }
    Qt::Alignment Align_e() const { return m_alignE; }
    void SetAlign_a(Qt::Alignment a);
    void SetAlign_e(Qt::Alignment a);
    const QFont &Font_a() const { return m_fontA; }
    const QFont &Font_e() const { return m_fontE; }
    void SetFont_a(const QFont &f);
    void SetFont_e(const QFont &f);
    TxColumnKeyboard Keyboard() const { return m_keyboard; }
    void SetKeyboard(TxColumnKeyboard k) { m_keyboard = k; }
    // Puts the field, font and alignment of the grid's language on the column.
    void SetBiDiField();

private:
    bool gridRtl() const;
    Tk47Column *m_column;
    QString m_fieldNameA, m_fieldNameE;
    Qt::Alignment m_alignA = Qt::AlignLeft, m_alignE = Qt::AlignLeft;
    QFont m_fontA, m_fontE;
    TxColumnKeyboard m_keyboard = kxSystem;
};

// The title of a column: the shown caption and font come from the bilingual ones.
class Tk47ColumnTitle
{
public:
    explicit Tk47ColumnTitle(Tk47Column *column);

    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &c) { m_caption = c; }
    const QFont &Font() const { return m_font; }
    void SetFont(const QFont &f) { m_font = f; }
    // Its own colour, or the alternating default of the column's index.
    TColor Color() const;
    void SetColor(TColor c)
    {
        m_color = c;
        m_colorAssigned = true;
    }
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a) { m_alignment = a; }
    // The colour of the title's text (dark magenta until set).
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor c) { m_fontColor = c; }

    const QString &Caption_a() const { return m_captionA; }
    const QString &Caption_e() const { return m_captionE; }
    void SetCaption_a(const QString &text);
    void SetCaption_e(const QString &text);
    // Stores the caption without showing it (the binding fills empty captions this way).
    void StoreCaption_a(const QString &text) { m_captionA = text; }
    void StoreCaption_e(const QString &text) { m_captionE = text; }
    const QFont &Font_a() const { return m_fontA; }
    const QFont &Font_e() const { return m_fontE; }
    void SetFont_a(const QFont &f);
    void SetFont_e(const QFont &f);
    // Shows the caption and font of the grid's language when that caption is not blank.
    void SetBiDiCaption();

private:
    Tk47Column *m_column;
    QString m_caption, m_captionA, m_captionE;
    QFont m_font, m_fontA, m_fontE;
    TColor m_color = 0;
    bool m_colorAssigned = false;
    TColor m_fontColor = 0x800080;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

class Tk47Column
{
public:
    explicit Tk47Column(Tk47DBGridColumns *collection);
    ~Tk47Column();

    Tk47CustomDBGrid *Grid() const;
    int Index() const;

    // The field shown: looked up by name in the grid's data set (ignoring case).
    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    norvane::data::Field *Field() const;

    int Width() const { return m_width; }
    void SetWidth(int w);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool Showing() const { return m_visible && m_width > 0; }
    // Its own colour, or white at even and $E0E8EC at odd indexes.
    TColor Color() const;
    void SetColor(TColor c)
    {
        m_color = c;
        m_colorAssigned = true;
        changed();
    }
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a)
    {
        m_alignment = a;
        changed();
    }
    const QFont &Font() const { return m_font; }
    void SetFont(const QFont &f)
    {
        m_font = f;
        changed();
    }
    bool Readonly() const { return m_readOnly; }
    void SetReadonly(bool on) { m_readOnly = on; }

    Tk47ColumnTitle *Title() { return &m_title; }
    const Tk47ColumnTitle *Title() const { return &m_title; }
    Tk47ColumnField *_BiDiField() { return &m_biDiField; }
    const Tk47ColumnField *_BiDiField() const { return &m_biDiField; }

    bool _AutoSize() const { return m_autoSize; }
    void Set_AutoSize(bool on);
    // The least width: what an auto-size column keeps, never below its title (0: room for
    // sixteen characters of its field); what another column narrows to, from its width, when
    // its title takes two lines (0: its width).
    int _LeastWidth() const { return m_leastWidth; }
    void Set_LeastWidth(int w);
    // The title shows on two lines, broken at a blank (the grid's TitlesWrapToFit sets it).
    bool TitleWrapped() const { return m_titleWrapped; }
    bool _TotalValue() const { return m_totalValue; }
    // Refuses fields that cannot be summed (error box, then a silent abort); without a footer
    // the flag stays false.
    void Set_TotalValue(bool on);

    // Copies the platform column values; the binding and the two flags stay.
    void Assign(const Tk47Column &other);

private:
    friend class Tk47ColumnField;
    friend class Tk47ColumnTitle;
    friend class Tk47CustomDBGrid;
    void changed();
    Tk47DBGridColumns *m_collection;
    QString m_fieldName;
    int m_width = 64;
    bool m_visible = true;
    TColor m_color = 0;
    bool m_colorAssigned = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QFont m_font;
    bool m_readOnly = false;
    bool m_autoSize = false;
    int m_leastWidth = 0;
    bool m_titleWrapped = false;
    bool m_totalValue = false;
    Tk47ColumnTitle m_title;
    Tk47ColumnField m_biDiField;
};

class Tk47DBGridColumns
{
public:
    explicit Tk47DBGridColumns(Tk47CustomDBGrid *grid) : m_grid(grid) {}
    Tk47Column *Add();
    int Count() const { return int(m_items.size()); }
    Tk47Column *Items(int i) const { return m_items[size_t(i)].get(); }
    Tk47Column *operator[](int i) const { return Items(i); }
    int IndexOf(const Tk47Column *c) const;
    void Move(int from, int to);
    void Clear();
    Tk47CustomDBGrid *Grid() const { return m_grid; }

private:
    Tk47CustomDBGrid *m_grid;
    std::vector<std::unique_ptr<Tk47Column>> m_items;
};

// True for the field types a footer can total.
bool IsTotalFieldType(const norvane::data::Field *field);

} // namespace n47
