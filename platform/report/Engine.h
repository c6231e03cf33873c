#pragma once
// Lays a report out: walks the bands of the template over the bound data, evaluates the texts
// and places the printed instances on pages. Internal to the report library.
#include "platform/report/Expression.h"
#include "platform/report/Report.h"

#include <QFont>
#include <QHash>
#include <QSet>
#include <vector>

namespace norvane::data {
class Field;
}

namespace norvane::report {

class Engine : public ExpressionContext
{
public:
    explicit Engine(Report &report);
    bool run();

    QVariant name(const QString &dataSet, const QString &name) override;

private:
    struct Segment {
        QString literal;
        std::shared_ptr<Expression> expression;
    };
    struct Compiled {
        std::vector<Segment> text;
        std::shared_ptr<Expression> visible;
        std::shared_ptr<Expression> field;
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
    void place(const Instance &instance);
    void addObject(Instance &inst, const ReportObject &object, const ReportObject &original,
                   const Compiled &compiled);
    QString expand(const std::vector<Segment> &segments, const QString &displayFormat);
    QString format(const QVariant &value, const QString &displayFormat,
                   const data::Field *field) const;
    DrawItem layoutText(const ReportObject &o, const QString &text, double &height);
    QFont fontFor(const ReportObject &o, bool arabic);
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
    QHash<QString, std::shared_ptr<Expression>> m_variables;
    std::vector<std::shared_ptr<Expression>> m_all;
    QHash<QString, QFont> m_fonts;
    QHash<QString, QImage> m_files;
    QSet<QString> m_warned;
    QSet<QString> m_evaluatingVariables;
    bool m_usesTotalPages = false;

    // Run state
    bool m_counting = false;
    int m_totalPages = 0;
    int m_pageNo = 0;
    const Page *m_page = nullptr;
    PageBands m_pageBands;
    bool m_firstOfTemplatePage = true;
    PreparedPage m_current;
    bool m_pageOpen = false;
    double m_y = 0;
    double m_bodyStart = 0;
    std::vector<Frame> m_frames;
    const data::Field *m_lastField = nullptr;
};

} // namespace norvane::report
