// The MDF-e documents the component holds: each couples its model with the writer and the
// reader, keeps its XML texts, validation messages and file name, and is generated, signed (with
// its QR code), validated, verified, loaded, saved, printed and e-mailed here.
#pragma once

#include "documents/mdfe/model/MDFe.h"
#include "documents/mdfe/xml/MDFeR.h"
#include "documents/mdfe/xml/MDFeW.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace mdfe {

class TDAZuMDFe;
class TDAZuMDFeDAMDFeClass;
class TManifestos;

// The stream emptied and at its start, open for writing.
void EsvaziarFluxo(QIODevice &fluxo);

class TManifesto {
public:
    explicit TManifesto(TManifestos &Collection2);
    TManifesto(const TManifesto &) = delete;
    TManifesto &operator=(const TManifesto &) = delete;

    TMDFe &MDFe() { return *m_mdfe; }
    const TMDFe &MDFe() const { return *m_mdfe; }
    const QString &XML() const { return m_xmlOriginal; }
    void SetXML(const QString &valor) { LerXML(valor); }
    const QString &XMLOriginal() const { return m_xmlOriginal; }
    // Stored UTF-8 with its declaration; XMLAssinado follows: the same text when it is signed.
    void SetXMLOriginal(const QString &valor);
    // The signed text; a manifest not yet signed is signed first.
    const QString &XMLAssinado();
    const QString &Alertas() const { return m_alertas; }
    const QString &ErroValidacao() const { return m_erroValidacao; }
    const QString &ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    const QString &ErroRegrasdeNegocios() const { return m_erroRegrasdeNegocios; }
    const QString &NomeArq() const { return m_nomeArq; }
    void SetNomeArq(const QString &valor) { m_nomeArq = valor; }

    bool Confirmado() const;
    bool Processado() const;
    bool Cancelado() const;
    int cStat() const;
    QString Msg() const;
    // The access key: the digits of infMDFe's Id.
    QString NumID() const;

    QString GerarXML();
    // Signs through the component's certificate, checking first that it is the issuer's unless
    // the component is told not to, and writes the QR code outside the signed group.
    void Assinar();
    // The modal group against its schema, then the manifest against its own; raises with the
    // short or complete text (ExibirErroSchema).
    void Validar();
    // False with ErroValidacao set when the signature over infMDFe does not hold or there is none;
    // never signs.
    bool VerificarAssinatura();
    // The authority's rejection rules run on the model, before sending: false with
    // ErroRegrasdeNegocios holding the heading and one line per rule that fired; never raises.
    bool ValidarRegrasdeNegocios();
    // The reader's answer: false when it did not go through the whole text.
    bool LerXML(const QString &AXML);
    // The manifest as ini exchange text, and read from it with the XML generated again; an ini
    // text that fails leaves the manifest as it was. Only ini text, never a file name.
    QString GerarMDFeIni() const;
    bool LerArqIni(const QString &AIniString);
    bool GravarXML(const QString &NomeArquivo = {}, const QString &PathArquivo = {});
    bool GravarStream(QIODevice &AStream);
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = {}, QString PathArquivo = {});
    // Through the component's linked DAMDFE; refused without one.
    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(QIODevice &AStream);
    // E-mails the manifest through the component's mail link, the XML attached as
    // "<key>-mdfe.xml", and with EnviaPDF and a linked DAMDFE its PDF; no blind copies.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                     bool EnviaPDF = false, const QStringList &sCC = {}, const QStringList &Anexos = {},
                     const QStringList &sReplyTo = {});

private:
    TDAZuMDFe &componente() const;
    TDAZuMDFeDAMDFeClass &damdfe() const;
    // The text the checks look at (the signed one, else the current one) reduced to its MDFe
    // element; empty when it has none.
    QString elementoMDFe() const;
    // Raises the validation failure `titulo` with the checker's message.
    [[noreturn]] void falhaValidacao(const QString &titulo, const QString &mensagem);

    TManifestos &m_lista;
    std::unique_ptr<TMDFe> m_mdfe;
    std::unique_ptr<TMDFeW> m_mdfeW;
    std::unique_ptr<TMDFeR> m_mdfeR;
    QString m_xmlAssinado, m_xmlOriginal, m_alertas, m_erroValidacao, m_erroValidacaoCompleto,
        m_erroRegrasdeNegocios, m_nomeArq;
};

class TManifestos {
public:
    explicit TManifestos(TDAZuMDFe &AOwner) : m_owner(AOwner) {}

    TDAZuMDFe &DAZuMDFe() const { return m_owner; }
    int Count() const { return int(m_itens.size()); }
    TManifesto &Items(int Index) const { return *m_itens.at(Index); }
    TManifesto &operator[](int Index) const { return Items(Index); }
    TManifesto &Add();
    TManifesto &Insert(int Index);
    void Clear() { m_itens.clear(); }

    void GerarMDFe();
    void Assinar();
    // Stops at the first failure, which raises.
    void Validar();
    bool VerificarAssinatura(QString &Erros);
    bool ValidarRegrasdeNegocios(QString &Erros);
    // Every manifest of the component through the linked DAMDFE; refused without one.
    void Imprimir();
    void ImprimirPDF();
    void ImprimirPDF(QIODevice &AStream);

    // Whether this call added manifests (a text with none adds nothing and says so, however
    // many the list already held).
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarMDFe = false);
    bool LoadFromStream(QIODevice &AStream, bool AGerarMDFe = false);
    bool LoadFromString(QString AXMLString, bool AGerarMDFe = false);
    // One manifest added from ini text; a text that fails adds nothing, so no half-filled
    // manifest is left for a later send.
    bool LoadFromIni(const QString &AIniString);

    // Each manifest under the name and folder given, or its default ones; stops at the first
    // write that fails.
    bool GravarXML(const QString &PathNomeArquivo = {});

private:
    TDAZuMDFeDAMDFeClass &damdfe() const;

    TDAZuMDFe &m_owner;
    std::vector<std::unique_ptr<TManifesto>> m_itens;
};

} // namespace mdfe
