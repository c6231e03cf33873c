/*
 * Looks up e-invoice messages by number and throws them as errors; the table is read from the
 * linked-in resource on first use and kept from then on.
 */
#include "client/exchange/einvoice/EInvoiceTexts.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace norvane::einvoice {

namespace {

using Messages = QHash<int, std::pair<QString, QString>>; // id -> (Arabic, English)

Messages readMessages()
{
    QFile file(QStringLiteral(":/texts/Tzatca.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("The e-invoice texts are not linked in");
    const QJsonObject messages =
        QJsonDocument::fromJson(file.readAll()).object().value(u"messages").toObject();
    Messages out;
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        const QJsonObject m = it.value().toObject();
        out.insert(it.key().toInt(), {m.value(u"ar").toString(), m.value(u"en").toString()});
    }
    return out;
}

} // namespace

QString EInvoiceText(int id, const QString &arg)
{
    // Initialised once, even with several threads; if readMessages throws, the next call tries
    // again.
    static const Messages messages = readMessages();
    const auto it = messages.constFind(id);
    if (it == messages.cend())
        throw std::logic_error("No e-invoice message " + std::to_string(id));
    QString text = n47::BiStr(it->first, it->second);
    // The test is for null, not empty: an empty argument removes the marker, while no argument
    // leaves "@1" in the text.
    if (!arg.isNull())
        text.replace(QLatin1String("@1"), arg);
    return text;
}

void RaiseEInvoiceError(int id, const QString &arg)
{
    throw n47::Exception(EInvoiceText(id, arg));
}

} // namespace norvane::einvoice
