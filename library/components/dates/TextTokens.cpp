/*
 * Splits typed text into pieces, reads a piece as an integer and pads numbers with zeros.
 */
#include "TextTokens.h"

namespace n47::dates {

QString cutToken(QString &text, QStringView separators)
{
    // With "/" as separator, "11/3" gives "11" and leaves "/3"; the next call drops that "/" and
    // gives "3".
    qsizetype pos = 0;
    if (!text.isEmpty() && separators.contains(text.front()))
        pos = 1;
    qsizetype end = pos;
    while (end < text.size() && !separators.contains(text.at(end)))
        ++end;
    QString token = text.mid(pos, end - pos);
    text.remove(0, end);
    return token;
}

QStringList tokenRuns(QStringView text, QStringView separators)
{
    QStringList runs;
    qsizetype start = -1;
    // The loop runs one step past the end so that a run reaching the end is closed too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || separators.contains(text.at(i));
        if (separator && start >= 0) {
            runs.append(text.mid(start, i - start).toString());
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return runs;
}

std::optional<int> toInteger(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text.at(j) < u'0' || text.at(j) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Signs and digits were checked above, so what can still fail is a number outside the int
    // range.
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString padded(qint64 value, int digits)
{
    QString text = QString::number(value);
    // A width of 20 counts as 4, so 7 becomes "0007".
    if (digits > 0)
        text = text.rightJustified(digits % 16, u'0');
    return text;
}

} // namespace n47::dates
