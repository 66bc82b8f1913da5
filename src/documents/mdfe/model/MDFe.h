// TMDFe: one electronic cargo manifest in memory, layouts 1.00 and 3.00 in one tree, with the road,
// air, waterway and rail modals. Groups are members and collections owning lists, so a manifest
// copies deeply and frees every level it holds; the model checks nothing.
#pragma once

#include "documents/dfe/ElementosLidos.h"
#include "documents/dfe/Signature.h"
#include "documents/dfe/Tipos.h"
#include "documents/mdfe/model/ConversaoMDFe.h"
#include "documents/mdfe/model/ProcMDFe.h"
#include "documents/model/ListaNFe.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace mdfe {

using base::Currency;
// Every collection: New/Add append an item and return it, GetItem/SetItem take a zero-based index
// (SetItem frees the item it replaces), an index out of range raises. Collections are only ever
// filled in place: nothing replaces one whole.
template <typename T>
using TColecaoMDFe = docfiscal::TListaNFe<T>;

struct TinfMDFe {
    QString Id; // "MDFe" + the access key, set by the writer
    double versao = 0;
    // A manifest read wrote Id before versao: written back in that order.
    bool IdAntesDaVersao = false;
};

struct TinfMunCarregaCollectionItem {
    int cMunCarrega = 0;
    QString xMunCarrega;
};
using TinfMunCarregaCollection = TColecaoMDFe<TinfMunCarregaCollectionItem>;

struct TinfPercursoCollectionItem {
    QString UFPer;
};
using TinfPercursoCollection = TColecaoMDFe<TinfPercursoCollectionItem>;

struct TIde {
    int cUF = 0;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    TTpEmitenteMDFe tpEmit = teTransportadora;
    TTransportadorMDFe tpTransp = ttNenhum;
    QString modelo;
    int serie = 0;
    int nMDF = 0;
    int cMDF = 0;
    int cDV = 0;
    TModalMDFe modal = moRodoviario;
    QDateTime dhEmi;
    dfe::TpcnTipoEmissao tpEmis = dfe::teNormal;
    dfe::TpcnProcessoEmissao procEmi = dfe::peAplicativoContribuinte;
    QString verProc;
    QString UFIni;
    QString UFFim;
    TinfMunCarregaCollection infMunCarrega;
    TinfPercursoCollection infPercurso;
    QDateTime dhIniViagem;
    dfe::TIndicador indCanalVerde = dfe::tiNao;
    dfe::TIndicador indCarregaPosterior = dfe::tiNao;
};

struct TenderEmit {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF, fone, email;
};

struct Temit {
    QString CNPJCPF, IE, xNome, xFant;
    TenderEmit enderEmit;
};

// Road modal.
struct TinfCIOTCollectionItem {
    QString CIOT, CNPJCPF;
};
using TinfCIOTCollection = TColecaoMDFe<TinfCIOTCollectionItem>;

struct TinfContrato {
    QString NroContrato;
    Currency vContratoGlobal;
};

struct TinfContratanteCollectionItem {
    QString xNome, CNPJCPF, idEstrangeiro;
    TinfContrato infContrato;
};
using TinfContratanteCollection = TColecaoMDFe<TinfContratanteCollectionItem>;

struct TdispCollectionItem {
    QString CNPJForn;
    QString CNPJPg; // a CPF when it is not 14 characters long
    QString nCompra;
    Currency vValePed;
    TtpValePed tpValePed = tvpNenhum;
};
using TdispCollection = TColecaoMDFe<TdispCollectionItem>;

struct TvalePed {
    TdispCollection disp;
    TcategCombVeic categCombVeic = tcNenhum;
};

struct TCompCollectionItem {
    TComp tpComp = tcValePedagio;
    Currency vComp;
    QString xComp;
};
using TCompCollection = TColecaoMDFe<TCompCollectionItem>;

struct TInfPrazoCollectionItem {
    int nParcela = 0;
    QDate dVenc;
    Currency vParcela;
};
using TInfPrazoCollection = TColecaoMDFe<TInfPrazoCollectionItem>;

struct TinfBanc {
    QString codBanco, codAgencia, CNPJIPEF, PIX;
};

struct TinfPagCollectionItem {
    QString xNome, CNPJCPF, idEstrangeiro;
    TCompCollection Comp;
    Currency vContrato;
    // No: a payment is a high-performance operation only when the caller says so.
    dfe::TIndicador indAltoDesemp = dfe::tiNao;
    TIndPag indPag = ipVista;
    Currency vAdiant;
    dfe::TIndicador indAntecipaAdiant = dfe::tiNao;
    TInfPrazoCollection infPrazo;
    TtpAntecip tpAntecip = taNenhum;
    TinfBanc infBanc;
};
using TinfPagCollection = TColecaoMDFe<TinfPagCollectionItem>;

struct TinfANTT {
    QString RNTRC;
    TinfCIOTCollection infCIOT;
    TinfContratanteCollection infContratante;
    TvalePed valePed;
    TinfPagCollection infPag;
};

