// The fields of the NF-e groups, declared once for TNFeW and TNFeR and for the INI exchange text.
// Layout versions are numbers (2.0, 3.0, 3.1, 4.0); what a group decides in code (choices,
// conditions, lists, documents that are CNPJ or CPF) stays in the writer and the reader.
#pragma once

#include "documents/dfe/CamposXML.h"
#include "documents/model/NFe.h"

namespace docfiscal {

class TProcNFe;

// Identification and its referenced documents (one of refNFe, refNFeSig, refCTe or a group).
const dfe::TCamposXML<TIde> &CamposIde();
const dfe::TCamposXML<TNFrefCollectionItem> &CamposNFref();
const dfe::TCamposXML<TRefNF> &CamposRefNF();
const dfe::TCamposXML<TRefNFP> &CamposRefNFP();
const dfe::TCamposXML<TRefECF> &CamposRefECF();

// Issuer, tax-office issue, recipient, places.
const dfe::TCamposXML<TEmit> &CamposEmitNome();
const dfe::TCamposXML<TEmit> &CamposEmitInscricoes();
const dfe::TCamposXML<TEndereco> &CamposEnderEmit();
const dfe::TCamposXML<TEndereco> &CamposEnderDest();
const dfe::TCamposXML<TAvulsa> &CamposAvulsa();
const dfe::TCamposXML<TLocal> &CamposLocal(bool retirada);
const dfe::TCamposXML<TDest> &CamposDestEstrangeiro(); // the foreign document of the choice
const dfe::TCamposXML<TDest> &CamposDest();            // after the document

// The item's product, in the slices that the writer's code puts between (bar codes, the
// homologation description, lists).
const dfe::TCamposXML<TProd> &CamposProdCodigo();
const dfe::TCamposXML<TProd> &CamposProdCodigoBarra();
const dfe::TCamposXML<TProd> &CamposProdNCM();
const dfe::TCamposXML<TNVECollectionItem> &CamposNVE();
const dfe::TCamposXML<TProd> &CamposProdCEST();
const dfe::TCamposXML<TCredPresumidoCollectionItem> &CamposCredPresumido();
const dfe::TCamposXML<TProd> &CamposProdComercial();
const dfe::TCamposXML<TProd> &CamposProdTributavel();
const dfe::TCamposXML<TProd> &CamposProdPedido();
const dfe::TCamposXML<TProd> &CamposProdRECOPI();

// The product's sub-groups.
const dfe::TCamposXML<TDICollectionItem> &CamposDI();
const dfe::TCamposXML<TDICollectionItem> &CamposDIExportador(); // after the purchaser's document
const dfe::TCamposXML<TAdiCollectionItem> &CamposAdi();
const dfe::TCamposXML<TdetExportCollectionItem> &CamposDetExport();
const dfe::TCamposXML<TdetExportCollectionItem> &CamposExportInd();
const dfe::TCamposXML<TRastroCollectionItem> &CamposRastro();
const dfe::TCamposXML<TveicProd> &CamposVeicProd();
const dfe::TCamposXML<TmedCollectionItem> &CamposMed();
const dfe::TCamposXML<TarmaCollectionItem> &CamposArma();
const dfe::TCamposXML<TComb> &CamposComb();
const dfe::TCamposXML<TComb> &CamposCombUFCons();
const dfe::TCamposXML<TComb> &CamposCombBio();
const dfe::TCamposXML<TorigCombCollectionItem> &CamposOrigComb();
const dfe::TCamposXML<TCIDE> &CamposCIDE();
const dfe::TCamposXML<Tencerrante> &CamposEncerrante();
const dfe::TCamposXML<TICMSComb> &CamposICMSComb();
const dfe::TCamposXML<TICMSInter> &CamposICMSInter();
const dfe::TCamposXML<TICMSCons> &CamposICMSCons();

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
const dfe::TCamposXML<TICMS> &CamposICMS();
const dfe::TCamposXML<TICMS> &CamposICMSCST(dfe::TpcnCSTIcms cst, const TEscritaICMS &escrita);
const dfe::TCamposXML<TICMS> &CamposICMSSN(dfe::TpcnCSOSNIcms csosn, const TEscritaICMS &escrita);

// The item's other taxes. PIS and COFINS have four inner groups over one set of fields.
enum TGrupoPisCofins { gpcAliq, gpcQtde, gpcNT, gpcOutr };
const dfe::TCamposXML<TIPI> &CamposIPI();
const dfe::TCamposXML<TIPI> &CamposIPITrib();
const dfe::TCamposXML<TIPI> &CamposIPINT();
const dfe::TCamposXML<TII> &CamposII();
const dfe::TCamposXML<TPIS> &CamposPIS(); // every field, as the reader takes them
const dfe::TCamposXML<TPIS> &CamposPISVariante(TGrupoPisCofins grupo);
const dfe::TCamposXML<TCOFINS> &CamposCOFINS();
const dfe::TCamposXML<TCOFINS> &CamposCOFINSVariante(TGrupoPisCofins grupo);
const dfe::TCamposXML<TPISST> &CamposPISST();
const dfe::TCamposXML<TCOFINSST> &CamposCOFINSST();
const dfe::TCamposXML<TISSQN> &CamposISSQN();
const dfe::TCamposXML<TICMSUFDest> &CamposICMSUFDest();
const dfe::TCamposXML<TDetCollectionItem> &CamposImpostoDevol();
const dfe::TCamposXML<TDetCollectionItem> &CamposIPIDevol();
const dfe::TCamposXML<TobsItem> &CamposObsItem(bool fisco);

// Totals.
const dfe::TCamposXML<TICMSTot> &CamposICMSTot();
const dfe::TCamposXML<TISSQNtot> &CamposISSQNtot();
const dfe::TCamposXML<TISSQNtot> &CamposISSQNtotRegime(); // the special regime, after the table
const dfe::TCamposXML<TretTrib> &CamposRetTrib();

// Transport, billing, payment.
const dfe::TCamposXML<TTransp> &CamposTranspModalidade(); // first of the group
const dfe::TCamposXML<TTransp> &CamposTranspBalsa();      // after the trailers
const dfe::TCamposXML<TTransporta> &CamposTransporta();
const dfe::TCamposXML<TretTransp> &CamposRetTransp();
const dfe::TCamposXML<TveicTransp> &CamposVeicTransp();
const dfe::TCamposXML<TreboqueCollectionItem> &CamposReboque();
const dfe::TCamposXML<TVolCollectionItem> &CamposVol();
const dfe::TCamposXML<TFat> &CamposFat();
const dfe::TCamposXML<TDupCollectionItem> &CamposDup();
const dfe::TCamposXML<TpagCollectionItem> &CamposDetPag();
const dfe::TCamposXML<TpagCollectionItem> &CamposCard();

// Closing groups.
const dfe::TCamposXML<TinfIntermed> &CamposInfIntermed();
const dfe::TCamposXML<TInfAdic> &CamposInfAdic();
const dfe::TCamposXML<TobsContCollectionItem> &CamposObsCont(bool fisco);
const dfe::TCamposXML<TprocRefCollectionItem> &CamposProcRef();
const dfe::TCamposXML<TExporta> &CamposExporta();
const dfe::TCamposXML<TCompra> &CamposCompra();
const dfe::TCamposXML<TCana> &CamposCanaSafra();
const dfe::TCamposXML<TCana> &CamposCanaTotais();
const dfe::TCamposXML<TCana> &CamposCanaValores();
const dfe::TCamposXML<TForDiaCollectionItem> &CamposForDia();
const dfe::TCamposXML<TDeducCollectionItem> &CamposDeduc();
const dfe::TCamposXML<TinfRespTec> &CamposInfRespTec();
const dfe::TCamposXML<Tdefensivo> &CamposDefensivo();
const dfe::TCamposXML<TguiaTransito> &CamposGuiaTransito();
const dfe::TCamposXML<TinfNFeSupl> &CamposInfNFeSupl();
const dfe::TCamposXML<TProcNFe> &CamposInfProt(); // the authorisation protocol's fields

} // namespace docfiscal
