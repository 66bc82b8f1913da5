// What the event batch writer's parts share: appending one field to a group and the event
// date-times with the UTC offset of a state.
#pragma once

#include "documents/nfe/EventoNFe.h"

namespace nfe::escrita {

const QString &NamespaceNFe();

// The field (by the writer's field contract) appended to `pai`.
inline docfiscal::TDAZuXmlNode *Campo(TEventoNFe &w, docfiscal::TDAZuXmlNode *pai, docfiscal::TDAZuTipoCampoXml tipo,
                                      const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                                      const docfiscal::ValorCampo &valor, const QString &descricao = {})
{
    return docfiscal::AdicionarFilho(pai, w.AddCampo(tipo, ID, TAG, min, max, ocorrencias, valor, descricao));
}

// "YYYY-MM-DDThh:nn:ss" and the UTC offset of the state `UF`; empty for an empty date-time.
QString DataHoraComFusoUF(const QDateTime &dataHora, const QString &UF);
// The same for a state given by its IBGE code.
QString DataHoraComFusoCodigoUF(const QDateTime &dataHora, int cUF);

// The detEvento of the event's kind; nullptr for kinds that have none.
docfiscal::TDAZuXmlNode *GerarDetEvento(TEventoNFe &w, const TInfEvento &evento);

} // namespace nfe::escrita
