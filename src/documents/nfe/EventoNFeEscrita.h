// What the event batch writer's parts share: appending one field to a group and the event
// date-times with the UTC offset of a state.
#pragma once

#include "documents/nfe/EventoNFe.h"

namespace nfe::escrita {

const QString &NamespaceNFe();

// The field (by the writer's field contract) appended to `pai`.
inline dfe::TDAZuXmlNode *Campo(TEventoNFe &w, dfe::TDAZuXmlNode *pai, dfe::TDAZuTipoCampoXml tipo,
                                      const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                                      const dfe::ValorCampo &valor, const QString &descricao = {})
{
    return dfe::AdicionarFilho(pai, w.AddCampo(tipo, ID, TAG, min, max, ocorrencias, valor, descricao));
}

// The CNPJ or CPF without punctuation: digits, and the letters of an alphanumeric CNPJ.
QString DocumentoLimpo(const QString &documento);
// A document of 14 characters as CNPJ, any other as CPF, with its check ("Conteúdo inválido").
void CampoCNPJouCPF(TEventoNFe &w, dfe::TDAZuXmlNode *pai, const QString &documento, const QString &IDCNPJ,
                    const QString &IDCPF);

// "YYYY-MM-DDThh:nn:ss" and the UTC offset of the state `UF`; empty for an empty date-time.
QString DataHoraComFusoUF(const QDateTime &dataHora, const QString &UF);
// The same for a state given by its IBGE code.
QString DataHoraComFusoCodigoUF(const QDateTime &dataHora, int cUF);

// The detEvento of the event's kind; nullptr for kinds that have none.
dfe::TDAZuXmlNode *GerarDetEvento(TEventoNFe &w, const TInfEvento &evento);

} // namespace nfe::escrita
