// Registers of the block C groups after the documents, filled as a caller would fill them, for the
// tests of those groups and of the complete file; and the check of a creation without its parent.
#pragma once

#include "DocumentosTeste.h"

#include <functional>

namespace testsped {

inline const QString kChaveCFe = QStringLiteral("35240111222333000181590009000012340012340017");

// One register of every detail under an NF-e of sale of 100,00.
inline void detalhesCompletos(TBloco_C &c)
{
    TRegistroC101 *difal = c.RegistroC101New();
    difal->VL_FCP_UF_DEST = valor("1");
    difal->VL_ICMS_UF_DEST = valor("10.5");
    TRegistroC105 *st = c.RegistroC105New();
    st->OPER = toLeasingVeiculos;
    st->UF = "RJ";
    TRegistroC110 *inf = c.RegistroC110New();
    inf->COD_INF = "INF1";
    inf->TXT_COMPL = "TEXTO COMPLEMENTAR";
    TRegistroC111 *proc = c.RegistroC111New();
    proc->NUM_PROC = "PROC1";
    proc->IND_PROC = opJusticaFederal;
    TRegistroC112 *da = c.RegistroC112New();
    da->COD_DA = daGNRE;
    da->UF = "RJ";
    da->NUM_DA = "123";
    da->COD_AUT = "AUT9";
    da->VL_DA = valor("15.3");
    da->DT_VCTO = QDate(2024, 1, 20);
    da->DT_PGTO = QDate(2024, 1, 19);
    TRegistroC113 *ref = c.RegistroC113New();
    ref->IND_EMIT = edTerceiros;
    ref->COD_PART = "C1";
    ref->COD_MOD = "55";
    ref->SER = "1";
    ref->NUM_DOC = "77";
    ref->DT_DOC = QDate(2024, 1, 5);
    ref->CHV_DOCe = chave(1502);
    TRegistroC114 *ecf = c.RegistroC114New();
    ecf->COD_MOD = "2D";
    ecf->ECF_FAB = "FAB1";
    ecf->ECF_CX = "001";
    ecf->NUM_DOC = "123";
    ecf->DT_DOC = QDate(2024, 1, 6);
    TRegistroC115 *local = c.RegistroC115New();
    local->IND_CARGA = ttOutros;
    local->CNPJ_COL = "33000167000101";
    local->IE_COL = "ISENTO";
    local->COD_MUN_COL = "3304557";
    local->CPF_ENTG = "52998224725";
    local->COD_MUN_ENTG = "3550308";
    TRegistroC116 *sat = c.RegistroC116New();
    sat->COD_MOD = "59";
    sat->NR_SAT = "900001234";
    sat->CHV_CFE = kChaveCFe;
    sat->NUM_CFE = "1234";
    sat->DT_DOC = QDate(2024, 1, 7);
    c.RegistroC130New()->VL_SERV_NT = valor("100");
    TRegistroC140 *fat = c.RegistroC140New();
    fat->IND_TIT = tcDuplicata;
    fat->DESC_TIT = "DUPLICATA";
    fat->NUM_TIT = "1501";
    fat->QTD_PARC = 1;
    fat->VL_TIT = valor("100");
    TRegistroC141 *parc = c.RegistroC141New();
    parc->NUM_PARC = "1";
    parc->DT_VCTO = QDate(2024, 2, 10);
    parc->VL_PARC = valor("100");
    TRegistroC160 *veic = c.RegistroC160New();
    veic->COD_PART = "C1";
    veic->VEIC_ID = "ABC1234";
    veic->QTD_VOL = 2;
    veic->PESO_BRT = valor("10.5");
    veic->PESO_LIQ = valor("10");
    veic->UF_ID = "SP";
    TRegistroC165 *comb = c.RegistroC165New();
    comb->COD_PART = "C1";
    comb->VEIC_ID = "ABC1234";
    comb->COD_AUT = "AUT1";
    comb->NR_PASSE = "PASSE1";
    comb->HORA = "1030";
    comb->TEMPER = "25";
    comb->QTD_VOL = 2;
    comb->PESO_BRT = valor("10.5");
    comb->PESO_LIQ = valor("10");
    comb->NOM_MOT = "MOTORISTA";
    comb->CPF = "52998224725";
    comb->UF_ID = "SP";
}

// A daily summary of consumer notes with one cancelled number and one item, and one note of one item.
inline void notasAoConsumidor(TBloco_C &c)
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC300 *resumo = c.RegistroC300New();
    resumo->COD_MOD = "2";
    resumo->SER = "D";
    resumo->NUM_DOC_INI = "100";
    resumo->NUM_DOC_FIN = "180";
    resumo->DT_DOC = QDate(2024, 1, 10);
    resumo->VL_DOC = valor("800");
    c.RegistroC310New()->NUM_DOC_CANC = "150";
    TRegistroC320 *analitico = c.RegistroC320New();
    analitico->CST_ICMS = "0";
    analitico->CFOP = "5102";
    analitico->ALIQ_ICMS = valor("18");
    analitico->VL_OPR = valor("800");
    TRegistroC321 *item = c.RegistroC321New();
    item->COD_ITEM = "P1";
    item->QTD = 2.5;
    item->UNID = "KG";
    item->VL_ITEM = valor("800");
    TRegistroC330 *rest = c.RegistroC330New();
    rest->COD_MOT_REST_COMPL = "SP10";
    rest->QUANT_CONV = valor("2.5");
    rest->VL_UNIT_CONV = valor("3.2");
    rest->VL_UNIT_ICMS_ST_CONV_REST = 0.123456;
    TRegistroC350 *nota = c.RegistroC350New();
    nota->SER = "D";
    nota->NUM_DOC = "181";
    nota->DT_DOC = QDate(2024, 1, 11);
    nota->CNPJ_CPF = "52998224725";
    nota->VL_MERC = nota->VL_DOC = valor("12.5");
    TRegistroC370 *itemNota = c.RegistroC370New();
    itemNota->NUM_ITEM = "1";
    itemNota->COD_ITEM = "P1";
    itemNota->QTD = 1;
    itemNota->UNID = "UN";
    itemNota->VL_ITEM = valor("12.5");
    TRegistroC380 *restNota = c.RegistroC380New();
    restNota->CST_ICMS = "060";
    restNota->CFOP = "5405";
    TRegistroC390 *resumoNota = c.RegistroC390New();
    resumoNota->CST_ICMS = "060";
    resumoNota->CFOP = "5405";
    resumoNota->VL_OPR = valor("12.5");
}

