// The NF-e/NFC-e component over the document-component base: its settings, model name,
// namespace and the schema of each service.
#pragma once

#include "documents/nfe/ConfiguracoesNFe.h"
#include "documents/nfe/DANFeNFe.h"
#include "documents/dfe/DAZuDFe.h"
#include "documents/nfe/EventoNFe.h"
#include "documents/nfe/InutNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Currency.h"

#include <QDateTime>

namespace nfe {

class EDAZuNFeException : public dfe::EDAZuDFeException {
public:
    using dfe::EDAZuDFeException::EDAZuDFeException;
};

class TWebServices;

// The holder of a correction-letter batch.
class TCartaCorrecao {
public:
    TEventoNFe CCe;
};

class TDAZuNFe : public dfe::TDAZuDFe {
public:
    TDAZuNFe();
    ~TDAZuNFe() override;

    TConfiguracoesNFe &Configuracoes() { return static_cast<TConfiguracoesNFe &>(dfe::TDAZuDFe::Configuracoes()); }
    // The linked DANFE layout, not owned; none by default.
    TDANFeNFe *DANFE() const { return m_danfe; }
    void SetDANFE(TDANFeNFe *Value) { m_danfe = Value; }
    // The documents the component holds.
    TNotasFiscais &NotasFiscais() { return m_notasFiscais; }
    // The event batch to send, a correction-letter batch and a voiding request.
    TEventoNFe &EventoNFe() { return m_eventoNFe; }
    TCartaCorrecao &CartaCorrecao() { return m_cartaCorrecao; }
    TinutNFe &InutNFe() { return m_inutNFe; }
    // The service objects of the component.
    TWebServices &WebServices() { return *m_webServices; }
    // The running service (stIdle when none); every change fires OnStatusChange.
    docfiscal::TStatusDAZuNFe Status() const { return m_status; }
    void SetStatus(docfiscal::TStatusDAZuNFe stNewStatus);