struct Tprop {
    QString CNPJCPF, RNTRC, xNome, IE, UF;
    dfe::TpcteProp tpProp = dfe::tpTACAgregado;
};

struct TcondutorCollectionItem {
    QString xNome, CPF;
};
using TcondutorCollection = TColecaoMDFe<TcondutorCollectionItem>;

struct TveicTracao {
    QString cInt, placa, RENAVAM;
    int tara = 0, capKG = 0, capM3 = 0;
    Tprop prop;
    TcondutorCollection condutor;
    dfe::TpcteTipoRodado tpRod = dfe::trNaoAplicavel;
    dfe::TpcteTipoCarroceria tpCar = dfe::tcNaoAplicavel;
    QString UF;
};

struct TveicReboqueCollectionItem {
    QString cInt, placa, RENAVAM;
    int tara = 0, capKG = 0, capM3 = 0;
    Tprop prop;
    dfe::TpcteTipoCarroceria tpCar = dfe::tcNaoAplicavel;
    QString UF;
};
using TveicReboqueCollection = TColecaoMDFe<TveicReboqueCollectionItem>;

struct TlacresCollectionItem {
    QString nLacre;
};
using TlacresCollection = TColecaoMDFe<TlacresCollectionItem>;

struct Trodo {
    QString RNTRC; // layout 1.00; at 3.00 the one of infANTT
    QString CIOT;  // layout 1.00
    TinfANTT infANTT;
    TveicTracao veicTracao;
    TveicReboqueCollection veicReboque;
    TvalePed valePed; // layout 1.00; at 3.00 the one of infANTT
    QString codAgPorto;
    TlacresCollection lacRodo;
};

// Air, waterway and rail modals.
struct Taereo {
    QString nac, matr, nVoo, cAerEmb, cAerDes;
    QDate dVoo;
};

struct TinfTermCarregCollectionItem {
    QString cTermCarreg, xTermCarreg;
};
using TinfTermCarregCollection = TColecaoMDFe<TinfTermCarregCollectionItem>;

struct TinfTermDescarregCollectionItem {
    QString cTermDescarreg, xTermDescarreg;
};
using TinfTermDescarregCollection = TColecaoMDFe<TinfTermDescarregCollectionItem>;

struct TinfEmbCombCollectionItem {
    QString cEmbComb, xBalsa;
};
using TinfEmbCombCollection = TColecaoMDFe<TinfEmbCombCollectionItem>;

struct TinfUnidCargaVaziaCollectionItem {
    QString idUnidCargaVazia;
    dfe::TpcnUnidCarga tpUnidCargaVazia = dfe::ucContainer;
};
using TinfUnidCargaVaziaCollection = TColecaoMDFe<TinfUnidCargaVaziaCollectionItem>;

struct TinfUnidTranspVaziaCollectionItem {
    QString idUnidTranspVazia;
    dfe::TpcnUnidTransp tpUnidTranspVazia = dfe::utRodoTracao;
};
using TinfUnidTranspVaziaCollection = TColecaoMDFe<TinfUnidTranspVaziaCollectionItem>;

struct Taquav {
    QString CNPJAgeNav, irin, tpEmb, cEmbar, xEmbar;
    QString nViagem; // element nViag
    QString cPrtEmb, cPrtDest, prtTrans;
    dfe::TTipoNavegacao tpNav = dfe::tnInterior;
    TinfTermCarregCollection infTermCarreg;
    TinfTermDescarregCollection infTermDescarreg;
    TinfEmbCombCollection infEmbComb;
    TinfUnidCargaVaziaCollection infUnidCargaVazia;
    TinfUnidTranspVaziaCollection infUnidTranspVazia;
};

struct TvagCollectionItem {
    Currency pesoBC, pesoR;
    QString tpVag, serie;
    int nVag = 0, nSeq = 0;
    Currency TU;
};
using TvagCollection = TColecaoMDFe<TvagCollectionItem>;

struct Tferrov {
    QString xPref;
    QDateTime dhTrem;
    QString xOri, xDest;
    int qVag = 0;
    TvagCollection vag;
};

// Documents carried, down to the seals of their cargo units.
struct TinfUnidCargaCollectionItem {
    dfe::TpcnUnidCarga tpUnidCarga = dfe::ucContainer;
    QString idUnidCarga;
    TlacresCollection lacUnidCarga;
    Currency qtdRat;
};
using TinfUnidCargaCollection = TColecaoMDFe<TinfUnidCargaCollectionItem>;

struct TinfUnidTranspCollectionItem {
    dfe::TpcnUnidTransp tpUnidTransp = dfe::utRodoTracao;
    QString idUnidTransp;
    TlacresCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    Currency qtdRat;
};
using TinfUnidTranspCTeCollection = TColecaoMDFe<TinfUnidTranspCollectionItem>;

