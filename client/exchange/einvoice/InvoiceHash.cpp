/*
 * Computes an invoice hash in three steps: canonical bytes, SHA-256, Base64. HashInvoiceFile reads
 * the bytes and hands them to HashInvoiceXml, which asks WrittenCanonicalXml first and falls back
 * to CanonicalInvoiceXml. That fallback parses a libxml2 tree, gathers the nodes to leave out,
 * removes them and serialises the rest. Failures leave by exception, not as an empty result.
 */
#include "client/exchange/einvoice/InvoiceHash.h"

#include "client/exchange/einvoice/EInvoiceTexts.h"
#include "client/exchange/einvoice/WrittenCanonical.h"
#include "library/components/core/Exceptions.h"

#include <QFile>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace norvane::einvoice {

namespace {

constexpr const char *ExtNs =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2";
constexpr const char *CacNs =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
constexpr const char *CbcNs =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";

// A libxml2 tree must go back through xmlFreeDoc; the owning pointer does so even when a later
// step raises.
struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

struct MdFree {
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};

// Compares the namespace URI and not the prefix, so a document that binds another prefix to the
// same URI is treated alike. An element without a namespace does not match.
bool isElement(const xmlNode *node, const char *ns, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href
           && xmlStrEqual(node->ns->href, BAD_CAST ns) && xmlStrEqual(node->name, BAD_CAST name);
}

// The whole text of an element, as XPath's string value.
bool textIs(xmlNode *node, const char *text)
{
    // xmlNodeGetContent hands over a copy that the caller frees, so the answer is kept in same
    // first. The match is exact: "QR" surrounded by blanks is not "QR".
    xmlChar *content = xmlNodeGetContent(node);
    const bool same = content && xmlStrEqual(content, BAD_CAST text);
    xmlFree(content);
    return same;
}

bool isQrReference(xmlNode *node)
{
    if (!isElement(node, CacNs, "AdditionalDocumentReference"))
        return false;
    // Looks at direct children only; an ID nested deeper does not make this the QR reference.
    for (xmlNode *child = node->children; child; child = child->next) {
        if (isElement(child, CbcNs, "ID") && textIs(child, "QR"))
            return true;
    }
    return false;
}

bool isDropped(xmlNode *node)
{
    return isElement(node, ExtNs, "UBLExtensions") || isElement(node, CacNs, "Signature")
           || isQrReference(node);
}

// The elements below node left out of the hash, wherever they sit; a dropped element's own
// children are not searched.
void collectDropped(xmlNode *node, std::vector<xmlNode *> &out)
{
    // Nodes are only gathered here: unlinking one would clear the next pointer that this loop
    // walks on.
    for (xmlNode *child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isDropped(child))
            out.push_back(child);
        else
            collectDropped(child, out);
    }
}

DocPtr parse(const QByteArray &xml, const QString &name)
{
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });
    // xmlReadMemory takes its length as an int, so a larger size is refused before the cast below.
    if (xml.size() > INT_MAX)
        RaiseEInvoiceError(TzatcaMsg::NotXml, name);
    // No network, no entity expansion, no messages on stderr; a document type is refused, so
    // neither external nor internal entities reach the hash.
    DocPtr doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !xmlDocGetRootElement(doc.get()) || doc->intSubset || doc->extSubset)
        RaiseEInvoiceError(TzatcaMsg::NotXml, name);
    return doc;
}

QByteArray sha256(const QByteArray &bytes)
{
    const std::unique_ptr<EVP_MD, MdFree> md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
    if (!md)
        RaiseEInvoiceError(TzatcaMsg::HashUnavailable);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &size, md.get(), nullptr) != 1
        || size != 32)
        RaiseEInvoiceError(TzatcaMsg::HashUnavailable);
    return QByteArray(reinterpret_cast<const char *>(digest), int(size));
}

} // namespace

QByteArray CanonicalInvoiceXml(const QByteArray &xml, const QString &name)
{
    const DocPtr doc = parse(xml, name);
    std::vector<xmlNode *> dropped;
    collectDropped(xmlDocGetRootElement(doc.get()), dropped);
    // collectDropped does not descend into a dropped element, so no gathered node lies inside
    // another and each is freed once. Unlinking comes first, or its neighbours would keep pointing
    // at freed memory.
    for (xmlNode *node : dropped) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
    xmlChar *out = nullptr;
    // The null node set selects the whole remaining tree and the 0 leaves comments out. libxml2
    // allocates out, so its bytes are copied into canonical before xmlFree.
    const int size = xmlC14NDocDumpMemory(doc.get(), nullptr, XML_C14N_1_1, nullptr, 0, &out);
    if (size < 0 || !out)
        RaiseEInvoiceError(TzatcaMsg::NotXml, name);
    QByteArray canonical(reinterpret_cast<const char *>(out), size);
    xmlFree(out);
    return canonical;
}

QString HashInvoiceXml(const QByteArray &xml, const QString &name)
{
    // A document as this program writes it is made canonical in one pass; any other goes
    // through the document tree.
    const std::optional<QByteArray> written = WrittenCanonicalXml(xml);
    // Both routes must yield identical bytes, or one document could get two hashes.
    return QString::fromLatin1(
        sha256(written ? *written : CanonicalInvoiceXml(xml, name)).toBase64());
}

QString HashInvoiceFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw n47::EInOutError(fileName + QStringLiteral(": ") + file.errorString());
    const QByteArray xml = file.readAll();
    // After a read error readAll returns what it got so far; hashing that would give a plausible
    // hash of a truncated file.
    if (file.error() != QFileDevice::NoError)
        throw n47::EInOutError(fileName + QStringLiteral(": ") + file.errorString());
    return HashInvoiceXml(xml, fileName);
}

} // namespace norvane::einvoice
