// The cargo of a CT-e and the documents it travels with: quantities, the invoices, NF-e and other
// documents with their transport and cargo units and seals, and the dangerous goods.
#pragma once

#include "documents/cte/model/CTeGrupos.h"
#include "documents/dfe/Tipos.h"

namespace cte {

// Seals of transport units, cargo units, the road modal and the waterway containers.
struct TLacreCollectionItem {
    QString nLacre;
};
using TLacreCollection = TListaCTe<TLacreCollectionItem>;

struct TinfUnidCargaCollectionItem {
    dfe::TpcnUnidCarga tpUnidCarga = dfe::ucContainer;
    QString idUnidCarga;
    TLacreCollection lacUnidCarga;
    double qtdRat = 0;
};
using TinfUnidCargaCollection = TListaCTe<TinfUnidCargaCollectionItem>;

struct TinfUnidTranspCollectionItem {
    dfe::TpcnUnidTransp tpUnidTransp = dfe::utRodoTracao;
    QString idUnidTransp;
    TLacreCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0;
};
using TinfUnidTranspCollection = TListaCTe<TinfUnidTranspCollectionItem>;

// A paper invoice of model 01 or 04.
struct TInfNFCollectionItem {
    QString nRoma;
    QString nPed;
    TpcteModeloNF modelo = moNF011AAvulsa;
    QString serie;
    QString nDoc;
    QDateTime dEmi;
    Currency vBC;
    Currency vICMS;
    Currency vBCST;
    Currency vST;
    Currency vProd;
    Currency vNF;
    int nCFOP = 0;
    Currency nPeso;
    QString PIN;
    QDateTime dPrev;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfNFCollection = TListaCTe<TInfNFCollectionItem>;

// Serves the documents of a normal CT-e and each leg of the simplified CT-e.
struct TInfNFeCollectionItem {
    QString chave;
    QString PIN;
    QDateTime dPrev;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfNFeCollection = TListaCTe<TInfNFeCollectionItem>;

struct TInfOutrosCollectionItem {
    TpcteTipoDocumento tpDoc = tdDeclaracao;
    QString descOutros;
    QString nDoc;
    QDateTime dEmi;
    Currency vDocFisc;
    QDateTime dPrev;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfOutrosCollection = TListaCTe<TInfOutrosCollectionItem>;

struct TInfDoc {
    TInfNFCollection infNF;
    TInfNFeCollection infNFe;
    TInfOutrosCollection infOutros;
};

struct TInfQCollectionItem {
    dfe::TUnidMed cUnid = dfe::uM3;
    QString tpMed; // free text: weight, volume, ...
    Currency qCarga;
};
using TInfQCollection = TListaCTe<TInfQCollectionItem>;

// The cargo of a normal CT-e and, with an instance of its own, of the simplified CT-e.
struct TInfCarga {
    Currency vCarga;
    QString proPred;
    QString xOutCat;
    TInfQCollection infQ;
    Currency vCargaAverb;
};

// Dangerous goods of a normal CT-e and of the air modal; qTotEmb and uniAP are the air ones.
struct TPeriCollectionItem {
    QString nONU;
    QString xNomeAE;
    QString xClaRisco;
    QString grEmb;
    QString qTotProd;
    QString qVolTipo;
    QString pontoFulgor;
    QString qTotEmb;
    TpUniMed uniAP = umKG;
};
using TPeriCollection = TListaCTe<TPeriCollectionItem>;

} // namespace cte
