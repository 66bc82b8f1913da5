// The event service: a batch of 1 to 20 events routed to the authority that registers their type,
// each event signed on its own, the batch and every detail checked against their schemas before
// anything goes, and each registered event kept as its procEventoNFe document.
#pragma once

#include "documents/nfe/EventoNFe.h"
#include "documents/nfe/RetEventoNFe.h"
#include "documents/nfe/WebServicesNFe.h"

#include <memory>

namespace nfe {

class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TDAZuNFe &AOwner, TEventoNFe &AEvento);
    void Clear() override;

    qint64 idLote = 0;
    // cStat 128: the batch was processed.
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    TRetEventoNFe &EventoRetorno() { return *FEventoRetorno; }

    // The detail schema kind of an event type; schErro for a type outside the table.
    static docfiscal::TSchemaNFe SchemaDoEvento(dfe::TpcnTpEvento tipo);
    // The base name of a detail kind's schema file ("e110110"); empty for a kind outside the table.
    static QString BaseDoSchemaEvento(docfiscal::TSchemaNFe schema);

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeEnvEvento"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override { return QString::number(idLote); }

private:
    void ValidarMensagem();
    QString DocumentoDoEvento(int indice, const docfiscal::TRetInfEvento &resposta, const QString &versao) const;

    TEventoNFe &FEvento;
    std::unique_ptr<TRetEventoNFe> FEventoRetorno;
    QString FCNPJ, FIE;
    docfiscal::TSchemaNFe FSchemaEvento = docfiscal::schErro;
    // The signed event blocks, in batch order.
    QStringList FEventosAssinados;
};

} // namespace nfe
