// Registers of block D filled as a caller would fill them, one of every type, for the tests of the
// block, of the complete file and of the benchmark; and the check of a creation without its parent.
#pragma once

#include "DocumentosTeste.h"

#include <functional>

namespace testsped {

// The key contains model 57, series 001 and number 000000042, the same values that `conhecimento`
// fills in COD_MOD, SER and NUM_DOC. Change them together.
inline const QString kChaveCTe = QStringLiteral("35240111222333000181570010000000421000000429");

// Block D with data and a CT-e (model 57) of a road freight of 1.000,00 received in January 2024.
inline TRegistroD100 *conhecimento(TBloco_D &d)
{
    // Each helper that starts a group marks the block as having data, so it can be called alone or
    // after another. FrameworkTest shows with block H that registers under an opening left at its
    // default are not written.
    d.RegistroD001New()->IND_MOV = imComDados;
    TRegistroD100 *r = d.RegistroD100New();
    r->IND_OPER = tpEntradaAquisicao;
    r->IND_EMIT = edTerceiros;
    // "C1" is the participant created by `cadastrosDaEmpresa`, so a complete file needs that call
    // too for the reference to resolve.
    r->COD_PART = "C1";
    r->COD_MOD = "57";
    r->SER = "1";
    r->NUM_DOC = "42";
    r->CHV_CTE = kChaveCTe;
    r->DT_DOC = QDate(2024, 1, 8);
    r->DT_A_P = QDate(2024, 1, 9);
    r->TP_CT_e = "0";
    r->VL_DOC = r->VL_SERV = valor("1000");
    r->IND_FRT = tfPorContaDestinatario;
    r->VL_BC_ICMS = valor("1000");
    // 120 is 12% of the 1000 base; the D190 added by `complementosDoConhecimento` repeats the same
    // base, rate and tax.
    r->VL_ICMS = valor("120");
    // Origin is the municipality of participant C1 and destination that of the company header, as
    // the block 0 helpers fill them.
    r->COD_MUN_ORIG = "3304557";
    r->COD_MUN_DEST = "3550308";
    return r;
}

// One register of every complement of the last D100, its analytical record by CFOP "1.353".
inline void complementosDoConhecimento(TBloco_D &d)
{
    // Call `conhecimento` first: these registers attach to the last D100, and a creation without
    // its parent raises an exception.
    TRegistroD101 *difal = d.RegistroD101New();
    difal->VL_FCP_UF_DEST = valor("2");
    difal->VL_ICMS_UF_DEST = valor("8");
    TRegistroD110 *item = d.RegistroD110New();
    item->NUN_ITEM = 1;
    item->COD_ITEM = "FRETE";
    item->VL_SERV = valor("1000");
    TRegistroD120 *mun = d.RegistroD120New();
    mun->COD_MUN_ORIG = "3304557";
    mun->COD_MUN_DEST = "3550308";
    mun->VEIC_ID = "ABC1234";
    mun->UF_ID = "RJ";
    TRegistroD130 *rod = d.RegistroD130New();
    rod->COD_PART_CONSG = "C1";
    rod->IND_FRT_RED = frSemRedespacho;
    rod->COD_MUN_ORIG = "3304557";
    rod->COD_MUN_DEST = "3550308";
    rod->VEIC_ID = "ABC1234";
    rod->VL_LIQ_FRT = rod->VL_FRT = valor("1000");
    rod->UF_ID = "RJ";
    TRegistroD140 *aqua = d.RegistroD140New();
    aqua->COD_MUN_ORIG = "3304557";
    aqua->COD_MUN_DEST = "3548500";
    aqua->IND_VEIC = tvEmpuradorRebocador;
    aqua->VEIC_ID = "BARCA1";
    aqua->IND_NAV = tnCabotagem;
    aqua->VIAGEM = "V12";
    TRegistroD150 *aereo = d.RegistroD150New();
    aereo->COD_MUN_ORIG = "3304557";
    aereo->COD_MUN_DEST = "3550308";
    aereo->VEIC_ID = "PRXYZ";
    aereo->VIAGEM = "G3100";
    aereo->IND_TFA = tipOutra;
    // D160 comes before D161 and D162 because both are its children in the layout. Creating either
    // one first would find no parent.
    TRegistroD160 *carga = d.RegistroD160New();
    carga->DESPACHO = "D1";
    carga->CNPJ_CPF_REM = "33000167000101";
    carga->IE_REM = "ISENTO";
    carga->COD_MUN_ORI = "3304557";
    carga->CNPJ_CPF_DEST = "11222333000181";
    carga->IE_DEST = "110042490114";
    carga->COD_MUN_DEST = "3550308";
    TRegistroD161 *local = d.RegistroD161New();
    local->IND_CARGA = ttOutros;
    local->CNPJ_COL = "33000167000101";
    local->COD_MUN_COL = "3304557";
    TRegistroD162 *nota = d.RegistroD162New();
    nota->COD_MOD = "55";
    nota->SER = "1";
    nota->NUM_DOC = "1501";
    // The carried invoice is dated one day before the CT-e, whose DT_DOC is 8 January.
    nota->DT_DOC = QDate(2024, 1, 7);
    nota->VL_DOC = nota->VL_MERC = valor("5000");
    nota->QTD_VOL = 3;
    nota->PESO_BRT = valor("120.5");
    nota->PESO_LIQ = valor("118");
    TRegistroD170 *multi = d.RegistroD170New();
    multi->OTM = "OTM1";
    multi->IND_NAT_FRT = nfNaoNegociavel;
    multi->VEIC_ID = "ABC1234";
    multi->UF_ID = "RJ";
    TRegistroD180 *modal = d.RegistroD180New();
    modal->NUM_SEQ = "1";
    modal->IND_EMIT = edTerceiros;
    modal->CNPJ_EMIT = "33000167000101";
    modal->UF_EMIT = "RJ";
    modal->COD_MOD = "57";
    modal->NUM_DOC = "42";
    modal->DT_DOC = QDate(2024, 1, 8);
    modal->VL_DOC = valor("1000");
    TRegistroD190 *resumo = d.RegistroD190New();
    resumo->CST_ICMS = "000";
    // The CFOP goes through the setter here and is written with a dot, while the other helpers
    // assign the field directly with digits only. Keep this form, so that the tests still cover
    // the setter.
    resumo->SetCFOP("1.353");
    resumo->ALIQ_ICMS = valor("12");
    resumo->VL_OPR = resumo->VL_BC_ICMS = valor("1000");
    resumo->VL_ICMS = valor("120");
    TRegistroD195 *obs = d.RegistroD195New();
    obs->COD_OBS = "OBS1";
    obs->TXT_COMPL = "FRETE DE COMPRA";
    // D197 is a child of D195, so the observation must exist first. Its amounts agree among
    // themselves: 100 at 12% gives 12.
    TRegistroD197 *ajuste = d.RegistroD197New();
    ajuste->COD_AJ = "SP10090001";
    ajuste->VL_BC_ICMS = valor("100");
    ajuste->ALIQ_ICMS = valor("12");
    ajuste->VL_ICMS = valor("12");
}

// A sequence of bus tickets, a fiscal printer of tickets with one reduction Z, and an agency summary.
inline void bilhetesDePassagem(TBloco_D &d)
{
    d.RegistroD001New()->IND_MOV = imComDados;
    TRegistroD300 *seq = d.RegistroD300New();
    seq->COD_MOD = "13";
    seq->SER = "A";
    seq->NUM_DOC_INI = "100";
    seq->NUM_DOC_FIN = "150";
    seq->CST_ICMS = "000";
    seq->CFOP = "5357";
    seq->ALIQ_ICMS = valor("12");
    seq->DT_DOC = QDate(2024, 1, 3);
    seq->VL_OPR = seq->VL_SERV = valor("2500");
    // The cancelled number has to lie inside the range of the D300 above, here 120 between 100 and
    // 150.
    d.RegistroD301New()->NUM_DOC_CANC = "120";
    TRegistroD310 *orig = d.RegistroD310New();
    orig->COD_MUN_ORIG = "3550308";
    // The single municipality carries the whole 2500 of the sequence, so the detail adds up to its
    // parent.
    orig->VL_SERV = valor("2500");
    // From here the order follows the tree: D350, then D355 for the reduction, then D360, D365 and
    // D390 below it, with D370 below D365. Moving a child above its parent makes its creation
    // fail.
    TRegistroD350 *ecf = d.RegistroD350New();
    ecf->COD_MOD = "2E";
    ecf->ECF_MOD = "ECF-IF";
    ecf->ECF_FAB = "BE0001";
    ecf->ECF_CX = "001";
    TRegistroD355 *z = d.RegistroD355New();
    z->DT_DOC = QDate(2024, 1, 4);
    z->CRO = 5;
    z->CRZ = 12;
    z->NUM_COO_FIN = 345;
    z->GT_FIN = valor("90000");
    z->VL_BRT = valor("300");
    d.RegistroD360New()->VL_PIS = valor("1.95");
    TRegistroD365 *tot = d.RegistroD365New();
    tot->COD_TOT_PAR = "T12,00";
    // The one totalizer holds the full gross sale of 300 from D355, and the municipality and
    // analytical records below repeat that value.
    tot->VLR_ACUM_TOT = valor("300");
    TRegistroD370 *mun = d.RegistroD370New();
    mun->COD_MUN_ORIG = "3550308";
    mun->VL_SERV = valor("300");
    mun->QTD_BILH = 6;
    TRegistroD390 *an = d.RegistroD390New();
    an->CST_ICMS = "000";
    an->CFOP = "5357";
    an->ALIQ_ICMS = valor("12");
    an->VL_OPR = valor("300");
    // D400 starts a separate branch that depends on neither the ticket sequence nor the printer
    // above.
    TRegistroD400 *ag = d.RegistroD400New();
    ag->COD_PART = "C1";
    ag->COD_MOD = "13";
    ag->SER = "A";
    ag->NUM_DOC = "7";
    ag->DT_DOC = QDate(2024, 1, 31);
    ag->VL_DOC = ag->VL_SERV = valor("800");
    TRegistroD410 *docs = d.RegistroD410New();
    docs->COD_MOD = "13";
    docs->SER = "A";
    docs->NUM_DOC_INI = "200";
    docs->NUM_DOC_FIN = "219";
    docs->DT_DOC = QDate(2024, 1, 31);
    docs->CST_ICMS = "040";
    docs->CFOP = "5357";
    docs->VL_OPR = docs->VL_SERV = valor("800");
    // 205 falls within the 200 to 219 range of the D410 just created, which is the register this
    // cancellation attaches to.
    d.RegistroD411New()->NUM_DOC_CANC = "205";
    TRegistroD420 *agMun = d.RegistroD420New();
    agMun->COD_MUN_ORIG = "3550308";
    // The same 800 appears in D400, D410 and D420, so a change to one needs the other two changed
    // as well.
    agMun->VL_SERV = valor("800");
}

// A telephone bill (model 22) of 150,00 with one item, its terminal and its analytical record.
inline TRegistroD500 *contaTelefonica(TBloco_D &d, const QString &numero = QStringLiteral("9001"))
{
    d.RegistroD001New()->IND_MOV = imComDados;
    // Only the D500 is created here; `itemDaConta` and `terminalEResumoDaConta` add its children
    // afterwards. A test can therefore build bills with several items, or none, and give each bill
    // its own `numero`.
    TRegistroD500 *r = d.RegistroD500New();
    r->IND_OPER = tpEntradaAquisicao;
    r->IND_EMIT = edTerceiros;
    r->COD_PART = "C1";
    r->COD_MOD = "22";
    r->SER = "U";
    r->NUM_DOC = numero;
    r->DT_DOC = QDate(2024, 1, 10);
    r->DT_A_P = QDate(2024, 1, 12);
    r->VL_DOC = r->VL_SERV = valor("150");
    r->VL_BC_ICMS = valor("150");
    // 37.5 is 25% of 150. The item and the D590 carry the same three figures, so the bill agrees
    // with its details.
    r->VL_ICMS = valor("37.5");
    r->TP_ASSINANTE = assComercialIndustrial;
    return r;
}

// Adds an item to the last D500, so call it straight after the bill it belongs to. Pass a
// different `numero` for every further item of the same bill.
inline TRegistroD510 *itemDaConta(TBloco_D &d, const QString &numero = QStringLiteral("1"))
{
    TRegistroD510 *r = d.RegistroD510New();
    r->NUM_ITEM = numero;
    r->COD_ITEM = "TEL";
    r->COD_CLASS = "0101";
    r->QTD = valor("1.5");
    r->UNID = "UN";
    r->VL_ITEM = valor("150");
    r->CST_ICMS = "0";
    r->CFOP = "1303";
    r->VL_BC_ICMS = valor("150");
    r->ALIQ_ICMS = valor("25");
    r->VL_ICMS = valor("37.5");
    r->IND_REC = recTerceiroOutras;
    return r;
}

// Needs a D500 as well, and attaches both registers to the last one created.
inline void terminalEResumoDaConta(TBloco_D &d)
{
    TRegistroD530 *t = d.RegistroD530New();
    t->IND_SERV = spOutros;
    t->DT_INI_SERV = QDate(2023, 12, 1);
    t->DT_FIN_SERV = QDate(2023, 12, 31);
    // Month and year of the service dates above, as MMYYYY. The service ran in December 2023
    // although the bill is dated January 2024, so these dates fall before the period of the file.
    t->PER_FISCAL = "122023";
    t->COD_AREA = "11";
    t->TERMINAL = "33334444";
    TRegistroD590 *an = d.RegistroD590New();
    an->CST_ICMS = "0";
    an->CFOP = "1303";
    an->ALIQ_ICMS = valor("25");
    an->VL_OPR = an->VL_BC_ICMS = valor("150");
    an->VL_ICMS = valor("37.5");
}

// A consolidation of single-copy bills with its analytical record and one destination state.
inline void consolidacaoComChave(TBloco_D &d)
{
    d.RegistroD001New()->IND_MOV = imComDados;
    TRegistroD695 *r = d.RegistroD695New();
    r->COD_MOD = "22";
    r->SER = "U";
    r->NRO_ORD_INI = 12;
    r->NRO_ORD_FIN = 500;
    r->DT_DOC_INI = QDate(2024, 1, 1);
    r->DT_DOC_FIN = QDate(2024, 1, 31);
    r->NOM_MEST = "MESTRE22.TXT";
    r->CHV_COD_DIG = "0123456789ABCDEF0123456789ABCDEF";
    // The three registers are nested, D695 above D696 above D697, so each creation relies on the
    // one before it.
    TRegistroD696 *an = d.RegistroD696New();
    an->CST_ICMS = "0";
    an->CFOP = "5303";
    an->ALIQ_ICMS = valor("25");
    an->VL_OPR = valor("4000");
    TRegistroD697 *uf = d.RegistroD697New();
    uf->UF = "SP";
    uf->VL_BC_ICMS = valor("4000");
    // 1000 is the 25% rate of D696 applied to the 4000 base. The tax amount is filled only here,
    // by state, and D696 leaves its own unset.
    uf->VL_ICMS = valor("1000");
}

// An electronic communication bill (model 62) with one register of every child, and the
// consolidated entry of such bills.
inline TRegistroD700 *faturaEletronica(TBloco_D &d)
{
    d.RegistroD001New()->IND_MOV = imComDados;
    TRegistroD700 *r = d.RegistroD700New();
    r->IND_OPER = tpSaidaPrestacao;
    r->COD_PART = "C1";
    r->COD_MOD = "62";
    r->SER = "1";
    r->NUM_DOC = "77";
    r->DT_DOC = r->DT_E_S = QDate(2024, 1, 15);
    r->VL_DOC = r->VL_SERV = valor("99.9");
    // The key contains model 62, series 001 and number 000000077, matching the fields above.
    r->CHV_DOCe = "35240111222333000181620010000000771000000773";
    r->COD_MUN_DEST = "3550308";
    return r;
}

// Adds the children to the last D700, so `faturaEletronica` has to run first. D731 belongs under
// D730 and D737 under D735, which fixes the order of the calls.
inline void filhosDaFatura(TBloco_D &d)
{
    TRegistroD730 *an = d.RegistroD730New();
    an->CST_ICMS = "0";
    an->CFOP = "5303";
    an->ALIQ_ICMS = valor("25");
    an->VL_OPR = valor("99.9");
    d.RegistroD731New()->VL_FCP_OP = valor("2");
    d.RegistroD735New()->COD_OBS = "OBS2";
    d.RegistroD737New()->COD_AJ = "SP40090003";
}

// Stands on its own without a D700, since D750 hangs directly from the opening register.
inline TRegistroD750 *consolidacaoDeFaturas(TBloco_D &d)
{
    d.RegistroD001New()->IND_MOV = imComDados;
    TRegistroD750 *r = d.RegistroD750New();
    r->COD_MOD = "62";
    r->SER = "1";
    r->DT_DOC = QDate(2024, 1, 31);
    r->QTD_CONS = valor("40");
    r->IND_PREPAGO = fpgPosPago;
    // 3996 is 40 bills of 99.90, the value that `faturaEletronica` gives one bill. The 80 of D761
    // is likewise 40 times the 2 of D731.
    r->VL_DOC = r->VL_SERV = valor("3996");
    TRegistroD760 *an = d.RegistroD760New();
    an->CST_ICMS = "0";
    an->CFOP = "5303";
    an->VL_OPR = valor("3996");
    d.RegistroD761New()->VL_FCP_OP = valor("80");
    return r;
}

// One failing creation: `prepara` builds the levels that should exist, `cria` attempts the orphan,
// and `mensagem` is the exact UTF-8 text expected. Both functions must be set, because calling an
// empty std::function throws; a case without preparation passes one that does nothing.
struct CasoSemPaiD {
    const char *nome;
    std::function<void(TBloco_D &)> prepara, cria;
    const char *mensagem;
};

// A creation without its parent (or a level above it): the exception with the parent message,
// and nothing appended anywhere in the tree (its registers counted by `contaFilhos`).
inline void confereSemPaiD(std::initializer_list<CasoSemPaiD> casos, const std::function<int(const TRegistroD001 &)> &contaFilhos)
{
    for (const CasoSemPaiD &c : casos) {
        // Adds the case name to any failure reported in this turn of the loop, since all cases
        // share the same lines.
        SCOPED_TRACE(c.nome);
        // A new block for each case keeps the registers of one from serving as parents in the
        // next.
        TBloco_D bloco;
        c.prepara(bloco);
        // Counted after the preparation, so the parents it created are part of the baseline. With
        // one D100 prepared and counted, the total must still be 1 after the failed creation.
        const int antes = contaFilhos(bloco.RegistroD001());
        try {
            c.cria(bloco);
            // Records the failure without leaving the function, so the count below and the
            // remaining cases still run.
            ADD_FAILURE() << "sem exceção";
        } catch (const EDAZuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        // Catches a creation that raises the right message but has already appended something on
        // the way. It sees only the registers that `contaFilhos` adds up.
        EXPECT_EQ(contaFilhos(bloco.RegistroD001()), antes);
    }
}

} // namespace testsped
