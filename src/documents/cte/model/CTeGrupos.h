// The groups of the CT-e root: identification, complement, issuer, the parties, the authorised
// downloaders, the technical responsible and the supplementary data. Plain data: every group and
// list is a member (never empty, never shared), lists own their items, and nothing is checked here.
#pragma once

#include "documents/cte/model/ConversaoCTe.h"
#include "documents/model/ListaNFe.h"
#include "platform/base/Currency.h"

#include <QDateTime>
#include <QString>

namespace cte {

template <typename T>
using TListaCTe = docfiscal::TListaNFe<T>;
// Every amount of the model, to the fourth decimal.
using base::Currency;

// What every address of the CT-e has.
struct TEnderecoBase {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF;
};

// The address of every party but the issuer: with a country, without a telephone.
struct TEndereco : TEnderecoBase {
    int cPais = 0;
    QString xPais;
};

// The issuer's address, also the GTV-e origin and destination: with a telephone, without a country.
struct TEnderEmit : TEnderecoBase {
    QString fone;
};

struct TToma03 {
    TpcteTomador Toma = tmRemetente;
};

// A taker who is none of the parties (toma = tmOutros); the writer uses it when xNome is filled.
struct TToma4 {
    TpcteTomador toma = tmRemetente;
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    TEndereco enderToma;
    QString email;
};

struct TinfPercursoCollectionItem {
    QString UFPer;
};
using TinfPercursoCollection = TListaCTe<TinfPercursoCollectionItem>;

struct TIde {
    int cUF = 0;
    int cCT = 0;
    int CFOP = 0;
    QString natOp;
    TpcteFormaPagamento forPag = fpPago;
    int modelo = 0;
    int serie = 0;
    int nCT = 0;
    QDateTime dhEmi;
    dfe::TpcnTipoImpressao tpImp = dfe::tiSemGeracao;
    dfe::TpcnTipoEmissao tpEmis = dfe::teNormal;
    int cDV = 0;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    TpcteTipoCTe tpCTe = tcNormal;
    dfe::TpcnProcessoEmissao procEmi = dfe::peAplicativoContribuinte;
    QString verProc;
    // A new document is not a globalised one: "yes" is the enumeration's first value.
    dfe::TIndicador indGlobalizado = dfe::tiNao;
    QString refCTe;
    int cMunEnv = 0;
    QString xMunEnv;
    QString UFEnv;
    dfe::TpcteModal modal = dfe::mdRodoviario;
    TpcteTipoServico tpServ = tsNormal;
    int cMunIni = 0;
    QString xMunIni;
    QString UFIni;
    int cMunFim = 0;
    QString xMunFim;
    QString UFFim;
    TpcteRetira retira = rtSim;
    QString xDetRetira;
    dfe::TpcnindIEDest indIEToma = dfe::inContribuinte;
    QDateTime dhSaidaOrig;
    QDateTime dhChegadaDest;
    TToma03 toma03;
    TToma4 toma4;
    TinfPercursoCollection infPercurso;
    QDateTime dhCont;
    QString xJust;
};

struct TInfCTe {
    QString Id; // "CTe" and the 44-digit key
    double versao = 0;
};

struct TPassCollectionItem {
    QString xPass;
};
using TPassCollection = TListaCTe<TPassCollectionItem>;

struct TFluxo {
    QString xOrig;
    TPassCollection pass;
    QString xDest;
    QString xRota;
};

struct TSemData {
    TpcteTipoDataPeriodo tpPer = tdSemData;
};
struct TComData {
    TpcteTipoDataPeriodo tpPer = tdSemData;
    QDateTime dProg;
};
struct TNoPeriodo {
    TpcteTipoDataPeriodo tpPer = tdSemData;
    QDateTime dIni;
    QDateTime dFim;
};
struct TSemHora {
    TpcteTipoHorarioIntervalo tpHor = thSemHorario;
};
struct TComHora {
    TpcteTipoHorarioIntervalo tpHor = thSemHorario;
    QDateTime hProg;
};
struct TNoInter {
    TpcteTipoHorarioIntervalo tpHor = thSemHorario;
    QDateTime hIni;
    QDateTime hFim;
};

// TipoData and TipoHora choose which of the six sub-groups apply; all six always exist.
struct TEntrega {
    TpcteTipoDataPeriodo TipoData = tdSemData;
    TpcteTipoHorarioIntervalo TipoHora = thSemHorario;
    TSemData semData;
    TComData comData;
    TNoPeriodo noPeriodo;
    TSemHora semHora;
    TComHora comHora;
    TNoInter noInter;
};

struct TObsContCollectionItem {
    QString xCampo;
    QString xTexto;
};
using TObsContCollection = TListaCTe<TObsContCollectionItem>;

struct TCompl {
    QString xCaracAd;
    QString xCaracSer;
    QString xEmi;
    TFluxo fluxo;
    TEntrega Entrega;
    QString origCalc;
    QString destCalc;
    QString xObs;
    TObsContCollection ObsCont;
    TObsContCollection ObsFisco;
};

struct TEmit {
    QString CNPJ;
    QString IE;
    QString IEST;
    QString xNome;
    QString xFant;
    TEnderEmit enderEmit;
    TCRT CRT = crtNenhum; // not informed
};

// The taker of the CT-e OS and of the simplified CT-e.
struct TToma {
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    TEndereco enderToma;
    QString email;
    TpcteTomador Toma = tmRemetente;
    dfe::TpcnindIEDest indIEToma = dfe::inContribuinte;
    QString ISUF;
};

// A pick-up or delivery place apart from the party's own address: identification, flat address.
struct TLocColeta {
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
};
struct TLocEnt : TLocColeta {};

struct TRem {
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    TEndereco enderReme;
    QString email;
    TLocColeta locColeta;
};

struct TExped {
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString fone;
    TEndereco enderExped;
    QString email;
};

struct TReceb {
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString fone;
    TEndereco enderReceb;
    QString email;
};

struct TDest {
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString fone;
    QString ISUF;
    TEndereco enderDest;
    QString email;
    TLocEnt locEnt;
};

struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TListaCTe<TautXMLCollectionItem>;

struct TinfRespTec {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT; // Base64 of the hash of the CSRT with the access key
};

struct TinfCTeSupl {
    QString qrCodCTe;
};

} // namespace cte