// One ECF with one reduction Z and one coupon of 25,00 without items.
inline TRegistroC460 *ecfComCupom(TBloco_C &c)
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC400 *ecf = c.RegistroC400New();
    ecf->COD_MOD = "2D";
    ecf->ECF_MOD = "MP-4200";
    ecf->ECF_FAB = "BE0123456789";
    ecf->ECF_CX = "001";
    TRegistroC405 *z = c.RegistroC405New();
    z->DT_DOC = QDate(2024, 1, 10);
    z->CRO = 1;
    z->CRZ = 120;
    z->NUM_COO_FIN = 4567;
    z->GT_FIN = valor("150000");
    z->VL_BRT = valor("1200");
    TRegistroC460 *cupom = c.RegistroC460New();
    cupom->COD_MOD = "2D";
    cupom->NUM_DOC = "4567";
    cupom->DT_DOC = QDate(2024, 1, 10);
    cupom->VL_DOC = valor("25");
    return cupom;
}

// An electricity bill sold by the company (model 06, class 01) of 250,00 with ICMS at 25%.
inline TRegistroC500 *conta(TBloco_C &c, const char *modelo = "06")
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC500 *r = c.RegistroC500New();
    r->IND_OPER = tpSaidaPrestacao;
    r->COD_PART = "C1";
    r->COD_MOD = modelo;
    r->SER = "U";
    r->COD_CONS = "01";
    r->NUM_DOC = "8123";
    r->DT_DOC = r->DT_E_S = QDate(2024, 1, 15);
    r->VL_DOC = r->VL_FORN = valor("250");
    r->VL_BC_ICMS = valor("250");
    r->VL_ICMS = valor("62.5");
    r->TP_LIGACAO = tlTrifasico;
    r->COD_GRUPO_TENSAO = gtB107;
    r->IND_DEST = iedaNaoContribuinte;
    r->COD_MUN_DEST = "3550308";
    return r;
}

// A CF-e of 30,00 from SAT 900001234 with one item.
inline TRegistroC800 *cupom(TBloco_C &c, const QString &numero = QStringLiteral("1234"))
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC800 *r = c.RegistroC800New();
    r->COD_MOD = "59";
    r->NUM_CFE = numero;
    r->DT_DOC = QDate(2024, 1, 12);
    r->VL_CFE = r->VL_MERC = valor("30");
    r->VL_PIS = QVariant::fromValue(valor("0.5"));
    r->VL_COFINS = QVariant::fromValue(valor("2.28"));
    r->NR_SAT = "900001234";
    r->CHV_CFE = kChaveCFe;
    r->VL_ICMS = valor("5.4");
    TRegistroC810 *item = c.RegistroC810New();
    item->NUM_ITEM = "1";
    item->COD_ITEM = "P1";
    item->QTD = 1.5;
    item->UNID = "KG";
    item->VL_ITEM = valor("30");
    item->CST_ICMS = "000";
    item->CFOP = "5102";
    return r;
}

// An electricity item of 312,5 kWh for 250,00 under the last bill.
inline TRegistroC510 *itemDeEnergia(TBloco_C &c, const char *numero = "1")
{
    TRegistroC510 *item = c.RegistroC510New();
    item->NUM_ITEM = numero;
    item->COD_ITEM = "ENERGIA";
    item->COD_CLASS = "601";
    item->QTD = 312.5;
    item->UNID = "KWH";
    item->VL_ITEM = valor("250");
    item->CST_ICMS = "0";
    item->CFOP = "5258";
    return item;
}