struct TPeriCollectionItem {
    QString nONU, xNomeAE, xClaRisco, grEmb, qTotProd, qVolTipo;
};
using TPeriCTeCollection = TColecaoMDFe<TPeriCollectionItem>;

struct TinfEntregaParcial {
    Currency qtdTotal, qtdParcial;
};

struct TinfNFePrestParcialCollectionItem {
    QString chNFe;
};
using TinfNFePrestParcialCollection = TColecaoMDFe<TinfNFePrestParcialCollectionItem>;

struct TinfCTeCollectionItem {
    QString chCTe, SegCodBarra;
    QString indReentrega; // written as it is
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
    TinfEntregaParcial infEntregaParcial;
    dfe::TIndicadorEx indPrestacaoParcial = dfe::tieNenhum;
    TinfNFePrestParcialCollection infNFePrestParcial;
};
using TinfCTeCollection = TColecaoMDFe<TinfCTeCollectionItem>;

struct TinfCTCollectionItem {
    QString nCT;
    int serie = 0, subser = 0;
    QDate dEmi;
    Currency vCarga;
    TinfUnidTranspCTeCollection infUnidTransp;
};
using TinfCTCollection = TColecaoMDFe<TinfCTCollectionItem>;

struct TinfNFeCollectionItem {
    QString chNFe, SegCodBarra, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
using TinfNFeCollection = TColecaoMDFe<TinfNFeCollectionItem>;

struct TinfNFCollectionItem {
    QString CNPJ, UF;
    int nNF = 0, serie = 0;
    QDate dEmi;
    Currency vNF;
    int PIN = 0;
    TinfUnidTranspCTeCollection infUnidTransp;
};
using TinfNFCollection = TColecaoMDFe<TinfNFCollectionItem>;

struct TinfMDFeTranspCollectionItem {
    QString chMDFe, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
using TinfMDFeTranspCollection = TColecaoMDFe<TinfMDFeTranspCollectionItem>;

struct TinfMunDescargaCollectionItem {
    int cMunDescarga = 0;
    QString xMunDescarga;
    TinfCTeCollection infCTe;
    TinfCTCollection infCT;
    TinfNFeCollection infNFe;
    TinfNFCollection infNF;
    TinfMDFeTranspCollection infMDFeTransp;
};
using TinfMunDescargaCollection = TColecaoMDFe<TinfMunDescargaCollectionItem>;

struct TinfDoc {
    TinfMunDescargaCollection infMunDescarga;
};

// Insurance, product, totals and the closing groups.
struct TAverCollectionItem {
    QString nAver;
};
using TAverCollection = TColecaoMDFe<TAverCollectionItem>;

struct TSegCollectionItem {
    TRspSegMDFe respSeg = rsEmitente;
    QString CNPJCPF; // of the service taker, when it holds the insurance
    QString xSeg, CNPJ, nApol;
    TAverCollection aver;
};
using TSegCollection = TColecaoMDFe<TSegCollectionItem>;

struct TinfLocal {
    int CEP = 0;
    double latitude = 0, longitude = 0;
};

struct TprodPred {
    TCarga tpCarga = tcGranelSolido;
    QString xProd, cEAN, NCM;
    TinfLocal infLocalCarrega;
    TinfLocal infLocalDescarrega;
};

struct Ttot {
    int qCTe = 0, qCT = 0, qNFe = 0, qNF = 0, qMDFe = 0;
    Currency vCarga;
    dfe::TUnidMed cUnid = dfe::uM3;
    Currency qCarga;
};

struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TColecaoMDFe<TautXMLCollectionItem>;

struct TinfAdic {
    QString infAdFisco, infCpl;
};

struct TinfRespTec {
    QString CNPJ, xContato, email, fone;
    int idCSRT = 0;
    QString hashCSRT;
};

struct TinfMDFeSupl {
    QString qrCodMDFe; // set when the document is signed
};

class TMDFe {
public:
    TinfMDFe infMDFe;
    TIde Ide;
    Temit Emit; // group emit (Qt keeps the lower-case word for itself)
    Trodo rodo;
    Taereo aereo;
    Taquav aquav;
    Tferrov ferrov;
    TinfDoc infDoc;
    TSegCollection seg;
    Ttot tot;
    TlacresCollection lacres;
    TautXMLCollection autXML;
    TinfAdic infAdic;
    TinfRespTec infRespTec;
    TinfMDFeSupl infMDFeSupl;
    TprodPred prodPred;
    TProcMDFe procMDFe; // an empty nProt: no authorisation protocol
    dfe::TSignature signature;
    // A manifest read from outside: the elements it had, and the UTC offset each of its zoned
    // date-times carried, by tag ("dhEmi" -> "-02:00"). Both empty for a manifest built here; a
    // manifest read is written back with what it had and lacked, and its own offsets.
    dfe::TElementosLidos ElementosLidos;
    QHash<QString, QString> FusosLidos;
};

} // namespace mdfe
