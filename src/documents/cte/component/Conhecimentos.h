// The CT-e documents the component holds (CT-e, CT-e OS, GTV-e and simplified CT-e): each
// couples its model with the writer and the reader, keeps its XML texts, validation messages and
// file name, and is generated, signed (with its QR code), validated, verified, loaded, saved,
// printed and e-mailed here. Every step follows the document's own kind, never the settings'
// model, so a CT-e OS under CT-e settings is signed and checked as a CT-e OS.
#pragma once

#include "documents/cte/model/CTe.h"
#include "documents/cte/xml/CTeR.h"
#include "documents/cte/xml/CTeW.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace cte {

class TDAZuCTe;
class TDAZuCTeDACTEClass;
class TConhecimentos;

// The stream emptied and at its start, open for writing.
void EsvaziarFluxo(QIODevice &fluxo);
// The root element of the document's own kind: "CTe", "CTeOS", "GTVe" or "CTeSimp".
QString ElementoRaizCTe(const TCTe &CTe);
// The send layout whose schema checks the document's kind.
TLayOutCTe LayOutDoDocumento(const TCTe &CTe);

class Conhecimento {
public:
    explicit Conhecimento(TConhecimentos &Collection2);
    Conhecimento(const Conhecimento &) = delete;
    Conhecimento &operator=(const Conhecimento &) = delete;

    TCTe &CTe() { return *m_cte; }
    const TCTe &CTe() const { return *m_cte; }
    const QString &XML() const { return m_xmlOriginal; }
    void SetXML(const QString &valor) { LerXML(valor); }
    const QString &XMLOriginal() const { return m_xmlOriginal; }
    // Stored UTF-8 with its declaration; XMLAssinado follows: the same text when it is signed.
    void SetXMLOriginal(const QString &valor);
    // The signed text; a document not yet signed is signed first.
    const QString &XMLAssinado();
    const QString &Alertas() const { return m_alertas; }
    const QString &ErroValidacao() const { return m_erroValidacao; }
    const QString &ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    const QString &ErroRegrasdeNegocios() const { return m_erroRegrasdeNegocios; }
    const QString &NomeArq() const { return m_nomeArq; }
    void SetNomeArq(const QString &valor) { m_nomeArq = valor; }
    QString NomeArqPDF;

    bool Confirmado() const;
    bool Processado() const;
    bool Cancelado() const;
    int cStat() const;
    QString Msg() const;
    // The access key: the digits of infCte's Id.
    QString NumID() const;

    QString GerarXML();
    // The document as ini exchange text, and read from it with the XML generated again; an ini
    // text that fails leaves the document as it was. Only ini text, never a file name. The
    // component's settings are left alone: the model the text names is the caller's to use.
    QString GerarCTeIni() const;
    bool LerArqIni(const QString &AIniString);
    // Signs infCte of the document's own root through the component's certificate, checking
    // first that it is the issuer's unless the component is told not to, and writes the QR code
    // outside the signed group.
    void Assinar();
    // The modal group against its schema (not for complement, annulment, CT-e OS value transport
    // or a CT-e OS of another mode), then the document against its own; raises with the short or
    // complete text (ExibirErroSchema).
    void Validar();
    // False with ErroValidacao set when the signature over infCte does not hold or there is none;
    // never signs.
    bool VerificarAssinatura();
    // The authority's rejection rules run on the model, before sending: false with
    // ErroRegrasdeNegocios holding the heading and one line per rule that fired; never raises.
    bool ValidarRegrasdeNegocios();
    // The reader's answer: false when it did not go through the whole text.
    bool LerXML(const QString &AXML);
    bool GravarXML(const QString &NomeArquivo = {}, const QString &PathArquivo = {});
    bool GravarStream(QIODevice &AStream);
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = {}, QString PathArquivo = {});
    // Through the component's linked DACTE; refused without one.
    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(QIODevice &AStream);
    // E-mails the document through the component's mail link, the XML attached as
    // "<key>-cte.xml", and with EnviaPDF and a linked DACTE its PDF; no blind copies.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                     bool EnviaPDF = false, const QStringList &sCC = {}, const QStringList &Anexos = {},
                     const QStringList &sReplyTo = {});

private:
    friend class TConhecimentos;
    TDAZuCTe &componente() const;
    TDAZuCTeDACTEClass &dacte() const;
    // The text the checks look at (the signed one, else the current one) reduced to the root of
    // the document's kind; empty when it has none.
    QString elementoDocumento() const;
    [[noreturn]] void falhaValidacao(const QString &titulo, const QString &mensagem);

    TConhecimentos &m_lista;
    std::unique_ptr<TCTe> m_cte;
    std::unique_ptr<TCTeW> m_cteW;
    std::unique_ptr<TCTeR> m_cteR;
    QString m_xmlAssinado, m_xmlOriginal, m_alertas, m_erroValidacao, m_erroValidacaoCompleto,
        m_erroRegrasdeNegocios, m_nomeArq;
};

class TConhecimentos {
public:
    explicit TConhecimentos(TDAZuCTe &AOwner) : m_owner(AOwner) {}

    TDAZuCTe &DAZuCTe() const { return m_owner; }
    int Count() const { return int(m_itens.size()); }
    Conhecimento &Items(int Index) const { return *m_itens.at(Index); }
    Conhecimento &operator[](int Index) const { return Items(Index); }
    Conhecimento &Add();
    Conhecimento &Insert(int Index);
    void Clear() { m_itens.clear(); }

    void GerarCTe();
    void Assinar();
    // Stops at the first failure, which raises.
    void Validar();
    bool VerificarAssinatura(QString &Erros);
    bool ValidarRegrasdeNegocios(QString &Erros);
    // Every document of the component through the linked DACTE; refused without one.
    void Imprimir();
    void ImprimirPDF();
    void ImprimirPDF(QIODevice &AStream);

    // Whether this call added documents. Every document of the text is loaded, whatever its
    // kind, in the order they come; one that cannot be read leaves no half-filled item.
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarCTe = false);
    bool LoadFromStream(QIODevice &AStream, bool AGerarCTe = false);
    bool LoadFromString(QString AXMLString, bool AGerarCTe = false);
    // One document added from ini text; a text that fails adds nothing, so no half-filled
    // document is left to be signed or sent.
    bool LoadFromIni(const QString &AIniString);
    // The first document as ini text; empty without documents.
    QString GerarIni() const;

    // Each document under the name and folder given, or its default ones; stops at the first
    // write that fails. A single file name for several documents is refused.
    bool GravarXML(const QString &PathNomeArquivo = {});

private:
    TDAZuCTeDACTEClass &dacte() const;

    TDAZuCTe &m_owner;
    std::vector<std::unique_ptr<Conhecimento>> m_itens;
};

} // namespace cte
