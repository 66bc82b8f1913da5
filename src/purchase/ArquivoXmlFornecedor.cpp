// The checks of a supplier's NF-e file, in the order that names the plainest reason first.
#include "purchase/ArquivoXmlFornecedor.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/security/SchemaValidator.h"
#include "platform/security/XmlParse.h"
#include "platform/security/XmlSignature.h"

#include <QFile>
#include <QFileInfo>

namespace purchase {

namespace {

// Decides whether the bytes of a supplier's invoice file are accepted, and returns their text,
// layout version and the schema applied. confereXmlFornecedor runs the checks in a fixed order,
// from encoding and XML form through document type, signature and schema to the issuer's number,
// and the first that fails leaves through recusa. The file version only reads the disk and passes
// the bytes on. An empty esquema in the result tells avisoSemEsquema that no schema was applied.
QString nomeLocal(const xmlNode *n) { return n ? QString::fromUtf8(reinterpret_cast<const char *>(n->name)) : QString(); }

QString atributo(xmlNode *n, const char *nome)
{
    // xmlGetProp returns an allocated copy, or null when the attribute is missing, so it is freed
    // here after being copied; a missing attribute reads as empty text.
    xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(nome));
    const QString texto = v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
    xmlFree(v);
    return texto;
}

xmlNode *filho(xmlNode *pai, const char *nome)
{
    // Looks at direct children only and accepts a null parent, so calls can be nested: a missing
    // outer element gives null all the way out.
    for (xmlNode *n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && nomeLocal(n) == QLatin1String(nome))
            return n;
    return nullptr;
}

QString textoDe(xmlNode *n)
{
    if (!n)
        return {};
    xmlChar *v = xmlNodeGetContent(n);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(v)).trimmed();
    xmlFree(v);
    return texto;
}

// Being noreturn, it lets the checks below use a pointer or an optional right after testing it,
// with no else branch.
[[noreturn]] void recusa(const QString &nome, const QString &motivo)
{
    throw base::Error(QStringLiteral("Arquivo %1 recusado: %2").arg(nome, motivo));
}

} // namespace

XmlFornecedorConferido confereXmlFornecedor(const QByteArray &conteudo, const QString &nome)
{
    const std::optional<QString> texto = base::fromUnicode(conteudo);
    if (!texto)
        recusa(nome, QStringLiteral("o texto não está em UTF-8."));
    QString erro;
    // The parser, the signature check and the schema check all work on these bytes, made from the
    // same text that is returned in c.texto, so what is checked is what is kept.
    const QByteArray utf8 = texto->toUtf8();
    security::XmlDocPtr doc = security::parseXml(utf8, &erro);
    if (!doc)
        recusa(nome, QStringLiteral("não é um XML válido (%1).").arg(erro));
    xmlNode *raiz = xmlDocGetRootElement(doc.get());
    const QString tipoRaiz = nomeLocal(raiz);
    if (tipoRaiz != QLatin1String("nfeProc") && tipoRaiz != QLatin1String("NFe"))
        recusa(nome, QStringLiteral("não é uma NF-e (o documento é %1).").arg(tipoRaiz));
    // The group is searched for from the root, because under nfeProc it lies one level deeper than
    // under NFe.
    xmlNode *inf = security::findElementWithId(raiz, QStringLiteral("infNFe"));
    if (!inf)
        recusa(nome, QStringLiteral("não é uma NF-e (sem o grupo infNFe)."));

    // The signature first: a note changed after signing is refused whatever its layout.
    const security::SignatureCheck assinatura = security::verifyXmlSignature(utf8, QStringLiteral("infNFe"));
    if (!assinatura.valid)
        recusa(nome, QStringLiteral("a assinatura da nota não confere (%1).").arg(assinatura.message));

    XmlFornecedorConferido c;
    c.texto = *texto;
    c.versao = atributo(inf, "versao");
    if (c.versao == QLatin1String("4.00")) {
        // The schema follows the root element: a file with nfeProc is checked as the authorised
        // note, one with NFe as the bare note. A version other than exactly "4.00" leaves esquema
        // empty.
        c.esquema = QString::fromLatin1(tipoRaiz == QLatin1String("nfeProc") ? kEsquemaProcNFe : kEsquemaNFe);
        const QStringList erros = security::schemaErrors(utf8, c.esquema);
        if (!erros.isEmpty())
            recusa(nome, QStringLiteral("a nota não confere com o schema %1:\n%2").arg(c.esquema, erros.join(u'\n')));
    }

    // With no schema (older layouts) nothing else has looked at the issuer's number.
    const QString cnpj = textoDe(filho(filho(inf, "emit"), "CNPJ"));
    // An issuer without a CNPJ element, such as one identified by CPF, gives empty text and passes
    // this step.
    if (!cnpj.isEmpty() && !fiscalutil::cnpjValido(cnpj))
        recusa(nome, QStringLiteral("o CNPJ do emitente (%1) não é válido.").arg(cnpj));
    return c;
}

XmlFornecedorConferido confereArquivoXmlFornecedor(const QString &caminho)
{
    const QString nome = QFileInfo(caminho).fileName();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        recusa(nome, QStringLiteral("não foi possível lê-lo (%1).").arg(f.errorString()));
    return confereXmlFornecedor(f.readAll(), nome);
}

QString avisoSemEsquema(const XmlFornecedorConferido &c)
{
    if (!c.esquema.isEmpty())
        return {};
    // With no versao attribute the sentence says "informada" in place of a number.
    return QStringLiteral("Nenhum schema aplicado: não há schema da versão %1 da NF-e; a nota foi conferida pela "
                          "assinatura e pela leitura.")
        .arg(c.versao.isEmpty() ? QStringLiteral("informada") : c.versao);
}

} // namespace purchase
