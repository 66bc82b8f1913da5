// The groups only the CT-e OS, the GTV-e and the simplified CT-e use: the OS service and its
// referenced documents and GTV-e, the cash carried by a GTV-e, the legs and totals of a simplified CT-e.
#pragma once

#include "documents/cte/model/CTeCarga.h"
#include "documents/cte/model/CTeValores.h"

namespace cte {

// --- CT-e OS ---

struct TInfServico {
    QString xDescServ;
    Currency qCarga;
};

struct TinfDocRefCollectionItem {
    QString nDoc;
    QString serie;
    QString subserie;
    QDateTime dEmi;
    Currency vDoc;
    QString chBPe;
};
using TinfDocRefCollection = TListaCTe<TinfDocRefCollectionItem>;

struct TinfGTVeCompCollectionItem {
    TtpComp tpComp = tcCustodia;
    Currency vComp;
    QString xComp; // when tpComp is tcOutros
};
using TinfGTVeCompCollection = TListaCTe<TinfGTVeCompCollectionItem>;

struct TinfGTVeCollectionItem {
    QString chCTe;
    TinfGTVeCompCollection Comp;
};
using TinfGTVeCollection = TListaCTe<TinfGTVeCollectionItem>;

// --- GTV-e ---

// vEspecie is an amount of cash, so it is money like every other amount of the model.
struct TinfEspecieCollectionItem {
    TEspecie tpEspecie = teNumerario;
    Currency vEspecie;
    TtpNumerario tpNumerario = tnNacional;
    QString xMoedaEstr;
};
using TinfEspecieCollection = TListaCTe<TinfEspecieCollectionItem>;

struct TinfVeiculoCollectionItem {
    QString placa;
    QString UF;
    QString RNTRC;
};
using TinfVeiculoCollection = TListaCTe<TinfVeiculoCollectionItem>;

struct TdetGTV {
    TinfEspecieCollection infEspecie;
    double qCarga = 0; // a count of volumes, not money
    TinfVeiculoCollection infVeiculo;
};

// --- simplified CT-e ---

struct TinfNFeTranspParcialCollectionItem {
    QString chNFe;
};
using TinfNFeTranspParcialCollection = TListaCTe<TinfNFeTranspParcialCollectionItem>;

struct TinfDocAntCollectionItem {
    QString chCTe;
    TtpPrest tpPrest = tpTotal;
    TinfNFeTranspParcialCollection infNFeTranspParcial;
};
using TinfDocAntCollection = TListaCTe<TinfDocAntCollectionItem>;

// One leg of the service.
struct TdetCollectionItem {
    int cMunIni = 0;
    QString xMunIni;
    int cMunFim = 0;
    QString xMunFim;
    Currency vPrest;
    Currency vRec;
    TCompCollection Comp;
    TInfNFeCollection infNFe;
    TinfDocAntCollection infdocAnt;
};
using TdetCollection = TListaCTe<TdetCollectionItem>;

struct Ttotal {
    Currency vTPrest;
    Currency vTRec;
};

} // namespace cte
