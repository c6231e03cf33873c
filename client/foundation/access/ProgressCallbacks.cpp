/*
 * Turns the values sent during a long server call into moves of a progress bar. The conversion to
 * rpc::Callback wraps a copy of the object, and each value then goes through Execute, which
 * changes the bar, if there is one, and lets Qt handle waiting events.
 */
#include "client/foundation/access/ProgressCallbacks.h"

#include "library/components/core/Convert.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Tokens.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace norvane::access {

namespace {

// The value's JSON text: a string in quotes, a number as its digits.
QString jsonText(const QJsonValue &value)
{
    // QJsonDocument takes an array or an object but no bare value, so 5 is written as [5] and the
    // brackets are cut off.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

int strictInteger(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw n47::Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

} // namespace

ProgressCallback::ProgressCallback(ProgressTarget *bar) : FBar(bar)
{
    if (FBar)
        FBar->setPosition(0);
}

QJsonValue ProgressCallback::Execute(const QJsonValue &arg)
{
    const n47::SeparatorSet colon(u":");
    QString text = arg.isString() ? arg.toString() : jsonText(arg);
    const QString word = n47::GetToken(text, colon);
    if (FBar) {
        if (word == QLatin1String("Reset")) {
            // Parsed before the bar is touched, so a bad number throws and leaves the bar as it
            // was.
            const int maximum = strictInteger(n47::GetToken(text, colon));
            FBar->setPosition(0);
            FBar->setMaximum(maximum);
        } else if (word == QLatin1String("Update")) {
            FBar->setPosition(FBar->position() + n47::AsInteger(n47::GetToken(text, colon)));
        } else {
            // Reads arg again, since the first token was already taken from text; a 3 at position
            // 10 gives 13.
            FBar->setPosition(FBar->position() + n47::AsInteger(jsonText(arg)));
        }
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return QJsonValue();
}

ProgressCallback::operator rpc::Callback() const
{
    // The copy lets the callback outlive a temporary object; it shares the bar and does not reset
    // its position.
    ProgressCallback self = *this;
    return rpc::Callback([self](const QJsonValue &arg) mutable { return self.Execute(arg); });
}

} // namespace norvane::access
