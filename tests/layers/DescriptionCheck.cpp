/*
 * Finds the options of a description struct that fewer than two files set, working on the text of
 * the sources without a real parser. The text is first reduced to bare code, then a struct's body
 * is cut into statements and each data declaration into names and a type. The check gathers the
 * members that each source file sets and compares them with the members of each struct. Members
 * that merely name something, and those the caller allows, are left out of the comparison.
 */
#include "tests/layers/DescriptionCheck.h"

#include "tests/layers/IncludeCheck.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace norvane::test {

namespace {

// The text without its comments, and with the insides of its string and character literals
// emptied: what is left is code alone, whatever braces or semicolons the literals held.
QString codeOnly(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    // Comments and literals are consumed whole, so a quote in a comment or a // in a string starts
    // nothing. Each branch leaves i on the last character it took, and the loop's own step moves
    // past it; without a closing mark for a block comment or raw string, i goes to n and the loop
    // ends.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            while (i < n && text.at(i) != u'\n')
                ++i;
            out += u'\n';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            out += u' ';
        } else if (c == u'"' && i > 0 && text.at(i - 1) == u'R') {
            // A raw string: R"delim( ... )delim"
            const qsizetype open = text.indexOf(u'(', i);
            // For R"x(a"b)x" the closing text is )x", so the inner quote doesn't end the literal.
            // The R was copied in the step before, which makes the output R"".
            const QString close = u')' + text.mid(i + 1, open - i - 1) + u'"';
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open);
            i = end < 0 ? n : end + close.size() - 1;
            out += QLatin1String("\"\"");
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text.at(i - 1).isDigit()))) {
            // A backslash skips two characters, so an escaped quote doesn't close the literal; the
            // end of the line does when no quote comes. An apostrophe after a digit, as in 1'000,
            // doesn't reach this branch.
            qsizetype j = i + 1;
            while (j < n && text.at(j) != c && text.at(j) != u'\n')
                j += text.at(j) == u'\\' ? 2 : 1;
            i = j;
            out += c;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// The declarations of a struct's body at its own level, one a statement: the bodies of nested
// braces (member functions, nested types, brace initializers) are left out, a function body
// ending its statement.
QStringList bodyStatements(const QString &code, qsizetype open)
{
    // Needs text from codeOnly, since a brace in a comment or literal would upset the depth. "void
    // f() { g(); } int n = 0;" gives "void f() {}" and "int n = 0", with the blanks around them
    // left for the caller to trim.
    QStringList statements;
    QString current;
    int depth = 1;
    for (qsizetype i = open + 1; i < code.size() && depth > 0; ++i) {
        const QChar c = code.at(i);
        if (c == u'{') {
            // Of nested braces only the outermost pair is copied, so commas and semicolons inside
            // them never split a declaration.
            if (++depth == 2)
                current += c;
        } else if (c == u'}') {
            // At depth 0 the struct itself has closed and the loop ends; above 1 a nested block is
            // still open.
            if (--depth != 1)
                continue;
            current += c;
            qsizetype j = i + 1;
            while (j < code.size() && code.at(j).isSpace())
                ++j;
            // A semicolon or comma after the brace means that the statement goes on, as in
            // "page{}, next;". Anything else is taken to follow a function body, which has no
            // semicolon to end it.
            if (j < code.size() && code.at(j) != u';' && code.at(j) != u',') {
                statements << current;
                current.clear();
            }
        } else if (depth == 1) {
            if (c == u';') {
                statements << current;
                current.clear();
            } else {
                current += c;
            }
        }
    }
    return statements;
}

// The declaration without its template arguments ("std::function<void(int)> print" becomes
// "std::function print").
QString withoutTemplateArguments(QString text)
{
    static const QRegularExpression innermost(QStringLiteral("<[^<>]*>"));
    QString before;
    // Each round strips the innermost level: "QHash<QString, QList<int>> m" becomes
    // "QHash<QString, QList> m", then "QHash m". A round that changes nothing ends the loop.
    while (before != text) {
        before = text;
        text.replace(innermost, QString());
    }
    return text;
}

// A declarator without its initializer ("wide = false" -> "wide", "page{}" -> "page").
QString declarator(const QString &text)
{
    // The dot has to match line breaks too, or an initializer spread over several lines would
    // stay.
    static const QRegularExpression initializer(QStringLiteral("[={].*$"),
                                                QRegularExpression::DotMatchesEverythingOption);
    return QString(text).remove(initializer).trimmed();
}

// The words of a name: "nameFieldE" -> name, Field, E.
QStringList nameWords(const QString &name)
{
    // The second alternative takes a run of capitals but leaves the last one to a lower-case word
    // after it: "SQLText" gives SQL, Text.
    static const QRegularExpression word(QStringLiteral("[A-Z]?[a-z0-9]+|[A-Z]+(?![a-z])"));
    QStringList words;
    for (auto it = word.globalMatch(name); it.hasNext();)
        words << it.next().captured();
    return words;
}

} // namespace

