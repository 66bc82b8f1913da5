// What the tax-authority simulator needs to read requests and write answers: fields by local
// name, elements cut out byte for byte (their signatures must still verify), escaping, gzip,
// and the schema, signature and signing calls of the security layer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport::sefaz {

inline constexpr char kNamespaceNFe[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char kNamespaceCTe[] = "http://www.portalfiscal.inf.br/cte";
inline constexpr char kNamespaceMDFe[] = "http://www.portalfiscal.inf.br/mdfe";

// The text of the first element with that local name; empty when there is none.
QString valor(const QByteArray &xml, const QString &elemento);
// An attribute of the first element with that local name; empty when there is none.
QString atributo(const QByteArray &xml, const QString &elemento, const QString &nome);
// Each element with that local name, in order, as the bytes it was sent with; an element that
// inherited the NF-e namespace gets its declaration, so that it stands as a document alone.
QList<QByteArray> elementos(const QByteArray &xml, const QByteArray &nome);

// "<nome>valor</nome>" with the value escaped; campoOpcional writes nothing for an empty value.
QByteArray campo(const char *nome, const QString &valor);
QByteArray campoOpcional(const char *nome, const QString &valor);
// A root element of the kind's namespace (the NF-e's unless told) with its layout version around `conteudo`.
QByteArray raiz(const char *nome, const char *versao, const QByteArray &conteudo, const char *ns = kNamespaceNFe);

// A document the distribution service hands to an interested party (CNPJ or CPF digits).
struct DocumentoADistribuir {
    QString interessado, schema;
    QByteArray xml;
};
// The answer (retDistDFeInt, layout 1.00, in the namespace given) of a distribution request of
// the documents listed, each under its place in the list from 1 as its NSU: the one NSU asked,
// or up to 50 after the last NSU received.
QByteArray respostaDistribuicao(const QByteArray &pedido, const QList<DocumentoADistribuir> &documentos,
                                const QString &tpAmb, const QString &verAplic, const QString &dataHora,
                                const char *ns);

// Empty when the document is valid against the schema (a file under the schemas folder),
// otherwise the validator's text.
QString erroDeSchema(const QByteArray &xml, const QString &schema);
// Empty when the signature of the document (of its element with Id) verifies, otherwise why not.
QString erroDeAssinatura(const QByteArray &documento);
// The document with its element with Id signed by the PKCS#12 certificate.
QByteArray assinaDocumento(const QByteArray &documento, const QByteArray &pfx, const QString &senha);

} // namespace testsupport::sefaz

namespace testsupport {
// The bytes compressed in the gzip format (the distribution's docZip, compressed HTTP answers).
QByteArray gzip(const QByteArray &dados);
// The bytes of a gzip stream unpacked; empty when they are not one.
QByteArray gunzip(const QByteArray &dados);
} // namespace testsupport
