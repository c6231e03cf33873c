#pragma once
// Lays a report out: walks the bands of the template over the bound data, evaluates the texts
// and places the printed instances on pages. Internal to the report library.
#include "platform/report/Expression.h"
#include "platform/report/Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <memory>
#include <vector>

namespace norvane::data {
class Field;
}

namespace norvane::report {

class Engine : public ExpressionContext
{
public:
    // `shapeForPrint`: lines that fit are kept shaped for the page's drawing.
    Engine(Report &report, bool shapeForPrint);
    bool run();

    QVariant name(const QString &dataSet, const QString &name) override;
    QVariant slotName(const QString &dataSet, const QString &name, NameSlot &slot) override;

private:
    struct FontEntry;
    // The last text an object measured, its width (negative: not measured yet) and its line
    // shaped for print: values often repeat row after row.
    struct WidthMemo {
        const FontEntry *font = nullptr;
        QString text;
        double width = -1;
        std::shared_ptr<const ShapedLine> shaped;
    };
    struct Segment {
        QString literal;
        std::shared_ptr<Expression> expression;
    };
    struct Compiled {
        std::vector<Segment> text;
        std::shared_ptr<Expression> visible;
        std::shared_ptr<Expression> field;
        mutable WidthMemo width;
    };
    struct Frame {
        const Band *band;
        Report::Binding binding;
        int line;
    };
    struct Instance {
        std::vector<DrawItem> items;
        double height = 0;
    };
    // What a font's settings map to, made once per run: the font, its metrics and the widths
    // of the texts measured in it (texts repeat from row to row).
    struct FontKey {
        QString name;
        double size;
        bool bold;
        bool italic;
        bool arabic;
        bool operator==(const FontKey &o) const
        {
            // A size that is not a number still finds its own entry.
            const bool sameSize = size == o.size || (size != size && o.size != o.size);
            return sameSize && bold == o.bold && italic == o.italic && arabic == o.arabic
                   && name == o.name;
        }
        friend size_t qHash(const FontKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.name, k.size, k.bold, k.italic, k.arabic);
        }
    };
    struct FontEntry {
        FontKey key;
        QFont font;
        QStringList families;
        QFontMetricsF metrics;
        double height;
        QHash<QString, double> widths;
        double width(const QString &text);
        // The font a page is drawn with (see renderPage), and the lines shaped in it for print,
        // left to right and right to left.
        QFont printFont;
        QHash<QString, std::shared_ptr<const ShapedLine>> shaped[2];
        std::shared_ptr<const ShapedLine> shape(const QString &text, bool rightToLeft);
    };
    struct PageBands {
        const Band *title = nullptr;
        const Band *header = nullptr;
        const Band *footer = nullptr;
        const Band *summary = nullptr;
    };

    // Compiling
    void compile();
    void compileBand(const Band &band, const Band *parentData, const Page &page);
    std::vector<Segment> compileText(const QString &text);
    std::shared_ptr<Expression> compileExpression(const QString &text, const QString &owner);
    void collectAggregates(const Band &footer, std::vector<const Band *> feeders);

    // Layout
    void layoutAll();
    void startPage();
    void endPage();
    double limit() const;
    void printBand(const Band &band, double keepWithNext = 0);
    void printDataBand(const Band &band);
    Instance build(const Band &band);
    void place(Instance &&instance);
    void addObject(Instance &inst, const ReportObject &object, const ReportObject &original,
                   const Compiled &compiled);
    QString expand(const std::vector<Segment> &segments, const QString &displayFormat);
    QString format(const QVariant &value, const QString &displayFormat,
                   const data::Field *field) const;
    DrawItem layoutText(const ReportObject &o, const QString &text, double &height,
                        WidthMemo &memo);
    FontEntry &fontFor(const ReportObject &o, bool arabic);
    QImage pictureFor(const ReportObject &o, const Compiled &compiled);
    QVariant fieldValue(const data::Field *field);
    QVariant variableValue(const QString &name);
    void warn(const QString &name);
    void resetState();

    Report &m_report;
    QHash<const ReportObject *, Compiled> m_objects;
    QHash<QString, std::vector<Segment>> m_dynamicTexts;
    QHash<const Band *, std::shared_ptr<Expression>> m_conditions;
    QHash<const Band *, std::shared_ptr<Expression>> m_rowCounts;
    QHash<const Band *, std::vector<Expression *>> m_feeders;
    QHash<const Band *, std::vector<Expression *>> m_footerExpressions;
    // Aggregates inside a data band's own objects: running totals of its rows so far, the
    // row being printed included ("[QtyStart + SUM(dbx.Qty_in - dbx.Qty_out)]").
    QHash<const Band *, std::vector<Expression *>> m_running;
    QHash<QString, std::shared_ptr<Expression>> m_variables;
    std::vector<std::shared_ptr<Expression>> m_all;
    QHash<FontKey, std::shared_ptr<FontEntry>> m_fonts;
    FontEntry *m_lastFont = nullptr;
    QHash<QString, QImage> m_files;
    QSet<QString> m_warned;
    QSet<QString> m_evaluatingVariables;
    bool m_usesTotalPages = false;

    // Run state
    bool m_counting = false;
    bool m_shapeForPrint = true;
    int m_totalPages = 0;
    int m_pageNo = 0;
    const Page *m_page = nullptr;
    PageBands m_pageBands;
    bool m_firstOfTemplatePage = true;
    PreparedPage m_current;
    size_t m_lastPageItems = 0;
    bool m_pageOpen = false;
    double m_y = 0;
    double m_bodyStart = 0;
    std::vector<Frame> m_frames;
    const data::Field *m_lastField = nullptr;
};

} // namespace norvane::report
