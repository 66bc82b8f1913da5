// The transport modes of a CT-e: road, road of the CT-e OS, air, waterway, rail, pipeline and
// multimodal, and the modal holder of the simplified CT-e. A document holds every mode at once;
// its modal and kind say which one the writer uses.
#pragma once

#include "documents/cte/model/CTeCarga.h"

namespace cte {

// --- road ---

struct TEmiOCC {
    QString CNPJ;
    QString cInt;
    QString IE;
    QString UF;
    QString fone;
};

struct TOccCollectionItem {
    QString serie;
    int nOcc = 0;
    QDateTime dEmi;
    TEmiOCC emiOcc;
};
using TOccCollection = TListaCTe<TOccCollectionItem>;

struct TValePedCollectionItem {
    QString CNPJForn;
    QString nCompra;
    QString CNPJPg;
    Currency vValePed;
};
using TValePedCollection = TListaCTe<TValePedCollectionItem>;

// The owner of a vehicle that is not the carrier's own.
struct TProp {
    QString CNPJCPF;
    QString RNTRC;
    QString xNome;
    QString IE;
    QString UF;
    dfe::TpcteProp tpProp = dfe::tpTACAgregado;
};

struct TVeicCollectionItem {
    QString cInt;
    QString RENAVAM;
    QString placa;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    // The carrier's own vehicle or another owner's; Prop.tpProp is the kind of that owner.
    TpcteTipoPropriedade tpProp = tpProprio;
    TpcteTipoVeiculo tpVeic = tvTracao;
    dfe::TpcteTipoRodado tpRod = dfe::trNaoAplicavel;
    dfe::TpcteTipoCarroceria tpCar = dfe::tcNaoAplicavel;
    QString UF;
    TProp Prop;
};
using TVeicCollection = TListaCTe<TVeicCollectionItem>;

struct TMotoCollectionItem {
    QString xNome;
    QString CPF;
};
using TMotoCollection = TListaCTe<TMotoCollectionItem>;

struct TRodo {
    QString RNTRC;
    QDateTime dPrev;
    TpcteLotacao lota = ltNao;
    QString CIOT;
    TOccCollection occ;
    TValePedCollection valePed;
    TVeicCollection veic;
    TLacreCollection lacRodo;
    TMotoCollection moto;
};

// --- road of the CT-e OS ---

struct TPropOS {
    QString CNPJCPF;
    QString TAF;
    QString NroRegEstadual;
    QString xNome;
    QString IE;
    QString UF;
    dfe::TpcteProp tpProp = dfe::tpTACAgregado;
};

struct TVeicOS {
    QString placa;
    QString RENAVAM;
    TPropOS prop;
    QString UF;
};

struct TinfFretamento {
    TtpFretamento tpFretamento = tfNenhum; // no charter: the empty code
    QDateTime dhViagem;
};

struct TRodoOS {
    QString TAF;
    QString NroRegEstadual;
    TVeicOS veic;
    TinfFretamento infFretamento;
};

// --- air ---

struct TTarifa {
    QString CL;
    QString cTar;
    Currency vTar;
};

// Handling codes: their texts depend on the layout version, which is the writer's business.
struct TpInfManuCollectionItem {
    TpInfManu nInfManu = imCEEAV;
};
using TpInfManuCollection = TListaCTe<TpInfManuCollectionItem>;

struct TNatCarga {
    QString xDime;
    TpInfManuCollection cinfManu;
    QString cIMP;
};

struct TAereo {
    int nMinu = 0;
    QString nOCA;
    QDateTime dPrevAereo;
    QString xLAgEmi;
    QString IdT;
    TTarifa tarifa;
    TNatCarga natCarga;
    TPeriCollection peri;
};

// --- waterway ---

struct TBalsaCollectionItem {
    QString xBalsa;
};
using TBalsaCollection = TListaCTe<TBalsaCollectionItem>;

struct TInfNFAquavCollectionItem {
    QString serie;
    QString nDoc;
    double unidRat = 0;
};
using TInfNFAquavCollection = TListaCTe<TInfNFAquavCollectionItem>;

struct TInfNFeAquavCollectionItem {
    QString chave;
    double unidRat = 0;
};
using TInfNFeAquavCollection = TListaCTe<TInfNFeAquavCollectionItem>;

struct TInfDocAquav {
    TInfNFAquavCollection infNF;
    TInfNFeAquavCollection infNFe;
};

struct TdetContCollectionItem {
    QString nCont;
    TLacreCollection Lacre;
    TInfDocAquav infDoc;
};
using TdetContCollection = TListaCTe<TdetContCollectionItem>;

struct TAquav {
    Currency vPrest;
    Currency vAFRMM;
    QString nBooking;
    QString nCtrl;
    QString xNavio;
    TBalsaCollection balsa;
    QString nViag;
    TpcteDirecao direc = drNorte;
    QString prtEmb;
    QString prtTrans;
    QString prtDest;
    dfe::TTipoNavegacao tpNav = dfe::tnInterior;
    QString irin;
    TdetContCollection detCont;
};

// --- rail ---

struct TTrafMut {
    TpcteTrafegoMutuo respFat = tmOrigem;
    TpcteTrafegoMutuo ferrEmi = tmOrigem;
    Currency vFrete;
    QString chCTeFerroOrigem;
};

// A flat address: the railways carry no country and no telephone.
struct TEnderFerro : TEnderecoBase {};

struct TFerroEnvCollectionItem {
    QString CNPJ;
    QString cInt;
    QString IE;
    QString xNome;
    TEnderFerro enderFerro;
};
using TFerroEnvCollection = TListaCTe<TFerroEnvCollectionItem>;

struct TDetVagCollectionItem {
    int nVag = 0;
    Currency cap;
    QString tpVag;
    Currency pesoR;
    Currency pesoBC;
};
using TDetVagCollection = TListaCTe<TDetVagCollectionItem>;

struct TFerrov {
    TpcteTipoTrafego tpTraf = ttProprio;
    TTrafMut trafMut;
    QString fluxo;
    QString idTrem;
    Currency vFrete;
    TFerroEnvCollection ferroEnv;
    TDetVagCollection detVag;
};

// --- pipeline and multimodal ---

struct TDuto {
    Currency vTar;
    QDateTime dIni;
    QDateTime dFim;
};

struct TMultimodal {
    QString COTM;
    TpcnindNegociavel indNegociavel = inNaoNegociavel;
    QString xSeg;
    QString CNPJ;
    QString nApol;
    QString nAver;
};

// The simplified CT-e's own modes, apart from those of the normal content.
struct TinfModal {
    TRodo rodo;
    TAereo aereo;
    TAquav aquav;
};

} // namespace cte
