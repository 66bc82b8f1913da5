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

// The item's product, in the slices that the writer's code puts between (bar codes, the
// homologation description, lists).
const TCamposXML<TProd> &CamposProdCodigo();
const TCamposXML<TProd> &CamposProdCodigoBarra();
const TCamposXML<TProd> &CamposProdNCM();
const TCamposXML<TNVECollectionItem> &CamposNVE();
const TCamposXML<TProd> &CamposProdCEST();
const TCamposXML<TCredPresumidoCollectionItem> &CamposCredPresumido();
const TCamposXML<TProd> &CamposProdComercial();
const TCamposXML<TProd> &CamposProdTributavel();
const TCamposXML<TProd> &CamposProdPedido();
const TCamposXML<TProd> &CamposProdRECOPI();

// The product's sub-groups.
const TCamposXML<TDICollectionItem> &CamposDI();
const TCamposXML<TDICollectionItem> &CamposDIExportador(); // after the purchaser's document
const TCamposXML<TAdiCollectionItem> &CamposAdi();
const TCamposXML<TdetExportCollectionItem> &CamposDetExport();
const TCamposXML<TdetExportCollectionItem> &CamposExportInd();
const TCamposXML<TRastroCollectionItem> &CamposRastro();
const TCamposXML<TveicProd> &CamposVeicProd();
const TCamposXML<TmedCollectionItem> &CamposMed();
const TCamposXML<TarmaCollectionItem> &CamposArma();
const TCamposXML<TComb> &CamposComb();
const TCamposXML<TComb> &CamposCombUFCons();
const TCamposXML<TComb> &CamposCombBio();
const TCamposXML<TorigCombCollectionItem> &CamposOrigComb();
const TCamposXML<TCIDE> &CamposCIDE();
const TCamposXML<Tencerrante> &CamposEncerrante();
const TCamposXML<TICMSComb> &CamposICMSComb();
const TCamposXML<TICMSInter> &CamposICMSInter();
const TCamposXML<TICMSCons> &CamposICMSCons();

// The item's ICMS: every field of every inner group (the reader takes them all), and the list
// that each regular CST or Simples Nacional CSOSN group writes, in its order. What the writer's
// code decided (the layout's blocks, the tags an option forces) comes in TEscritaICMS.
struct TEscritaICMS {
    bool layout200 = true; // CST 60 has the retained ST (below 2.00: the ST of the operation)
    bool layout300 = true; // CST 70 has the exemption
    bool layout310 = true; // the other groups have the exemption; CST 40 no longer has vICMS
    bool layout400 = true; // the poverty fund, retained-ST rates, ST exemption, effective taxation
    bool forcar938 = false; // the retained ST, with pST and vICMSSubstituto, even when empty
    bool forcar906 = false; // the effective taxation even when empty
};
const TCamposXML<TICMS> &CamposICMS();
const TCamposXML<TICMS> &CamposICMSCST(TpcnCSTIcms cst, const TEscritaICMS &escrita);
const TCamposXML<TICMS> &CamposICMSSN(TpcnCSOSNIcms csosn, const TEscritaICMS &escrita);

// The item's other taxes. PIS and COFINS have four inner groups over one set of fields.
enum TGrupoPisCofins { gpcAliq, gpcQtde, gpcNT, gpcOutr };
const TCamposXML<TIPI> &CamposIPI();
const TCamposXML<TIPI> &CamposIPITrib();
const TCamposXML<TIPI> &CamposIPINT();
const TCamposXML<TII> &CamposII();
const TCamposXML<TPIS> &CamposPIS(); // every field, as the reader takes them
const TCamposXML<TPIS> &CamposPISVariante(TGrupoPisCofins grupo);
const TCamposXML<TCOFINS> &CamposCOFINS();
const TCamposXML<TCOFINS> &CamposCOFINSVariante(TGrupoPisCofins grupo);
const TCamposXML<TPISST> &CamposPISST();
const TCamposXML<TCOFINSST> &CamposCOFINSST();
const TCamposXML<TISSQN> &CamposISSQN();
const TCamposXML<TICMSUFDest> &CamposICMSUFDest();
const TCamposXML<TDetCollectionItem> &CamposImpostoDevol();
const TCamposXML<TDetCollectionItem> &CamposIPIDevol();
const TCamposXML<TobsItem> &CamposObsItem(bool fisco);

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
