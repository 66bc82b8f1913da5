// The CT-e component over the document-component base: its settings, printer link and status,
// and the answers its documents and services ask of it: model name, namespace, status codes,
// endpoint lookup with the contingency places, schema kinds and files, QR-code and query
// addresses, and the contingency key printed on the DACTE.
#pragma once

#include "documents/cte/component/Conhecimentos.h"
#include "documents/cte/component/DACTECTe.h"
#include "documents/cte/component/MensagensCTe.h"
#include "documents/cte/events/EventoCTe.h"
#include "documents/cte/model/CTe.h"
#include "documents/cte/model/ConfiguracoesCTe.h"
#include "documents/dfe/DAZuDFe.h"

#include <QIODevice>

#include <memory>

namespace cte {

class TWebServices;

class EDAZuCTeException : public dfe::EDAZuDFeException {
public:
    using dfe::EDAZuDFeException::EDAZuDFeException;
};

class TDAZuCTe : public dfe::TDAZuDFe {
public:
    TDAZuCTe();
    ~TDAZuCTe() override;

    TConfiguracoesCTe &Configuracoes()
    {
        return static_cast<TConfiguracoesCTe &>(dfe::TDAZuDFe::Configuracoes());
    }
    // The linked DACTE printer, not owned; none by default. The link is kept on both sides.
    TDAZuCTeDACTEClass *DACTE() const { return m_dacte; }
    void SetDACTE(TDAZuCTeDACTEClass *Value);
    // What the component is doing (stCTeIdle at rest); every change fires OnStatusChange.
    TStatusDAZuCTe Status() const { return m_status; }
    void SetStatus(TStatusDAZuCTe stNewStatus);
    // The documents the component holds.
    TConhecimentos &Conhecimentos() { return m_conhecimentos; }
    // The last number-voiding request, kept for printing the voiding.
    TinutCTe &InutCTe() { return m_inutCTe; }
    // The event request the event operations send and print.
    TEventoCTe &EventoCTe() { return m_eventoCTe; }
    // The web services, made once and reused for every call.
    TWebServices &WebServices() { return *m_webServices; }

