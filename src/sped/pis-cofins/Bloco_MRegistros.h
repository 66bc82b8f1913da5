// The registers of block M of the EFD Contribuições file: the assessment of PIS/Pasep and COFINS,
// credits, contributions, their adjustments, deferrals, the payroll PIS and the revenues without
// contribution. The COFINS side repeats the PIS side with the contribution's own field names.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"

#include "platform/base/Currency.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

using base::Currency;

// The detail of a credit or contribution adjustment (M115, M225; M515, M625 with CST_COFINS).
struct TRegistroM115 {
    Currency DET_VALOR_AJ;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency DET_BC_CRED, DET_ALIQ;
    QDate DT_OPER_AJ;
    QString DESC_AJ, COD_CTA, INFO_COMPL;
};
struct TRegistroM225 : TRegistroM115 {};

struct TRegistroM515 {
    Currency DET_VALOR_AJ;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency DET_BC_CRED, DET_ALIQ;
    QDate DT_OPER_AJ;
    QString DESC_AJ, COD_CTA, INFO_COMPL;
};
struct TRegistroM625 : TRegistroM515 {};

// An adjustment of a credit (M110, M510) or of a contribution (M220, M620).
struct TAjusteM {
    TDAZuIndAJ IND_AJ = indAjReducao;
    Currency VL_AJ;
    TDAZuCodAj COD_AJ = codAjAcaoJudicial;
    QString NUM_DOC, DESCR_AJ;
    QDate DT_REF;
};
struct TRegistroM110 : TAjusteM {
    TRegistroList<TRegistroM115> RegistroM115;
};
struct TRegistroM510 : TAjusteM {
    TRegistroList<TRegistroM515> RegistroM515;
};
struct TRegistroM220 : TAjusteM {
    TRegistroList<TRegistroM225> RegistroM225;
};
struct TRegistroM620 : TAjusteM {
    TRegistroList<TRegistroM625> RegistroM625;
};

struct TRegistroM105 {
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional VL_BC_PIS_TOT, VL_BC_PIS_CUM, VL_BC_PIS_NC, VL_BC_PIS, QUANT_BC_PIS_TOT, QUANT_BC_PIS;
    QString DESC_CRED;
};

struct TRegistroM505 {
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS_TOT, VL_BC_COFINS_CUM, VL_BC_COFINS_NC, VL_BC_COFINS, QUANT_BC_COFINS_TOT, QUANT_BC_COFINS;
    QString DESC_CRED;
};

// The fields of a credit (M100, M500) whose names both contributions share.
struct TCreditoM {
    QString COD_CRED;
    TDAZuIndCredOri IND_CRED_ORI = icoOperProprias;
    Currency VL_CRED, VL_AJUS_ACRES, VL_AJUS_REDUC, VL_CRED_DISP;
    TDAZuIndDescCred IND_DESC_CRED = idcTotal;
    TValorOpcional VL_CRED_DESC;
    Currency SLD_CRED;
};

struct TRegistroM100 : TCreditoM {
    TValorOpcional VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT;
    Currency VL_CRED_DIF;
    TRegistroList<TRegistroM105> RegistroM105;
    TRegistroList<TRegistroM110> RegistroM110;
};

struct TRegistroM500 : TCreditoM {
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT;
    Currency VL_CRED_DIFER;
    TRegistroList<TRegistroM505> RegistroM505;
    TRegistroList<TRegistroM510> RegistroM510;
};

struct TRegistroM205 {
    QString NUM_CAMPO, COD_REC;
    Currency VL_DEBITO;
};
struct TRegistroM605 : TRegistroM205 {};

struct TRegistroM211 {
    TDAZuIndTipCoop IND_TIP_COOP = itcProdAgropecuaria;
    Currency VL_BC_CONT_ANT_EXC_COOP, VL_EXC_COOP_GER, VL_EXC_ESP_COOP, VL_BC_CONT;
};
struct TRegistroM611 : TRegistroM211 {};

struct TRegistroM215 {
    TDAZuIndAJ IND_AJ_BC = indAjReducao;
    Currency VL_AJ_BC;
    TDAZuTabCodAjBaseCalcContrib COD_AJ_BC = tcaVendasCanceladas;
    QString NUM_DOC, DESCR_AJ_BC;
    QDate DT_REF;
    QString COD_CTA, CNPJ, INFO_COMPL;
};
struct TRegistroM615 : TRegistroM215 {};

struct TRegistroM230 {
    QString CNPJ;
    Currency VL_VEND, VL_NAO_RECEB, VL_CONT_DIF, VL_CRED_DIF;
    QString COD_CRED;
};
struct TRegistroM630 : TRegistroM230 {};

// The fields of a contribution (M210, M610) whose names both contributions share.
struct TContribuicaoM {
    TDAZuCodCont COD_CONT = ccNaoAcumAliqBasica;
    Currency VL_REC_BRT, VL_BC_CONT, VL_BC_CONT_AJUS, VL_CONT_APUR, VL_AJUS_ACRES, VL_AJUS_REDUC;
    TValorOpcional VL_CONT_DIFER, VL_CONT_DIFER_ANT;
    Currency VL_CONT_PER;
};

