// The content of a normal or substitute CT-e (also what the CT-e OS puts there): cargo, documents,
// earlier documents, insurance, dangerous goods, new vehicles, billing, substitution, the modes,
// and the references of a complement or an annulment.
#pragma once

#include "documents/cte/model/CTeCarga.h"
#include "documents/cte/model/CTeEspeciais.h"
#include "documents/cte/model/CTeModais.h"

namespace cte {

// --- earlier transport documents ---

struct TIdDocAntPapCollectionItem {
    TpcteTipoDocumentoAnterior tpDoc = daCTRC;
    QString serie;
    QString subser;
    QString nDoc;
    QDateTime dEmi;
};
using TIdDocAntPapCollection = TListaCTe<TIdDocAntPapCollectionItem>;

struct TIdDocAntEleCollectionItem {
    QString chave;
    QString chCTe;
};
using TIdDocAntEleCollection = TListaCTe<TIdDocAntEleCollectionItem>;

struct TIdDocAntCollectionItem {
    TIdDocAntPapCollection idDocAntPap;
    TIdDocAntEleCollection idDocAntEle;
};
using TIdDocAntCollection = TListaCTe<TIdDocAntCollectionItem>;

struct TEmiDocAntCollectionItem {
    QString CNPJCPF;
    QString IE;
    QString UF;
    QString xNome;
    TIdDocAntCollection idDocAnt;
};
using TEmiDocAntCollection = TListaCTe<TEmiDocAntCollectionItem>;

struct TDocAnt {
    TEmiDocAntCollection emiDocAnt;
};

// --- insurance and new vehicles ---

struct TSegCollectionItem {
    TpcteRspSeg respSeg = rsRemetente;
    QString xSeg;
    QString nApol;
    QString nAver;
    Currency vCarga;
};
using TSegCollection = TListaCTe<TSegCollectionItem>;

struct TVeicNovosCollectionItem {
    QString chassi;
    QString cCor;
    QString xCor;
    QString cMod;
    Currency vUnit;
    Currency vFrete;
};
using TVeicNovosCollection = TListaCTe<TVeicNovosCollectionItem>;

// --- billing ---

struct TFat {
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};

struct TDupCollectionItem {
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
};
using TDupCollection = TListaCTe<TDupCollectionItem>;

// Held by the normal content and, with an instance of its own, by the simplified CT-e's root.
struct TCobr {
    TFat fat;
    TDupCollection dup;
};

// --- substitution ---

// A paper document the taker issued.
struct TRefNF {
    QString CNPJCPF;
    QString modelo;
    int serie = 0;
    int subserie = 0;
    int nro = 0;
    Currency valor;
    QDateTime dEmi;
};

struct TTomaICMS {
    QString refNFe;
    TRefNF refNF;
    QString refCte;
};

struct TTomaNaoICMS {
    QString refCteAnu;
};

// Held by the normal content and, with an instance of its own, by the simplified CT-e's root.
struct TInfCteSub {
    QString chCte;
    QString refCteAnu;
    TTomaICMS tomaICMS;
    TTomaNaoICMS tomaNaoICMS;
    // A substitute keeps its taker unless told otherwise: "yes" is the enumeration's first value.
    dfe::TIndicador indAlteraToma = dfe::tiNao;
};

// --- globalised remark and multimodal binding ---

struct TInfGlobalizado {
    QString xObs;
};

struct TInfCTeMultimodalCollectionItem {
    QString chCTeMultimodal;
};
using TInfCTeMultimodalCollection = TListaCTe<TInfCTeMultimodalCollectionItem>;

struct TInfServVinc {
    TInfCTeMultimodalCollection infCTeMultimodal;
};

struct TInfCTeNorm {
    TInfCarga infCarga;
    TInfDoc infDoc;
    TDocAnt docAnt;
    TSegCollection seg;
    TRodo rodo;
    TRodoOS rodoOS;
    TAereo aereo;
    TAquav aquav;
    TFerrov ferrov;
    TDuto duto;
    TMultimodal multimodal;
    TPeriCollection peri;
    TVeicNovosCollection veicNovos;
    TCobr cobr;
    TInfCteSub infCteSub;
    TInfGlobalizado infGlobalizado;
    TInfServVinc infServVinc;
    TInfServico infServico;              // CT-e OS
    TinfDocRefCollection infDocRef;      // CT-e OS
    QString refCTeCanc;                  // CT-e OS
    TinfGTVeCollection infGTVe;          // CT-e OS
};

// --- complement and annulment ---

// The single-key form of the complemented CT-e; TInfCteCompCollection is the list form. The
// writer picks one by layout version.
struct TInfCteComp {
    QString chave;
};

struct TInfCteCompCollectionItem {
    QString chCTe;
};
using TInfCteCompCollection = TListaCTe<TInfCteCompCollectionItem>;

struct TInfCteAnu {
    QString chCTe;
    QDateTime dEmi; // date of the taker's declaration
};

} // namespace cte