    // Signs, validates and sends the loaded documents (one synchronously, up to 50 in a batch
    // below layout 4.00); with Imprimir and a linked DACTE the confirmed ones are printed. Raises
    // when the send fails; never repeats a send by itself.
    bool Enviar(const QString &ALote, bool Imprimir = true, bool ASincrono = false);
    bool Enviar(qint64 ALote, bool Imprimir = true, bool ASincrono = false)
    {
        return Enviar(QString::number(ALote), Imprimir, ASincrono);
    }
    // The protocol query of the key (the document list emptied first) or of every loaded
    // document; true only when every query answered a processed or cancelled document.
    bool Consultar(const QString &AChave = {}, bool AExtrairEventos = false);
    // Cancels every loaded document: its protocol asked, then the cancellation event sent.
    bool Cancelamento(const QString &AJustificativa, qint64 ALote = 0);
    // Sends the one event of EventoCTe, completed from the loaded document of its key.
    bool EnviarEvento(qint64 ALote);
    bool Inutilizar(const QString &ACNPJ, const QString &AJustificativa, int Ano, int Serie, int NumeroInicial,
                    int NumeroFinal);
    bool DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                         const QString &AchCTe = {});
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU);
    bool DistribuicaoDFePorChaveCTe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchCTe);
    // Mails the event of EventoCTe: its XML as "<IdDigits>-procEventoCTe.xml", and its PDF when
    // the linked printer lays events out.
    bool EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                           const QStringList &sCC = {}, const QStringList &Anexos = {},
                           const QStringList &sReplyTo = {});
    // The event request's XML (written first when empty) into the emptied stream, as UTF-8.
    bool GravarStream(QIODevice &AStream);
    // The events of EventoCTe, and the voiding of InutCTe, through the linked DACTE printer (the
    // loaded document of the event's key gives its parties); the PDF forms return the file
    // written. Without a printer: "Componente DACTE não associado.".
    void ImprimirEvento();
    QString ImprimirEventoPDF();
    void ImprimirInutilizacao();
    QString ImprimirInutilizacaoPDF();

    // "CTe", "GTVe", "CTeOS" or "CTeSimp" for the settings' model.
    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;

    static bool cStatConfirmado(int AValue) { return AValue == 100 || AValue == 150; }
    static bool cStatProcessado(int AValue) { return AValue == 100 || AValue == 150; }
    static bool cStatCancelado(int AValue) { return AValue == 101 || AValue == 151 || AValue == 155; }

    // The endpoint of the layout's service for the settings' model, environment and place: the
    // contingency's own section for the SVC emission types and EPEC, else the configured state.
    void LerServicoDeParams(TLayOutCTe LayOutServico, double &Versao, QString &URL);
    // The version the lookup settles on for the configured state (never a contingency place), "0.00".
    QString LerVersaoDeParams(TLayOutCTe LayOutServico);
    using dfe::TDAZuDFe::LerServicoDeParams;
    using dfe::TDAZuDFe::LerVersaoDeParams;
    // The section place the lookup uses for an emission type and state code: "SVC-AN",
    // "SVC-RS", "SVC-SP", empty for EPEC in an unknown state, else the state abbreviation.
    static QString LocalDoServico(dfe::TpcnTipoEmissao FormaEmissao, int UFCodigo, const QString &UF);

    // The schema name of a service ("consStatServCTe"); empty for a name that is no service.
    QString SchemaDoServico(const QString &NomeServico) const override;
    // The schema kind of a text; the document kind follows the text's own root element, so a
    // CT-e OS is one under CT-e settings too.
    static TSchemaCTe IdentificaSchema(const QString &AXML);
    static TSchemaCTe IdentificaSchemaModal(const QString &AXML);
    // The detail schema of an event text by its tpEvento; schErro for a type with none.
    static TSchemaCTe IdentificaSchemaEvento(const QString &AXML);
    // The newest installed schema file of the layout's message not above the version; empty when
    // the layout has none or none fits.
    QString GerarNomeArqSchema(TLayOutCTe ALayOut, double VersaoServico);
    // The schema folder + the modal's schema name + "_v" + version + ".xsd"; empty for version 0.
    QString GerarNomeArqSchemaModal(const QString &AXML, double VersaoServico);
    QString GerarNomeArqSchemaEvento(TSchemaCTe ASchemaEventoCTe, double VersaoServico);

    // The authority's query page of the state ("CTe" sections whatever the model); Versao takes no part.
    QString GetURLConsulta(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, double Versao);
    // The QR-code text: the table's address, the key and the environment; for EPEC and FS-DA
    // also the key signed with the certificate ("&sign="). Versao takes no part.
    QString GetURLQRCode(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, dfe::TpcnTipoEmissao TipoEmissao,
                         const QString &AChaveCTe, double Versao);
    // The 36-digit contingency key of the DACTE; raises when the taker's city code or document
    // would not give a key of the right size, rather than printing a wrong one.
    static QString GerarChaveContingencia(const TCTe &FCTe);

    // Status stCTeEmail around the base's mailing, back to stCTeIdle also when it fails.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                     const QStringList &sCC = {}, const QStringList &Anexos = {}, QIODevice *StreamCTe = nullptr,
                     const QString &NomeArq = {}, const QStringList &sReplyTo = {},
                     const QStringList &sBCC = {}) override;

    // Whether signing checks that the certificate is the issuer's. Only this option skips it.
    bool VerificarCNPJCertificado = true;

protected:
    std::unique_ptr<dfe::TConfiguracoes> CriarConfiguracoes() override;

private:
    const TCTe *documentoDoEvento();
    TDAZuCTeDACTEClass *m_dacte = nullptr;
    TStatusDAZuCTe m_status = stCTeIdle;
    TConhecimentos m_conhecimentos{*this};
    TinutCTe m_inutCTe;
    TEventoCTe m_eventoCTe;
    std::unique_ptr<TWebServices> m_webServices;
};

} // namespace cte
