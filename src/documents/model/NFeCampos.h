// The fields of the NF-e groups, declared once for TNFeW and TNFeR. Layout versions are numbers
// (2.0, 3.0, 3.1, 4.0); what a group decides in code (choices, conditions, lists, documents that
// are CNPJ or CPF) stays in the writer and the reader.
#pragma once

#include "documents/model/CamposXML.h"
#include "documents/model/NFe.h"

namespace docfiscal {

// Issuer, tax-office issue, recipient, places.
const TCamposXML<TEmit> &CamposEmitNome();
const TCamposXML<TEmit> &CamposEmitInscricoes();
const TCamposXML<TEndereco> &CamposEnderEmit();
const TCamposXML<TEndereco> &CamposEnderDest();
const TCamposXML<TAvulsa> &CamposAvulsa();
const TCamposXML<TLocal> &CamposLocal(bool retirada);

// Totals.
const TCamposXML<TICMSTot> &CamposICMSTot();
const TCamposXML<TISSQNtot> &CamposISSQNtot();
const TCamposXML<TretTrib> &CamposRetTrib();

// Transport, billing, payment.
const TCamposXML<TTransporta> &CamposTransporta();
const TCamposXML<TretTransp> &CamposRetTransp();
const TCamposXML<TveicTransp> &CamposVeicTransp();
const TCamposXML<TreboqueCollectionItem> &CamposReboque();
const TCamposXML<TVolCollectionItem> &CamposVol();
const TCamposXML<TDupCollectionItem> &CamposDup();
const TCamposXML<TpagCollectionItem> &CamposDetPag();
const TCamposXML<TpagCollectionItem> &CamposCard();

// Closing groups.
const TCamposXML<TinfIntermed> &CamposInfIntermed();
const TCamposXML<TInfAdic> &CamposInfAdic();
const TCamposXML<TExporta> &CamposExporta();
const TCamposXML<TCompra> &CamposCompra();
const TCamposXML<TCana> &CamposCanaSafra();
const TCamposXML<TCana> &CamposCanaTotais();
const TCamposXML<TCana> &CamposCanaValores();
const TCamposXML<TDeducCollectionItem> &CamposDeduc();
const TCamposXML<TinfRespTec> &CamposInfRespTec();
const TCamposXML<Tdefensivo> &CamposDefensivo();

} // namespace docfiscal
