#include "platform/report/BidiRuns.h"

namespace norvane::report {

namespace {

constexpr char16_t Lri = 0x2066;
constexpr char16_t Pdi = 0x2069;

bool leftToRight(QChar::Direction d)
{
    return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN;
}

bool rightToLeft(QChar::Direction d)
{
    return d == QChar::DirR || d == QChar::DirAL;
}

} // namespace

QString isolateLeftToRightRuns(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!leftToRight(text.at(i).direction())) {
            out += text.at(i++);
            continue;
        }
        // The run ends at its last left-to-right character before a right-to-left one, a
        // bracket (brackets belong to the line around) or the line's end.
        qsizetype last = i;
        bool inner = false; // a separator or space inside the run
        for (qsizetype j = i; j < text.size(); ++j) {
            const QChar c = text.at(j);
            const QChar::Direction d = c.direction();
            if (rightToLeft(d) || c == u'\n' || c.hasMirrored())
                break;
            if (leftToRight(d)) {
                inner = inner || j > last + 1;
                last = j;
            }
        }
        // A sign before a number is the number's ("-3.90"), not the line's.
        qsizetype first = i;
        if (i > 0 && (text.at(i - 1) == u'-' || text.at(i - 1) == u'+')
            && text.at(i).direction() == QChar::DirEN) {
            first = i - 1;
            out.chop(1);
        }
        // One word or number keeps its order by itself; only a run with separators, spaces or
        // a sign inside is isolated.
        const QStringView run = QStringView(text).mid(first, last - first + 1);
        bool separated = inner;
        for (const QChar c : run)
            separated = separated || !leftToRight(c.direction());
        if (separated) {
            out += QChar(Lri);
            out += run;
            out += QChar(Pdi);
        } else {
            out += run;
        }
        i = last + 1;
    }
    return out;
}

} // namespace norvane::report
