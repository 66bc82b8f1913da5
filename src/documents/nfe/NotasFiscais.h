// The NF-e/NFC-e documents the component holds: each couples its model with the writer and the
// reader, keeps its XML texts, validation messages and file name, and is generated, signed (with
// the NFC-e QR code), validated, verified, loaded and saved here.
#pragma once

#include "documents/model/NFe.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace nfe {

class TDAZuNFe;
class TDANFeNFe;
class TNotasFiscais;

class NotaFiscal {
public:
    explicit NotaFiscal(TNotasFiscais &lista);
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    docfiscal::TNFe &NFe() { return *m_nfe; }
    const QString &XMLAssinado() const { return m_xmlAssinado; }
    const QString &XMLOriginal() const { return m_xmlOriginal; }
    // The signed text, or the generated or loaded one while unsigned. Never signs: signing needs
    // the certificate and may save a file, so it is asked for explicitly (Assinar).
    QString XML() const { return m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado; }
    void SetXML(const QString &valor) { LerXML(valor); }
    // The authorised document (nfeProc) built from the signed text and the authority's protocol;
    // the signed text stays as it was.
    void SetXMLAutorizado(const QString &valor);
    const QString &Alertas() const { return m_alertas; }
    const QString &ErroValidacao() const { return m_erroValidacao; }
    const QString &ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    const QString &ErroRegrasdeNegocios() const { return m_erroRegrasdeNegocios; }
    const QString &NomeArq() const { return m_nomeArq; }
    void SetNomeArq(const QString &valor) { m_nomeArq = valor; }

    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    int cStat() const;
    QString Msg() const;
    // The access key: the digits of infNFe's Id.
    QString NumID() const;

    QString GerarXML();
    // The same generation with the TXT layout filled beside the XML; returns the TXT text.
    QString GerarTXT();
    // Saves GerarTXT's text under the document's file name with the extension ".txt".
    bool GravarTXT(const QString &NomeArquivo = {}, const QString &PathArquivo = {});
    // Fills the model from the INI exchange text (or the file it names) and generates the XML;
    // every failure raises.
    bool LerArqIni(const QString &AIniString);
    // The model as INI exchange text; raises when the access key is not valid.
    QString GerarNFeIni();
    // Signs through the component's certificate, checking first that it is the issuer's unless
    // the component is told not to; an NFC-e gets its QR code and query address.
    void Assinar();
    // Against the layout's schema; raises with the short or complete text (ExibirErroSchema).
    void Validar();
    // False with ErroValidacao set when the signature over infNFe does not hold.
    bool VerificarAssinatura();
    // The authority's rejection rules run on the model, before sending: false with
    // ErroRegrasdeNegocios holding the heading and one line per rule that fired; never raises.
    bool ValidarRegrasdeNegocios();
    bool LerXML(const QString &AXML);
    bool GravarXML(const QString &NomeArquivo = {}, const QString &PathArquivo = {});
    bool GravarStream(QIODevice &AStream);
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = {}, QString PathArquivo = {});
    // E-mails the document through the component's mail link, the XML attached as
    // "<key>-nfe.xml", and with EnviaPDF and a linked DANFE its PDF; no blind copies.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                     bool EnviaPDF = false, const QStringList &sCC = {}, const QStringList &Anexos = {},
                     const QStringList &sReplyTo = {});
    // Through the component's linked DANFE; refused without one.
    void Imprimir();
    bool ImprimirPDF();
    bool ImprimirPDF(QIODevice &AStream);
    // Whether the access key agrees, part by part, with the model's fields.
    bool ChaveCorrespondeAosDados() const;

private:
    TDANFeNFe &danfe() const;
    void setXMLOriginal(const QString &valor);
    TDAZuNFe &componente() const;
    QString textoParaVerificar(QString &elemento) const;

    TNotasFiscais &m_lista;
    // Set by GerarTXT while it runs the generation.
    bool m_gerarTXT = false;
    std::unique_ptr<docfiscal::TNFe> m_nfe;
    std::unique_ptr<docfiscal::TNFeW> m_nfeW;
    std::unique_ptr<docfiscal::TNFeR> m_nfeR;
    QString m_xmlAssinado, m_xmlOriginal, m_alertas, m_erroValidacao, m_erroValidacaoCompleto,
        m_erroRegrasdeNegocios, m_nomeArq;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TDAZuNFe &AOwner) : m_owner(AOwner) {}

    TDAZuNFe &Owner() const { return m_owner; }
    int Count() const { return int(m_itens.size()); }
    NotaFiscal &Items(int Index) const { return *m_itens.at(Index); }
    NotaFiscal &operator[](int Index) const { return Items(Index); }
    NotaFiscal &Add();
    NotaFiscal &Insert(int Index);
    void Clear() { m_itens.clear(); }

    void GerarNFe();
    void Assinar();
    // Every document through the linked DANFE; refused without one.
    void Imprimir();
    void ImprimirCancelado();
    void ImprimirPDF();
    // Every document's DANFE in one PDF into the stream, emptied first.
    void ImprimirPDF(QIODevice &AStream);
    // The summarised DANFE, one page per document: printed, as PDF files, or into the stream.
    void ImprimirResumido();
    void ImprimirResumidoPDF();
    void ImprimirResumidoPDF(QIODevice &AStream);
    // Stops at the first failure, which raises.
    void Validar();
    bool VerificarAssinatura(QString &Erros);
    // Every document's rules; the texts of those that failed joined, each text once.
    bool ValidarRegrasdeNegocios(QString &Erros);

    // Whether this call added documents (a text with none adds nothing and says so, however
    // many the list already held).
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFe = false);
    bool LoadFromStream(QIODevice &AStream, bool AGerarNFe = false);
    bool LoadFromString(QString AXMLString, bool AGerarNFe = false);

    // A new document read from the INI exchange text; a text that fails leaves no document behind.
    bool LoadFromIni(const QString &AIniString);
    // The INI exchange text of the first document; empty for an empty list.
    QString GerarIni();
    // The TXT layout of every document in one file, headed "NOTA FISCAL|<count>"; to
    // PathSalvar + "NFe.TXT" when no name is given. False when no document gave any TXT.
    bool GravarTXT(const QString &APathNomeArquivo = {});

    // Each document under its default name, in the folder given or its default one. A single
    // file name for several documents is refused: each would replace the one before.
    bool GravarXML(const QString &APathNomeArquivo = {});

private:
    TDANFeNFe &danfe() const;
    QList<const docfiscal::TNFe *> notas() const;

    TDAZuNFe &m_owner;
    std::vector<std::unique_ptr<NotaFiscal>> m_itens;
};

} // namespace nfe