struct TRegistroM210 : TContribuicaoM {
    Currency VL_AJUS_ACRES_BC_PIS, VL_AJUS_REDUC_BC_PIS;
    TValorOpcional ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT;
    TRegistroM211 RegistroM211;
    TRegistroList<TRegistroM215> RegistroM215;
    TRegistroList<TRegistroM220> RegistroM220;
    TRegistroList<TRegistroM230> RegistroM230;
};

struct TRegistroM610 : TContribuicaoM {
    Currency VL_AJUS_ACRES_BC_COFINS, VL_AJUS_REDUC_BC_COFINS;
    TValorOpcional ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT;
    TRegistroM611 RegistroM611;
    TRegistroList<TRegistroM615> RegistroM615;
    TRegistroList<TRegistroM620> RegistroM620;
    TRegistroList<TRegistroM630> RegistroM630;
};

// The consolidated contribution of the period (M200, M600).
struct TConsolidacaoM {
    Currency VL_TOT_CONT_NC_PER, VL_TOT_CRED_DESC, VL_TOT_CRED_DESC_ANT, VL_TOT_CONT_NC_DEV, VL_RET_NC,
        VL_OUT_DED_NC, VL_CONT_NC_REC, VL_TOT_CONT_CUM_PER, VL_RET_CUM, VL_OUT_DED_CUM, VL_CONT_CUM_REC,
        VL_TOT_CONT_REC;
};

struct TRegistroM200 : TConsolidacaoM {
    TRegistroList<TRegistroM205> RegistroM205;
    TRegistroList<TRegistroM210> RegistroM210;
};

struct TRegistroM600 : TConsolidacaoM {
    TRegistroList<TRegistroM605> RegistroM605;
    TRegistroList<TRegistroM610> RegistroM610;
};

// A contribution deferred in earlier periods (M300, M700).
struct TRegistroM300 {
    TDAZuCodCont COD_CONT = ccNaoAcumAliqBasica;
    Currency VL_CONT_APUR_DIFER;
    TDAZuNatCredDesc NAT_CRED_DESC = ncdAliqBasica;
    Currency VL_CRED_DESC_DIFER, VL_CONT_DIFER_ANT;
    QString PER_APUR;
    QDate DT_RECEB;
};
struct TRegistroM700 : TRegistroM300 {};

struct TRegistroM350 {
    Currency VL_TOT_FOL, VL_EXC_BC, VL_TOT_BC, ALIQ_PIS_FOL, VL_TOT_CONT_FOL;
};

// The detail of a revenue without contribution (M410, M810).
struct TRegistroM410 {
    QString NAT_REC;
    Currency VL_REC;
    QString COD_CTA, DESC_COMPL;
};
struct TRegistroM810 : TRegistroM410 {};

namespace detalhe {

// The first detail of `lista` with these three texts, compared exactly; none gives null.
template <class T>
T *localizaNatureza(const TRegistroList<T> &lista, const QString &natRec, const QString &codCta, const QString &descCompl)
{
    for (const auto &r : lista)
        if (r->NAT_REC == natRec && r->COD_CTA == codCta && r->DESC_COMPL == descCompl)
            return r.get();
    return nullptr;
}

} // namespace detalhe

struct TRegistroM400 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_TOT_REC;
    QString COD_CTA, DESC_COMPL;
    TRegistroList<TRegistroM410> RegistroM410;
    TRegistroM410 *LocalizaRegistroM410(const QString &natRec, const QString &codCta, const QString &descCompl) const
    {
        return detalhe::localizaNatureza(RegistroM410, natRec, codCta, descCompl);
    }
};

struct TRegistroM800 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_TOT_REC;
    QString COD_CTA, DESC_COMPL;
    TRegistroList<TRegistroM810> RegistroM810;
    TRegistroM810 *LocalizaRegistroM810(const QString &natRec, const QString &codCta, const QString &descCompl) const
    {
        return detalhe::localizaNatureza(RegistroM810, natRec, codCta, descCompl);
    }
};

struct TRegistroM001 : TOpenBlocos {
    TRegistroList<TRegistroM100> RegistroM100;
    TRegistroM200 RegistroM200;
    TRegistroList<TRegistroM300> RegistroM300;
    TRegistroM350 RegistroM350;
    TRegistroList<TRegistroM400> RegistroM400;
    TRegistroList<TRegistroM500> RegistroM500;
    TRegistroM600 RegistroM600;
    TRegistroList<TRegistroM700> RegistroM700;
    TRegistroList<TRegistroM800> RegistroM800;

    // The first revenue without contribution with these three fields, compared exactly; none
    // gives null. Callers merge revenue lines through them.
    TRegistroM400 *LocalizaRegistroM400(TDAZuCstPis cst, const QString &codCta, const QString &descCompl) const
    {
        for (const auto &r : RegistroM400)
            if (r->CST_PIS == cst && r->COD_CTA == codCta && r->DESC_COMPL == descCompl)
                return r.get();
        return nullptr;
    }
    TRegistroM800 *LocalizaRegistroM800(TDAZuCstCofins cst, const QString &codCta, const QString &descCompl) const
    {
        for (const auto &r : RegistroM800)
            if (r->CST_COFINS == cst && r->COD_CTA == codCta && r->DESC_COMPL == descCompl)
                return r.get();
        return nullptr;
    }
};

} // namespace spedpiscofins