    // Sends the 1 to 50 loaded notes as one batch: signs and validates them, sends, polls the
    // receipt when the authority asks for it, and prints the confirmed ones when asked and a
    // DANFE is linked. True or raises; after a raise WebServices().Enviar() still holds what the
    // authority answered. Never sends again by itself: only an OnTransmitError handler retries.
    bool Enviar(qint64 ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool Enviar(const QString &ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);

    // The protocol query of AChave (the loaded notes are cleared first) or, with no key, of every
    // loaded note, which each query brings up to date. True unless it raises: the callers read
    // WebServices().Consulta() (cStat, XMotivo, Protocolo) to know the note's situation.
    bool Consultar(const QString &AChave = {}, bool AExtrairEventos = false);
    // Sends the 1 to 20 events of EventoNFe, completed from the loaded notes. True or raises.
    bool EnviarEvento(qint64 idLote);
    // Cancels every loaded note (its protocol asked of the authority first). True or raises.
    bool Cancelamento(const QString &AJustificativa, qint64 ALote = 0);
    // Sends the correction letters of CartaCorrecao().CCe. True or raises.
    bool EnviarCartaCorrecao(qint64 idLote);
    // Voids a range of numbers of the configured model. True or raises.
    bool Inutilizar(const QString &ACNPJ, const QString &AJustificativa, int AAno, int ASerie, int ANumInicial,
                    int ANumFinal);
    // Queries, creates or revokes the NFC-e CSC. True or raises.
    bool AdministrarCSC(const QString &ARaizCNPJ, docfiscal::TpcnIndOperacao AIndOP, int AIdCSC,
                        const QString &ACodigoCSC);
    // The documents the national environment holds for the interested party. True or raises.
    bool DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                         const QString &AchNFe = {});
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe);
    // The event batch through the linked DANFE; refused without one.
    void ImprimirEvento();
    QString ImprimirEventoPDF();
    // The voiding held in InutNFe() (read from its request or voiding document), printed or as PDF.
    void ImprimirInutilizacao();
    QString ImprimirInutilizacaoPDF();
    // The event batch's XML into the stream, emptied first.
    bool GravarStream(QIODevice &AStream);
    // Mails the event batch's XML (named after the first event's Id) and its PDF.
    void EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                           const QStringList &sCC = {}, const QStringList &Anexos = {},
                           const QStringList &sReplyTo = {});
    // Status stNFeEmail around the base's mailing.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                     const QStringList &sCC = {}, const QStringList &Anexos = {}, QIODevice *StreamNFe = nullptr,
                     const QString &NomeArq = {}, const QStringList &sReplyTo = {},
                     const QStringList &sBCC = {}) override;

    // The schema kind of a document by its content.
    static docfiscal::TSchemaNFe IdentificaSchema(const QString &AXML);
    // The 36-digit contingency key of a note.
    static QString GerarChaveContingencia(docfiscal::TNFe &FNFe);
    // The check digit over the first 35 digits of the text; 0 when it has fewer.
    static int DigitoChaveContingencia(const QString &chave);

    // "NFe" or "NFCe" by the configured model.
    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;
    // The base name of the schema that validates the service's message ("nfe", "consStatServ"...);
    // empty for a name that is no service of the layout.
    QString SchemaDoServico(const QString &NomeServico) const override;

    // Whether signing checks that the certificate is the issuer's. Only this option skips the
    // check; a handler that changes the document before signing does not.
    bool VerificarCNPJCertificado = true;

    // Answer codes of a document: authorised (100, and 150 authorised late) and cancelled.
    static bool CstatConfirmada(int AValue) { return AValue == 100 || AValue == 150; }
    static bool CstatProcessado(int AValue) { return CstatConfirmada(AValue); }
    static bool CstatCancelada(int AValue) { return AValue == 101 || AValue == 135 || AValue == 151 || AValue == 155; }
    // Whether the layout sends documents to the authorisation service (from 3.10 on; the NFC-e of
    // 3.10 in state 13 still went to the reception).
    static bool EhAutorizacao(docfiscal::TpcnVersaoDF AVersao, docfiscal::TpcnModeloDF AModelo, int AUFCodigo);
    // Full path of the schema of the layout for the version (the newest installed not above it);
    // empty when the layout has none or none fits.
    QString GerarNomeArqSchema(docfiscal::TLayOut ALayOut, double VersaoServico);
    // The schema file of an event detail kind: the schema folder + its base (with the model name
    // for EPEC) + "_v" + version + ".xsd"; empty for version 0 or a kind outside the table.
    QString GerarNomeArqSchemaEvento(docfiscal::TSchemaNFe ASchemaEventoNFe, double VersaoServico);

    // The endpoint of the layout's service for the configured model, state (or the contingency
    // authority), environment and layout version.
    void LerServicoDeParams(docfiscal::TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico,
                            QString &SoapAction);
    // The version the same lookup settles on for the configured state, "0.00".
    QString LerVersaoDeParams(docfiscal::TLayOut LayOutServico);
    using dfe::TDAZuDFe::LerServicoDeParams;
    using dfe::TDAZuDFe::LerVersaoDeParams;

    // The QR-code version a layout uses: at least 1 from 4.00 on, 0 below.
    static docfiscal::TpcnVersaoQrCode AjustarVersaoQRCode(docfiscal::TpcnVersaoQrCode AVersaoQRCode,
                                                           docfiscal::TpcnVersaoDF AVersaoXML);
    // The consumer's query page of an NFC-e of the state.
    QString GetURLConsultaNFCe(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, double Versao);
    // The content of an NFC-e's QR code. Refuses a configuration without CSC or IdCSC: the code
    // would carry a hash the authority cannot check.
    QString GetURLQRCode(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                         const QString &Destinatario, const QDateTime &DataHoraEmissao, base::Currency ValorTotalNF,
                         base::Currency ValorTotalICMS, const QString &DigestValue, double Versao);

protected:
    std::unique_ptr<dfe::TConfiguracoes> CriarConfiguracoes() override;

private:
    TDANFeNFe *m_danfe = nullptr;
    TNotasFiscais m_notasFiscais{*this};
    TCartaCorrecao m_cartaCorrecao;
    TEventoNFe m_eventoNFe;
    TinutNFe m_inutNFe;
    std::unique_ptr<TWebServices> m_webServices;
    docfiscal::TStatusDAZuNFe m_status = docfiscal::stIdle;
};

} // namespace nfe
