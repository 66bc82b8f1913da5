// The registers of block C of the EFD Contribuições file: establishments, goods documents with
// their items, and the consolidations of sales and acquisitions by item.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Bloco_CServicosRegistros.h"
#include "sped/pis-cofins/Bloco_CVarejoRegistros.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

#include "platform/base/Currency.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Describes block C as nested plain structs: TRegistroC001 holds establishments, these hold lists
// of documents and consolidations, and those hold their detail registers. Callers fill the
// registers that the New methods of TBloco_C create; its write methods turn them into lines and
// clear the document lists. Nothing here computes or validates, so totals, contribution values and
// situation codes must already agree when the caller sets them.
struct TRegistroC110 {
    QString COD_INF, TXT_COMPL;
};

// The process references of C100, C180 and C190 add nothing to TRegistroProcesso; separate types
// let the compiler keep the three lists from being mixed up.
struct TRegistroC111 : TRegistroProcesso {};
struct TRegistroC188 : TRegistroProcesso {};
struct TRegistroC198 : TRegistroProcesso {};

// Has the same shape as C199, yet the amounts are named PIS_IMP and COFINS_IMP here and VL_PIS_IMP
// and VL_COFINS_IMP there, so one writer cannot serve both as is.
struct TRegistroC120 {
    TDAZuDoctoImporta COD_DOC_IMP = diImportacao;
    QString NUM_DOC__IMP;
    base::Currency PIS_IMP, COFINS_IMP;
    QString NUM_ACDRAW;
};

struct TRegistroC170 {
    QString NUM_ITEM, COD_ITEM, DESCR_COMPL;
    TValorOpcional QTD;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC;
    TDAZuIndMovFisica IND_MOV = mfSim;
    TDAZuCstIcms CST_ICMS = sticmsNenhum;
    QString CFOP, COD_NAT;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    TDAZuApuracaoIPI IND_APUR = iaMensal;
    TDAZuCstIpi CST_IPI = stipiEntradaRecuperacaoCredito;
    QString COD_ENQ;
    base::Currency VL_BC_IPI, ALIQ_IPI, VL_IPI;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    // There are two ways to reach VL_PIS: base times percentage, or quantity times rate per unit.
    // A base of 1000.00 at 1.65 percent gives 16.50; 200 units at 0.05 give 10.00. The COFINS
    // fields below work alike, and neither set is derived from the other.
    TValorOpcional VL_BC_PIS, ALIQ_PIS_PERC, QUANT_BC_PIS, ALIQ_PIS_R, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS_PERC, QUANT_BC_COFINS, ALIQ_COFINS_R, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC175 {
    QString CFOP;
    TValorOpcional VL_OPR, VL_DESC;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA, INFO_COMPL;
};

struct TRegistroC100 {
    TDAZuIndTipoOper IND_OPER = tpEntradaAquisicao;
    TDAZuEmitente IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdfRegular;
    QString SER, NUM_DOC, CHV_NFE;
    QDate DT_DOC, DT_E_S;
    base::Currency VL_DOC;
    TDAZuIndPgto IND_PGTO = tpVista;
    base::Currency VL_DESC, VL_ABAT_NT, VL_MERC;
    TDAZuIndFrt IND_FRT = tfPorContaEmitente;
    base::Currency VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS,
        VL_COFINS, VL_PIS_ST, VL_COFINS_ST;
    TRegistroList<TRegistroC110> RegistroC110;
    TRegistroList<TRegistroC111> RegistroC111;
    TRegistroList<TRegistroC120> RegistroC120;
    TRegistroList<TRegistroC170> RegistroC170;
    TRegistroList<TRegistroC175> RegistroC175;
};

// PIS (C181) or COFINS (C185) detail of a sales consolidation.
struct TRegistroC181 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    QString CFOP;
    base::Currency VL_ITEM;
    TValorOpcional VL_DESC, VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    QString COD_CTA;
};

struct TRegistroC185 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    QString CFOP;
    base::Currency VL_ITEM;
    TValorOpcional VL_DESC, VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA;
};

// PIS and COFINS details sit in separate lists that may differ in length: an item sold at two PIS
// rates and one COFINS rate takes two C181 and one C185.
struct TRegistroC180 {
    QString COD_MOD;
    QDate DT_DOC_INI, DT_DOC_FIN;
    QString COD_ITEM, COD_NCM, EX_IPI;
    base::Currency VL_TOT_ITEM;
    TRegistroList<TRegistroC181> RegistroC181;
    TRegistroList<TRegistroC185> RegistroC185;
    TRegistroList<TRegistroC188> RegistroC188;
};

struct TRegistroC191 {
    QString CNPJ_CPF_PART;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    // A number here and in C195 but text in C181 and C185, so copying between them needs a
    // conversion; 0 means not yet set.
    int CFOP = 0;
    base::Currency VL_ITEM;
    TValorOpcional VL_DESC, VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    QString COD_CTA;
};

struct TRegistroC195 {
    QString CNPJ_CPF_PART;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    int CFOP = 0;
    base::Currency VL_ITEM;
    TValorOpcional VL_DESC, VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT;
    base::Currency VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC199 {
    TDAZuDoctoImporta COD_DOC_IMP = diImportacao;
    QString NUM_DOC__IMP;
    base::Currency VL_PIS_IMP, VL_COFINS_IMP;
    QString NUM_ACDRAW;
};

struct TRegistroC190 {
    QString COD_MOD;
    QDate DT_REF_INI, DT_REF_FIN;
    QString COD_ITEM, COD_NCM, EX_IPI;
    base::Currency VL_TOT_ITEM;
    TRegistroList<TRegistroC191> RegistroC191;
    TRegistroList<TRegistroC195> RegistroC195;
    TRegistroList<TRegistroC198> RegistroC198;
    TRegistroList<TRegistroC199> RegistroC199;
};

struct TRegistroC010 {
    QString CNPJ;
    TDAZuIndEscrituracao IND_ESCRI = IndEscriConsolidado;
    TRegistroList<TRegistroC100> RegistroC100;
    TRegistroList<TRegistroC180> RegistroC180;
    TRegistroList<TRegistroC190> RegistroC190;
    TRegistroList<TRegistroC380> RegistroC380;
    TRegistroList<TRegistroC395> RegistroC395;
    TRegistroList<TRegistroC400> RegistroC400;
    TRegistroList<TRegistroC490> RegistroC490;
    TRegistroList<TRegistroC500> RegistroC500;
    TRegistroList<TRegistroC600> RegistroC600;
    // Filled like the other lists but not turned into lines: writeServicos reports how many
    // entries there are and clears them.
    TRegistroList<TRegistroC800> RegistroC800;
    TRegistroList<TRegistroC860> RegistroC860;
};

struct TRegistroC001 : TOpenBlocos {
    // Append at the end: a pass takes as many leading entries as there are C010 lines written to
    // be done, so inserting or removing near the front would repeat or skip establishments.
    TRegistroList<TRegistroC010> RegistroC010;
};

} // namespace spedpiscofins
