// The document-level groups of the NF-e model: identification, parties, totals, transport,
// billing, payment and the closing groups.
#pragma once

#include "documents/model/NFeProduto.h"

namespace docfiscal {

// Value structs that carry the document-level data of an NF-e between the XML and the rest of the
// program. TNFeR fills them in place, group by group; repeated groups are TListaNFe lists that it
// clears and then grows with New(). Single groups are nested by value, so they exist even when the
// XML had no such group, and only empty texts, zeros, null dates or the initial codes hint at
// that. Nothing here checks or calculates: totals, codes and dates are held as they were set.
struct TRefNF : TGrupoNFe<TRefNF> {
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
};
struct TRefNFP : TGrupoNFe<TRefNFP> {
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    // Text, while TRefNF keeps its model as a number. The reader passes it through an integer
    // first, so "04" in the XML is held as "4" and an absent tag as "0".
    QString modelo;
    int serie = 0;
    int nNF = 0;
};
struct TRefECF : TGrupoNFe<TRefECF> {
    TpcnECFModRef modelo = ECFModRefVazio;
    QString nECF;
    QString nCOO;
};
// A referenced document: every part that is filled is written.
struct TNFrefCollectionItem : TGrupoNFe<TNFrefCollectionItem> {
    QString refNFe;
    QString refNFeSig; // written only when refNFe is empty
    QString refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TListaNFe<TNFrefCollectionItem>;

struct TIde : TGrupoNFe<TIde> {
    int cUF = 0;
    // 0 asks the key builder for a random code; after writing it holds the code used.
    int cNF = 0;
    QString natOp;
    // This initial value holds only until the reader finds the ide group: from then on the
    // converter's result replaces it, even when the tag is absent.
    TpcnIndicadorPagamento indPag = ipVista;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    // Date alone when read from a layout below 3.00 (dEmi), date and time from 3.00 on (dhEmi).
    // dSaiEnt follows the same split.
    QDateTime dEmi;
    QDateTime dSaiEnt;
    // Filled by the reader only below layout 3.00, where the time had a tag of its own. In later
    // layouts dSaiEnt carries the time and this stays null.
    QDateTime hSaiEnt;
    dfe::TpcnTipoNFe tpNF = dfe::tnEntrada;
    // Read from layout 3.00 on, like indFinal and indPres; indIntermed needs 4.00. In older
    // documents these keep the values set here.
    TpcnDestinoOperacao idDest = doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    dfe::TpcnTipoImpressao tpImp = dfe::tiSemGeracao;
    dfe::TpcnTipoEmissao tpEmis = dfe::teNormal;
    int cDV = 0;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    TpcnFinalidadeNFe finNFe = fnNormal;
    TpcnConsumidorFinal indFinal = cfNao;
    TpcnPresencaComprador indPres = pcNao;
    TindIntermed indIntermed = iiSemOperacao;
    dfe::TpcnProcessoEmissao procEmi = dfe::peAplicativoContribuinte;
    QString verProc;
    QDateTime dhCont;
    QString xJust;
};

// The addresses of issuer and recipient.
struct TEndereco : TGrupoNFe<TEndereco> {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    QString UF; // "EX" abroad
    // A number cannot keep leading zeros: 01310100 is held as 1310100, so text made from it needs
    // padding back to eight digits.
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
};
using TenderEmit = TEndereco;
using TenderDest = TEndereco;

struct TEmit : TGrupoNFe<TEmit> {
    // One field for both kinds of taxpayer number; the length tells them apart, 14 for a CNPJ and
    // 11 for a CPF.
    QString CNPJCPF, xNome, xFant;
    TenderEmit EnderEmit;
    QString IE; // digits or "ISENTO"
    QString IEST, IM, CNAE;
    TpcnCRT CRT = crtRegimeNormal;
};

struct TAvulsa : TGrupoNFe<TAvulsa> {
    QString CNPJ, xOrgao, matr, xAgente, fone, UF, nDAR;
    QDateTime dEmi;
    Currency vDAR;
    QString repEmi;
    QDateTime dPag;
};

struct TDest : TGrupoNFe<TDest> {
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest EnderDest;
    // The initial value is not what a document without a recipient gets: for a missing dest group
    // the reader sets inNaoContribuinte. A dest group below layout 3.00 leaves the initial value
    // in place.
    dfe::TpcnindIEDest indIEDest = dfe::inContribuinte;
    QString IE, ISUF, IM;
    QString Email; // tag email
};

// Pick-up and delivery places.
struct TLocal : TGrupoNFe<TLocal> {
    // The address parts lie directly in this group rather than in a TEndereco, and lerLocal does
    // not apply the country defaults of lerEndereco.
    QString CNPJCPF, xNome, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun, UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais, fone, Email, IE;
};
using TRetirada = TLocal;
using TEntrega = TLocal;

struct TautXMLCollectionItem : TGrupoNFe<TautXMLCollectionItem> {
    QString CNPJCPF;
};
using TautXMLCollection = TListaNFe<TautXMLCollectionItem>;

struct TICMSTot : TGrupoNFe<TICMSTot> {
    // The quantities (qBCMono and its two relatives) share the Currency type with the amounts, so
    // the type does not tell them apart when fields are summed.
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST,
        vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib,
        vICMSMono, vICMSMonoReten, vICMSMonoRet, qBCMono, qBCMonoReten, qBCMonoRet;
};
struct TISSQNtot : TGrupoNFe<TISSQNtot> {
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    QDateTime dCompet;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    dfe::TpcnRegTribISSQN cRegTrib = dfe::RTISSMicroempresaMunicipal;
};
struct TretTrib : TGrupoNFe<TretTrib> {
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};
struct TTotal : TGrupoNFe<TTotal> {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

struct TTransporta : TGrupoNFe<TTransporta> {
    QString CNPJCPF, xNome, IE, xEnder, xMun, UF;
};
struct TretTransp : TGrupoNFe<TretTransp> {
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};
// Same fields as TreboqueCollectionItem but an unrelated type: Assign between the two does not
// compile, so values have to be copied field by field.
struct TveicTransp : TGrupoNFe<TveicTransp> {
    QString placa, UF, RNTC;
};
struct TLacresCollectionItem : TGrupoNFe<TLacresCollectionItem> {
    QString nLacre;
};
using TLacresCollection = TListaNFe<TLacresCollectionItem>;
struct TVolCollectionItem : TGrupoNFe<TVolCollectionItem> {
    int qVol = 0;
    QString esp, marca, nVol;
    Currency pesoL, pesoB;
    // A list inside a list item: each volume owns its seals, and copying a volume copies them too.
    TLacresCollection Lacres;
};
using TVolCollection = TListaNFe<TVolCollectionItem>;
struct TreboqueCollectionItem : TGrupoNFe<TreboqueCollectionItem> {
    QString placa, UF, RNTC;
};
using TreboqueCollection = TListaNFe<TreboqueCollectionItem>;
struct TTransp : TGrupoNFe<TTransp> {
    TpcnModalidadeFrete modFrete = mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    QString vagao, balsa;
};

struct TFat : TGrupoNFe<TFat> {
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};
struct TDupCollectionItem : TGrupoNFe<TDupCollectionItem> {
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
};
using TDupCollection = TListaNFe<TDupCollectionItem>;
struct TCobr : TGrupoNFe<TCobr> {
    TFat Fat;
    TDupCollection Dup;
};

struct TpagCollectionItem : TGrupoNFe<TpagCollectionItem> {
    // Starts as ipNenhum, unlike TIde::indPag, so a payment built in code can leave the indicator
    // unstated.
    TpcnIndicadorPagamento indPag = ipNenhum;
    TpcnFormaPagamento tPag = fpDinheiro;
    QString xPag;
    Currency vPag;
    dfe::TtpIntegra tpIntegra = dfe::tiNaoInformado;
    QString CNPJ;
    TpcnBandeiraCartao tBand = bcNenhum; // 255: no card brand
    QString cAut;
    QDateTime dPag;
    QString CNPJPag, UFPag, CNPJReceb, idTermPag;
};
// The payments and the change given.
class TpagCollection : public TListaNFe<TpagCollectionItem> {
public:
    // Belongs to the payments as a whole, so it sits on the list and not on an item. Code that
    // empties the list through its base has to reset this value itself.
    Currency vTroco;
    // Copies through the derived type, so vTroco travels with the items; a copy made through the
    // TListaNFe base would take the items alone.
    void Assign(const TpagCollection &Source) { *this = Source; }
};

struct TinfIntermed : TGrupoNFe<TinfIntermed> {
    QString CNPJ, idCadIntTran;
};

struct TobsContCollectionItem : TGrupoNFe<TobsContCollectionItem> {
    // The reader takes xCampo from an attribute of the group and xTexto from an element inside it.
    // The fiscal remarks are the same type under another name.
    QString xCampo, xTexto;
};
using TobsContCollection = TListaNFe<TobsContCollectionItem>;
using TobsFiscoCollectionItem = TobsContCollectionItem;
using TobsFiscoCollection = TListaNFe<TobsFiscoCollectionItem>;
struct TprocRefCollectionItem : TGrupoNFe<TprocRefCollectionItem> {
    QString nProc;
    TpcnIndicadorProcesso indProc = ipSEFAZ;
    TtpAto tpAto = taNenhum;
};
using TprocRefCollection = TListaNFe<TprocRefCollectionItem>;
struct TInfAdic : TGrupoNFe<TInfAdic> {
    QString infAdFisco, infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

struct TExporta : TGrupoNFe<TExporta> {
    // Fields of different layouts side by side: UFembarq and xLocEmbarq come from 2.00, the other
    // three from later ones. The reader's field table picks by version.
    QString UFembarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
};
struct TCompra : TGrupoNFe<TCompra> {
    QString xNEmp, xPed, xCont;
};

struct TForDiaCollectionItem : TGrupoNFe<TForDiaCollectionItem> {
    int dia = 0;
    Currency qtde;
};
using TForDiaCollection = TListaNFe<TForDiaCollectionItem>;
struct TDeducCollectionItem : TGrupoNFe<TDeducCollectionItem> {
    QString xDed;
    Currency vDed;
};
using TDeducCollection = TListaNFe<TDeducCollectionItem>;
struct TCana : TGrupoNFe<TCana> {
    QString safra, ref;
    TForDiaCollection fordia;
    // Binary floating point, unlike the daily qtde: a sum of the days may differ from these in the
    // last digits, so compare with a tolerance.
    double qTotMes = 0, qTotAnt = 0, qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor, vTotDed, vLiqFor;
};

struct TinfNFeSupl : TGrupoNFe<TinfNFeSupl> {
    // qrCode is held without CDATA marks; the reader strips them.
    QString qrCode, urlChave;
};

struct TinfRespTec : TGrupoNFe<TinfRespTec> {
    QString CNPJ, xContato, email, fone;
    // What the reader found; the writer takes the CSRT from its own settings.
    int idCSRT = 0;
    QString hashCSRT;
};

// This and the next two structs do not derive from TGrupoNFe, so they have no Assign; plain
// assignment copies them in full.
struct Tdefensivo {
    QString nReceituario, CPFRespTec;
};
struct TguiaTransito {
    QString UFGuia;
    // Also the result of reading a guide kind the program does not know, so it does not prove that
    // the tag was absent.
    TtpGuia tpGuia = tpgNenhum;
    QString serieGuia;
    QString nGuia;
};
struct Tagropecuario {
    // The reader fills one of the two: once it finds defensivo it does not look for guiaTransito.
    Tdefensivo defensivo;
    TguiaTransito guiaTransito;
};

struct TInfNFe : TGrupoNFe<TInfNFe> {
    QString ID; // "NFe" + the 44-digit access key, set by the writer
    // Decides which tags the reader looks for: 3.10 passes its v3() test and fails v4(), 2.00
    // fails both.
    double Versao = 0; // 2.00, 3.00, 3.10 or 4.00
    // A document read whose infNFe had its Id before its versao: written back in that order.
    bool IdAntesDaVersao = false;
};

} // namespace docfiscal
