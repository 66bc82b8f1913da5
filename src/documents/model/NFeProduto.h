// The item groups of the NF-e model: product data with its sub-groups and the item taxes.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/model/ListaNFe.h"
#include "platform/base/Currency.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

using base::Currency;

// Copying a group copies every field, sub-group and list item: the copy shares nothing.
template <typename T>
struct TGrupoNFe {
    // The cast goes from this base to the group that derives from it, so the compiler-made
    // assignment of T does the copying and a field added to a group is copied without a change
    // here. It holds only while each struct names itself as T; with another name the cast would
    // reach an object of the wrong type.
    void Assign(const T &Source) { static_cast<T &>(*this) = Source; }
};

struct TNVECollectionItem : TGrupoNFe<TNVECollectionItem> {
    QString NVE;
};
using TNVECollection = TListaNFe<TNVECollectionItem>;

struct TAdiCollectionItem : TGrupoNFe<TAdiCollectionItem> {
    int nAdicao = 0;
    int nSeqAdi = 0; // tag nSeqAdic
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
using TAdiCollection = TListaNFe<TAdiCollectionItem>;

struct TDICollectionItem : TGrupoNFe<TDICollectionItem> {
    QString nDi; // tag nDI
    QDateTime dDi;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    TpcnTipoViaTransp tpViaTransp = tvMaritima;
    Currency vAFRMM;
    TpcnTipoIntermedio tpIntermedio = tiContaPropria;
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    // The additions belong to their declaration, so a product holds lists on two levels: DI, and
    // adi within each DI.
    TAdiCollection adi;
};
using TDICollection = TListaNFe<TDICollectionItem>;

struct TdetExportCollectionItem : TGrupoNFe<TdetExportCollectionItem> {
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
using TdetExportCollection = TListaNFe<TdetExportCollectionItem>;

struct TRastroCollectionItem : TGrupoNFe<TRastroCollectionItem> {
    QString nLote;
    // Lot, quantity and dates also exist in TmedCollectionItem: layout 4.00 moved the lot data of
    // medicines to this group, while older documents carry it in med.
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
};
using TRastroCollection = TListaNFe<TRastroCollectionItem>;

struct TmedCollectionItem : TGrupoNFe<TmedCollectionItem> {
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    Currency vPMC;
};
using TmedCollection = TListaNFe<TmedCollectionItem>;

struct TarmaCollectionItem : TGrupoNFe<TarmaCollectionItem> {
    TpcnTipoArma tpArma = taUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
using TarmaCollection = TListaNFe<TarmaCollectionItem>;

struct TveicProd : TGrupoNFe<TveicProd> {
    TpcnTipoOperacao tpOP = toVendaConcessionaria; // tag tpOp
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin; // tag cilin
    // The weights are text here but Currency in TVolCollectionItem, so they need converting before
    // any sum.
    QString pesoL;
    QString pesoB;
    QString nSerie;
    // Text, so that the two-digit code keeps its zero: "02" must not become "2", or it would no
    // longer be the code that CombDescricao shows.
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TpcnCondicaoVeiculo condVeic = cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;

    // The fixed text of the fuel code ("02 - GASOLINA"), or tpComb itself for another value.
    QString CombDescricao() const;
};

struct TCIDE : TGrupoNFe<TCIDE> {
    Currency qBCProd, vAliqProd, vCIDE;
};
struct TICMSComb : TGrupoNFe<TICMSComb> {
    Currency vBCICMS, vICMS, vBCICMSST, vICMSST;
};
struct TICMSInter : TGrupoNFe<TICMSInter> {
    Currency vBCICMSSTDest, vICMSSTDest;
};
struct TICMSCons : TGrupoNFe<TICMSCons> {
    Currency vBCICMSSTCons, vICMSSTCons;
    // Separate from TComb::UFcons: setting one leaves the other as it was.
    QString UFcons;
};
struct Tencerrante : TGrupoNFe<Tencerrante> {
    int nBico = 0, nBomba = 0, nTanque = 0;
    Currency vEncIni, vEncFin;
};
struct TorigCombCollectionItem : TGrupoNFe<TorigCombCollectionItem> {
    TindImport indImport = iiNacional;
    int cUFOrig = 0;
    Currency pOrig;
};
using TorigCombCollection = TListaNFe<TorigCombCollectionItem>;

struct TComb : TGrupoNFe<TComb> {
    // ANP product code; the group is written only when it is above 0.
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP, pGNn, pGNi, vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons; // tag UFCons
    TCIDE CIDE;
    // Amounts of the fuel group only. The tax of the item itself is the TICMS in TImposto, and
    // nothing here keeps the two in step.
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

struct TCredPresumidoCollectionItem : TGrupoNFe<TCredPresumidoCollectionItem> {
    QString cCredPresumido;
    // Rate and amount are double here, unlike the Currency fields around this group, so round
    // before adding them to money totals.
    double pCredPresumido = 0;
    double vCredPresumido = 0;
};
using TCredPresumidoCollection = TListaNFe<TCredPresumidoCollectionItem>;

struct TProd : TGrupoNFe<TProd> {
    QString cProd;
    int nItem = 0;
    QString cEAN;
    QString cBarra;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    // The layout allows up to ten decimals in a unit price, hence double beside the Currency
    // total. vProd is not derived from it here: a caller who multiplies has to round, as 3 x
    // 0.3333333333 gives 0.9999999999 and not 1.00.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString cBarraTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete, vSeg, vDesc, vOutro;
    TpcnIndicadorTotal IndTot = itSomaTotalNFe; // tag indTot
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    // Nested by value, like comb, so it exists for every product; med and arma are lists and are
    // simply empty when they do not apply.
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    TpcnIndEscala indEscala = ieNenhum;
    QString CNPJFab;
    QString cBenef;
    TCredPresumidoCollection CredPresumido;