// Names come from a copy of the declaration without template arguments, types from the full text.
// "QHash<QString, int> a, b" is cut to "QHash a, b" for the names, and both members get the type
// "QHash<QString, int>". An empty list means that the struct wasn't found or that no data member
// was.
QList<StructMember> structMembers(const QString &headerText, const QString &structName)
{
    const QString code = codeOnly(headerText);
    // The opening brace is part of the match, so a forward declaration is passed over, and the
    // last character matched is the brace that bodyStatements starts from.
    const QRegularExpression head(QStringLiteral(R"(\bstruct\s+%1\s*(final\s*)?(:[^{;]*)?\{)")
                                      .arg(QRegularExpression::escape(structName)));
    const QRegularExpressionMatch found = head.match(code);
    if (!found.hasMatch())
        return {};
    static const QRegularExpression access(
        QStringLiteral(R"(^\s*(public|private|protected)\s*:)"));
    static const QRegularExpression notData(
        QStringLiteral(R"(^(using|enum|struct|class|union|friend|static|typedef|template)\b)"));
    // "Type name" (the type as the template arguments left it), and a further declarator.
    static const QRegularExpression typeAndName(QStringLiteral(R"(^\S.*[\s&*](\w+)$)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nameOnly(QStringLiteral(R"(^[\s&*]*(\w+)$)"));
    QList<StructMember> members;
    for (QString statement : bodyStatements(code, found.capturedEnd() - 1)) {
        // No semicolon follows an access label, so it arrives at the front of the next declaration
        // and has to go before the keyword test.
        statement = statement.remove(access).trimmed();
        if (statement.isEmpty() || notData.match(statement).hasMatch())
            continue;
        const QString plain = withoutTemplateArguments(statement);
        const QStringList declarators = plain.split(u',');
        // The initializer goes before the parenthesis test: "QString a = f()" is data, while "int
        // f() const" keeps its parenthesis and is skipped.
        const QString first = declarator(declarators.first());
        if (first.contains(u'(') || first.contains(u'~'))
            continue; // a member function, constructor or operator
        const QRegularExpressionMatch firstName = typeAndName.match(first);
        if (!firstName.hasMatch())
            continue;
        // The type is what the declaration holds before its first name.
        const QString full = declarator(statement);
        const QRegularExpressionMatch at =
            QRegularExpression(QStringLiteral("\\b%1\\s*(,|$)").arg(firstName.captured(1)))
                .match(full);
        // Without a match the type stays empty, and isNameMember then answers false for the
        // member.
        const QString type = full.left(at.hasMatch() ? at.capturedStart() : 0).trimmed();
        QStringList names{firstName.captured(1)};
        for (qsizetype i = 1; i < declarators.size(); ++i) {
            const QRegularExpressionMatch name = nameOnly.match(declarator(declarators.at(i)));
            if (name.hasMatch())
                names << name.captured(1);
        }
        for (const QString &name : names)
            members.append({name, type});
    }
    return members;
}

// The type must be exactly one of the two: a bool showCaption is no name, though its last word is
// in the set. "titleE" splits into title and E, the E is dropped and title is found.
bool isNameMember(const StructMember &member)
{
    static const QSet<QString> textTypes = {QStringLiteral("QString"),
                                            QStringLiteral("QStringList")};
    static const QSet<QString> nameWordsSet = {
        QStringLiteral("table"),   QStringLiteral("tables"),   QStringLiteral("key"),
        QStringLiteral("keys"),    QStringLiteral("name"),     QStringLiteral("names"),
        QStringLiteral("field"),   QStringLiteral("fields"),   QStringLiteral("column"),
        QStringLiteral("columns"), QStringLiteral("provider"), QStringLiteral("providers"),
        QStringLiteral("text"),    QStringLiteral("texts"),    QStringLiteral("caption"),
        QStringLiteral("title"),   QStringLiteral("sql"),      QStringLiteral("prefix")};
    if (!textTypes.contains(member.type))
        return false;
    QStringList words = nameWords(member.name);
    // A language's letter ends the name of an Arabic or English column or title.
    if (words.size() > 1 && (words.last() == u"A" || words.last() == u"E"))
        words.removeLast();
    // A name such as "_" has no words at all, hence the test for an empty list.
    return !words.isEmpty() && nameWordsSet.contains(words.last().toLower());
}

// An entry has to follow its struct when that moves or is renamed, or checkDescriptions reports
// "no struct" for it.
const QList<DescriptionStruct> &frameDescriptions()
{
    static const QList<DescriptionStruct> structs = {
        {QStringLiteral("client/frames/card/MasterScreen.h"), QStringLiteral("MasterScreen")},
        {QStringLiteral("client/frames/vouchers/MoneyVoucherType.h"),
         QStringLiteral("MoneyVoucherType")},
        {QStringLiteral("client/frames/document/DocType.h"), QStringLiteral("DocType")},
    };
    return structs;
}

// Collects what each file sets, then asks for each member which files both set it and name its
// struct. Two or more such files make it a shared option and no offence.
QStringList checkDescriptions(const QString &root, const QString &folder,
                              const QList<DescriptionStruct> &structs, const QStringList &allowed)
{
    const QDir dir(root);
    const auto read = [&dir](const QString &path) {
        QFile file(dir.filePath(path));
        return file.open(QIODevice::ReadOnly) ? codeOnly(QString::fromUtf8(file.readAll()))
                                              : QString();
    };
    // What each file sets: the first member named after "." or "->" in an assignment, a stream
    // into it, or a call that fills it.
    static const QRegularExpression setting(QStringLiteral(
        R"((?:\.|->)\s*(\w+)(?:\s*\.\s*\w+)*\s*(?:=(?!=)|\+=|<<|\.\s*(?:append|prepend|insert|)"
        R"(push_back|emplace_back|removeAll|removeOne|remove|clear|replace)\s*\())"));
    // For "s.page.title = x" the member kept is page. The type of what stands before the dot isn't
    // known here, so members are recorded by name alone, and the search for the struct's name
    // below narrows the files.
    QHash<QString, QString> code;       // path -> code
    QHash<QString, QSet<QString>> sets; // path -> members set
    for (const QString &path : sourceFiles(root, {folder})) {
        const QString text = read(path);
        code.insert(path, text);
        for (auto it = setting.globalMatch(text); it.hasNext();)
            sets[path].insert(it.next().captured(1));
    }

    QStringList offences;
    for (const DescriptionStruct &s : structs) {
        const QList<StructMember> members = structMembers(read(s.header), s.name);
        // An unreadable header reads as empty text and ends here as well.
        if (members.isEmpty()) {
            offences << s.header + QStringLiteral(": no struct ") + s.name;
            continue;
        }
        // Whole words only: the word DocTypes doesn't name DocType.
        const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(s.name));
        QStringList naming; // the files that name the struct
        for (auto it = code.cbegin(); it != code.cend(); ++it)
            if (it.value().contains(named))
                naming << it.key();
        naming.sort();
        for (const StructMember &m : members) {
            const QString qualified = s.name + QStringLiteral("::") + m.name;
            if (isNameMember(m) || allowed.contains(qualified))
                continue;
            QStringList setBy;
            for (const QString &path : naming)
                if (sets.value(path).contains(m.name))
                    setBy << path;
            if (setBy.size() == 1)
                offences << qualified + QStringLiteral(": set by one file: ") + setBy.first();
            else if (setBy.isEmpty())
                offences << qualified + QStringLiteral(": set by no file");
        }
    }
    return offences;
}

} // namespace norvane::test
