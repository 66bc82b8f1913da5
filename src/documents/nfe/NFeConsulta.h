// The protocol query of one access key: the protocol that governs the note now (authorisation or
// cancellation), the registered events, the loaded note brought up to date, the combined document
// of the note and its events, and the events saved one file each when asked.
#pragma once

#include "documents/model/ProcNFe.h"
#include "documents/nfe/RetConsSitNFe.h"
#include "documents/nfe/WebServicesNFe.h"

#include <memory>

namespace nfe {

class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais);
    void Clear() override;

    const QString &NFeChave() const { return FNFeChave; }
    // Keeps the digits; raises "Chave "…" inválida." when they are no valid access key.
    void SetNFeChave(const QString &valor);
    bool ExtrairEventos = false;

    // Of the cancellation when there is one, else of the authorisation.
    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    // cStat: the situation of the note: 100/150 authorised, 101/135/151/155 cancelled, 217 unknown...
    int cUF = 0;
    // The note and its events in one document, built when both exist.
    QString RetNFeDFe;
    docfiscal::TProcNFe &protNFe() { return *FprotNFe; }
    TRetCancNFe &retCancNFe() { return *FretCancNFe; }
    TRetEventoNFeCollection &procEventoNFe() { return *FprocEventoNFe; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeConsulta"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    QString TagUFCabecalho() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override { return FNFeChave; }

private:
    void LerEventos(TRetConsSitNFe &ret, bool &cancelamento);
    void AtualizarNota(NotaFiscal &nota, bool resultado);
    QString TextoEventos() const;
    void GravarEventosExtraidos(QString eventos);

    TNotasFiscais &FNotasFiscais;
    QString FNFeChave;
    std::unique_ptr<docfiscal::TProcNFe> FprotNFe;
    std::unique_ptr<TRetCancNFe> FretCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> FprocEventoNFe;
};

} // namespace nfe