// One summary with its poverty-fund line and one observation with its adjustment, under the last bill.
inline void resumosDaConta(TBloco_C &c)
{
    c.RegistroC590New()->CFOP = "5258";
    c.RegistroC591New()->VL_FCP_OP = valor("5");
    c.RegistroC595New()->COD_OBS = "OBS1";
    c.RegistroC597New()->COD_AJ = "SP10090718";
}

// A daily consolidation of 120 electricity bills of `municipio`.
inline TRegistroC600 *consolidacaoDiaria(TBloco_C &c, const char *municipio = "3550308")
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC600 *r = c.RegistroC600New();
    r->COD_MOD = "6";
    r->COD_MUN = municipio;
    r->SER = "1";
    r->COD_CONS = "1";
    r->QTD_CONS = 120;
    r->DT_DOC = QDate(2024, 1, 31);
    r->VL_DOC = valor("30000");
    r->CONS = 150000;
    return r;
}

// One cancelled number, one item of three-decimal quantity and rate, and one summary under the
// last consolidation.
inline void detalhesDaConsolidacao(TBloco_C &c)
{
    c.RegistroC601New()->NUM_DOC_CANC = "77";
    TRegistroC610 *item = c.RegistroC610New();
    item->COD_CLASS = "601";
    item->COD_ITEM = "ENERGIA";
    item->QTD = 150000.125;
    item->UNID = "KWH";
    item->CST_ICMS = "000";
    item->CFOP = "5258";
    item->ALIQ_ICMS = valor("12.5");
    c.RegistroC690New()->CFOP = "5258";
}

// A consolidation of single-copy bills with one summary and its ICMS-ST of Minas Gerais.
inline void consolidacaoMestre(TBloco_C &c)
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC700 *r = c.RegistroC700New();
    r->COD_MOD = "6";
    r->SER = "1";
    r->NRO_ORD_INI = 1;
    r->NRO_ORD_FIN = 2500;
    r->DT_DOC_INI = QDate(2024, 1, 1);
    r->DT_DOC_FIN = QDate(2024, 1, 31);
    r->NOM_MEST = "MESTRE01.TXT";
    r->CHV_COD_DIG = "0123456789ABCDEF0123456789ABCDEF";
    TRegistroC790 *a = c.RegistroC790New();
    a->CST_ICMS = "010";
    a->CFOP = "5258";
    a->ALIQ_ICMS = valor("25");
    TRegistroC791 *uf = c.registroC791New();
    uf->UF = "MG";
    uf->VL_BC_ICMS_ST = valor("100");
    uf->VL_ICMS_ST = valor("18");
}

// The restitution of the last item of the last coupon, one summary and one observation with its
// adjustment.
inline void complementosDoCupom(TBloco_C &c)
{
    TRegistroC815 &rest = c.RegistroC001().RegistroC800.Last()->RegistroC810.Last()->RegistroC815;
    rest.COD_MOT_REST_COMPL = "SP10";
    rest.QUANT_CONV = 1.5;
    rest.UNID = "KG";
    rest.VL_UNIT_CONV = 20;
    rest.VL_UNIT_ICMS_OP_CONV = 3.654321;
    rest.VL_UNIT_ICMS_ST_CONV_COMPL = QVariant::fromValue(valor("0.1234"));
    TRegistroC850 *resumo = c.RegistroC850New();
    resumo->CST_ICMS = "0";
    resumo->CFOP = "5102";
    resumo->ALIQ_ICMS = valor("18");
    resumo->VL_OPR = resumo->VL_BC_ICMS = valor("30");
    resumo->VL_ICMS = valor("5.4");
    c.RegistroC855New()->COD_OBS = "OBS1";
    TRegistroC857 *ajuste = c.RegistroC857New();
    ajuste->COD_AJ = "SP40090001";
    ajuste->ALIQ_ICMS = valor("18");
}

// A creation without its parent (or a level above it) in a block prepared by `prepara`: the
// exception with the parent message, and `confere` finds nothing appended.
inline void semPreparo(TBloco_C &) {}

struct CasoSemPai {
    const char *nome;
    std::function<void(TBloco_C &)> prepara, cria;
    const char *mensagem;
};

inline void confereSemPai(std::initializer_list<CasoSemPai> casos, const std::function<void(const TRegistroC001 &)> &confere)
{
    for (const CasoSemPai &c : casos) {
        SCOPED_TRACE(c.nome);
        TBloco_C bloco;
        c.prepara(bloco);
        try {
            c.cria(bloco);
            ADD_FAILURE() << "sem exceção";
        } catch (const EDAZuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        confere(bloco.RegistroC001());
    }
}

} // namespace testsped
