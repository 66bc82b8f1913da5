// The MDF-e component over the document-component base: its settings, printer link and status,
// and the answers its manifests and services ask of it: model name, namespace, status codes,
// QR-code and query addresses, schema kinds and files, and the endpoint lookup.
#pragma once

#include "documents/dfe/DAZuDFe.h"
#include "documents/mdfe/component/DAMDFeMDFe.h"
#include "documents/mdfe/component/Manifestos.h"
#include "documents/mdfe/events/EventoMDFe.h"
#include "documents/mdfe/model/ConfiguracoesMDFe.h"

namespace mdfe {

class TWebServices;

class EDAZuMDFeException : public dfe::EDAZuDFeException {
public:
    using dfe::EDAZuDFeException::EDAZuDFeException;
};

class TDAZuMDFe : public dfe::TDAZuDFe {
public:
    TDAZuMDFe();
    ~TDAZuMDFe() override;

    TConfiguracoesMDFe &Configuracoes()
    {
        return static_cast<TConfiguracoesMDFe &>(dfe::TDAZuDFe::Configuracoes());
    }
    // The linked DAMDFE printer, not owned; none by default. The link is kept on both sides.
    TDAZuMDFeDAMDFeClass *DAMDFE() const { return m_damdfe; }
    void SetDAMDFE(TDAZuMDFeDAMDFeClass *Value);
    // The manifests the component holds.
    TManifestos &Manifestos() { return m_manifestos; }
    // What the component is doing (stMDFeIdle at rest); every change fires OnStatusChange.
    TStatusDAZuMDFe Status() const { return m_status; }
    void SetStatus(TStatusDAZuMDFe stNewStatus);

    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;

    static bool cStatConfirmado(int AValue) { return AValue == 100 || AValue == 150; }
    static bool cStatProcessado(int AValue)
    {
        return AValue == 100 || AValue == 110 || AValue == 150 || AValue == 301 || AValue == 302;
    }
    static bool cStatCancelado(int AValue) { return AValue == 101 || AValue == 151 || AValue == 155; }

    // The manifest's QR-code text: the table's address, the key and the environment; in
    // contingency also the key signed with the certificate ("&sign="). Versao takes no part.
    QString GetURLQRCode(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, dfe::TpcnTipoEmissao TipoEmissao,
                         const QString &AChaveMDFe, double Versao);
    // The authority's query page of the state; Versao takes no part.
    QString GetURLConsulta(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, double Versao);

    // The schema kind of a text: the manifest, or the detail of an event by its type.
    static TSchemaMDFe IdentificaSchema(const QString &AXML);
    // The modal group's schema kind inside infModal; schErro without a known modal.
    static TSchemaMDFe IdentificaSchemaModal(const QString &AXML);
    // The detail schema of an event text by its tpEvento; schErro for a type with none.
    static TSchemaMDFe IdentificaSchemaEvento(const QString &AXML);

    // The newest installed schema file of the layout's message not above the version; empty when
    // the layout has none or none fits.
    QString GerarNomeArqSchema(TLayOutMDFe ALayOut, double VersaoServico);
    // The schema folder + the modal's schema name + "_v" + version + ".xsd"; empty for version 0.
    QString GerarNomeArqSchemaModal(const QString &AXML, double VersaoServico);
    QString GerarNomeArqSchemaEvento(TSchemaMDFe ASchemaEventoMDFe, double VersaoServico);
    // The schema name of a service ("consStatServMDFe"); empty for a name that is no service of
    // the layout, so that no version is lowered by another message's schema.
    QString SchemaDoServico(const QString &NomeServico) const override;

    // The endpoint of the layout's service for the configured state, environment and version.
    void LerServicoDeParams(TLayOutMDFe LayOutServico, double &Versao, QString &URL);
    // The version the same lookup settles on, "0.00".
    QString LerVersaoDeParams(TLayOutMDFe LayOutServico);
    using dfe::TDAZuDFe::LerServicoDeParams;
    using dfe::TDAZuDFe::LerVersaoDeParams;