    // Stores the text as given, with no cleanup or check; the same as assigning the field.
    void SetCFOP(const QString &valor) { CFOP = valor; }
};

// One struct for all tax situations: it is the union of their fields, and the CST or CSOSN in use
// decides which of them mean something. The others stay at zero or at their initial code.
struct TICMS : TGrupoNFe<TICMS> {
    dfe::TpcnOrigemMercadoria orig = dfe::oeNacional;
    dfe::TpcnCSTIcms CST = dfe::cst00;
    // Code of the Simples Nacional regime, with an empty value to say that none is set. CST has no
    // such start: it begins at cst00, so look at CSOSN first.
    dfe::TpcnCSOSNIcms CSOSN = dfe::csosnVazio;
    TpcnDeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
    Currency pRedBC, vBC, pICMS, vICMS;
    TpcnDeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    QString UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    // Starts at a real reason, not at an empty mark, so it means something only together with an
    // amount in vICMSDeson. The same goes for motDesICMSST.
    TpcnMotivoDesoneracaoICMS motDesICMS = mdiTaxi;
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif;
    Currency vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST;
    Currency pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto, vICMSSTDeson;
    TpcnMotivoDesoneracaoICMS motDesICMSST = mdiTaxi;
    Currency pFCPDif, vFCPDif, vFCPEfet;
    // Single-phase tax is charged per unit, not as a percentage: a quantity of 1000 at adRemICMS
    // 1.50 makes a vICMSMono of 1500.00. No code here does that sum.
    Currency adRemICMS, vICMSMono, qBCMono, adRemICMSReten, vICMSMonoReten, qBCMonoReten, pRedAdRem;
    TmotRedAdRem motRedAdRem = motTranspColetivo;
    Currency vICMSMonoOp, vICMSMonoDif, adRemICMSRet, vICMSMonoRet, qBCMonoRet;
    dfe::TIndicadorEx indDeduzDeson = dfe::tieNenhum;
    QString cBenefRBC;
};

struct TIPI : TGrupoNFe<TIPI> {
    QString clEnq, CNPJProd, cSelo;
    int qSelo = 0;
    QString cEnq;
    TpcnCstIpi CST = ipi00;
    // Two ways to state the tax: vBC with the percentage pIPI (200.00 at 7.5 gives 15.00), or
    // qUnid with the amount per unit vUnid (10 at 1.50 gives 15.00).
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

struct TII : TGrupoNFe<TII> {
    Currency vBc, vDespAdu, vII, vIOF; // vBc: tag vBC
};

struct TPIS : TGrupoNFe<TPIS> {
    dfe::TpcnCstPis CST = dfe::pis01;
    // Either vBC with the percentage pPIS, or the quantity qBCProd with vAliqProd, an amount per
    // unit.
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST : TGrupoNFe<TPISST> {
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS; // vBc, pPis: tags vBC, pPIS
    TIndSomaPISST indSomaPISST = ispNenhum;
};

struct TCOFINS : TGrupoNFe<TCOFINS> {
    dfe::TpcnCstCofins CST = dfe::cof01;
    Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

struct TCOFINSST : TGrupoNFe<TCOFINSST> {
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST = iscNenhum;
};

struct TISSQN : TGrupoNFe<TISSQN> {
    // vAliq is a rate despite its prefix; the other two are amounts.
    Currency vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TpcnISSQNcSitTrib cSitTrib = ISSQNcSitTribVazio;
    Currency vDeducao, vOutro, vDescIncond, vDescCond;
    TpcnindISSRet indISSRet = iirSim;
    Currency vISSRet;
    TpcnindISS indISS = iiExigivel;
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    dfe::TpcnindIncentivo indIncentivo = dfe::iiSim;
};

struct TICMSUFDest : TGrupoNFe<TICMSUFDest> {
    // The difference between the two rates is what gets shared. With a base of 1000.00, 18 at the
    // destination and 12 between states, it is 60.00; a pICMSInterPart of 80 puts 48.00 in
    // vICMSUFDest and 12.00 in vICMSUFRemet. The caller supplies the results.
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest,
        vICMSUFDest, vICMSUFRemet;
};

struct TImposto : TGrupoNFe<TImposto> {
    Currency vTotTrib;
    // ICMS and ISSQN both exist in every item, and the struct does not stop a caller from filling
    // both.
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

// One remark of each kind per item, unlike the remark lists of TInfAdic.
struct TobsItem : TGrupoNFe<TobsItem> {
    QString xCampo;
    QString xTexto;
};

struct TDetCollectionItem : TGrupoNFe<TDetCollectionItem> {
    // The item number is kept inside, as Prod.nItem; this struct has none of its own.
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
};
using TDetCollection = TListaNFe<TDetCollectionItem>;

} // namespace docfiscal