    // The component builds no contingency key.
    static QString GerarChaveContingencia(const TMDFe &) { return {}; }

    // Status stMDFeEmail around the base's mailing, back to stMDFeIdle also when it fails.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                     const QStringList &sCC = {}, const QStringList &Anexos = {}, QIODevice *StreamMDFe = nullptr,
                     const QString &NomeArq = {}, const QStringList &sReplyTo = {},
                     const QStringList &sBCC = {}) override;

    // The event request the event operations send, one event at a time.
    TEventoMDFe &EventoMDFe() { return m_eventoMDFe; }
    // The services, made with the component and reused for every call.
    TWebServices &WebServices() { return *m_webServices; }

    // Signs and validates the one loaded manifest and sends it; true when it was authorised
    // (protocol 100 or 150), raising with the authority's message otherwise (a denial among
    // them: its protocol is kept on the manifest but it is never reported as issued). With
    // Imprimir and a linked DAMDFE, the authorised manifests are printed.
    bool Enviar(const QString &ALote, bool Imprimir = true, bool ASincrono = true);
    bool Enviar(qint64 ALote, bool Imprimir = true, bool ASincrono = true)
    {
        return Enviar(QString::number(ALote), Imprimir, ASincrono);
    }
    // The protocol query of the key, or of each loaded manifest without one (the list is
    // emptied when a key is given); true only when every query found the manifest.
    bool Consultar(const QString &AChave = {}, bool AExtrairEventos = false);
    // Sends the one event of EventoMDFe, filled from the loaded manifest of its key (author,
    // key, and for a cancellation the authorisation's protocol, queried when the manifest has
    // none); a key that matches no loaded manifest stops the operation.
    bool EnviarEvento(qint64 idLote);
    // Cancels each loaded manifest with the justification; the failure keeps its own cause.
    bool Cancelamento(const QString &AJustificativa, int ALote = 0);
    // The event of EventoMDFe (written first when it has no text yet) into the emptied stream,
    // as UTF-8 so that an accented justification reaches the e-mail as written.
    bool GravarStream(QIODevice &AStream);
    // The issuer's manifests not yet closed, into the holder's ConsMDFeNaoEnc.InfMDFe.
    bool ConsultarMDFeNaoEnc(const QString &ACNPJCPF);
    // The distribution after the last NSU received, or of one NSU; raises with the service's
    // message when it fails. The authority has no query by key: that one sends nothing.
    bool DistribuicaoDFePorUltNSU(const QString &ACNPJCPF, const QString &AultNSU);
    bool DistribuicaoDFePorNSU(const QString &ACNPJCPF, const QString &ANSU);
    bool DistribuicaoDFePorChaveMDFe(const QString &ACNPJCPF, const QString &AchMDFe);
    // Mails the event of EventoMDFe: its XML as "<IdDigits>-procEventoMDFe.xml" and, with a
    // linked DAMDFE, its PDF.
    bool EnviarEmailEvento(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                           const QStringList &sCC = {}, const QStringList &Anexos = {},
                           const QStringList &sReplyTo = {});
    // The events of EventoMDFe through the linked DAMDFE.
    void ImprimirEvento();
    void ImprimirEventoPDF();

    // Whether signing checks that the certificate is the issuer's. Only this option skips the
    // check; a handler that changes the document before signing does not.
    bool VerificarCNPJCertificado = true;

protected:
    std::unique_ptr<dfe::TConfiguracoes> CriarConfiguracoes() override;

private:
    TDAZuMDFeDAMDFeClass *m_damdfe = nullptr;
    TManifestos m_manifestos{*this};
    TEventoMDFe m_eventoMDFe;
    TStatusDAZuMDFe m_status = stMDFeIdle;
    std::unique_ptr<TWebServices> m_webServices;
};

} // namespace mdfe
