// Block C of the SPED Fiscal writer: the CF-e of SAT equipment (C800 to C897): the coupon lines,
// coupons without effect, a regular coupon without date, the restitution lines only when filled,
// the observations of layout 017, the equipment day, passes and the creation paths.
#include "GruposCTeste.h"
#include "platform/ui/QtPrinters.h"
#include "sped/icms-ipi/Conversores.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

TEST(SpedBlocoCSAT, CouponLinesFollowTheLayout)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    cupom(c);
    complementosDoCupom(c);
    const QStringList linhas = gera(g);
    EXPECT_EQ(doRegistro(linhas, "C8[0-9]{2}"),
              (QStringList{"|C800|59|00|001234|12012024|30,00|0,50|2,28||900001234|" + kChaveCFe
                               + "|0,00|30,00|0,00|5,40|||",
                           "|C810|1|P1|1,50000|KG|30,00|000|5102|",
                           "|C815|SP10|1,500000|KG|20,000000||3,654321||||||0,123400||",
                           "|C850|000|5102|18,00|30,00|30,00|5,40||",
                           "|C855|OBS1||",
                           "|C857|SP40090001|||0,00|18,00|0,00|0,00|"}));
    EXPECT_EQ(g.erros, QStringList());
    EXPECT_TRUE(linhas.contains("|9900|C815|1|"));
}

// A coupon without effect keeps what identifies it: PIS and COFINS empty whatever they held,
// zero amounts and the missing date empty, an amount that is there written. The situations 01
// and 06 are ordinary coupons.
TEST(SpedBlocoCSAT, CouponsWithoutEffectAreBlanked)
{
    struct Caso { TDAZuCodSit sit; bool semEfeito; } casos[] = {
        {sdCancelado, true}, {sdCanceladoExtemp, true}, {sdDoctoDenegado, true}, {sdDoctoNumInutilizada, true},
        {sdExtempRegular, false}, {sdFiscalCompl, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(CodSitEFDToText(c.sit).toStdString());
        Gerador g;
        TRegistroC800 *r = cupom(g.sped.Bloco_C());
        r->COD_SIT = c.sit;
        r->VL_PIS_ST = 0.0;
        r->VL_MERC = valor("0");
        const QString sit = CodSitEFDToText(c.sit);
        const QString esperado = c.semEfeito
            ? QString("|C800|59|" + sit + "|001234|12012024|30,00||||900001234|" + kChaveCFe + "||||5,40|||")
            : QString("|C800|59|" + sit + "|001234|12012024|30,00|0,50|2,28||900001234|" + kChaveCFe + "|0,00|0,00|0,00|5,40|0,00||");
        EXPECT_EQ(doRegistro(gera(g), "C800"), QStringList{esperado});
        EXPECT_EQ(g.erros, QStringList());
    }
}

TEST(SpedBlocoCSAT, CancelledCouponWithoutDateOrAmounts)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC800 *r = c.RegistroC800New();
    r->COD_MOD = "59";
    r->COD_SIT = sdCancelado;
    r->NUM_CFE = "1235";
    r->NR_SAT = "900001234";
    r->CHV_CFE = kChaveCFe;
    r->VL_PIS = QVariant::fromValue(valor("0.5"));
    EXPECT_EQ(doRegistro(gera(g), "C800"), QStringList{"|C800|59|02|001235||||||900001234|" + kChaveCFe + "|||||||"});
    EXPECT_EQ(g.erros, QStringList());
}

// A regular coupon without a date gets an empty field, never a date in 1899, and a message.
TEST(SpedBlocoCSAT, RegularCouponWithoutDateIsReported)
{
    Gerador g;
    cupom(g.sped.Bloco_C())->DT_DOC = QDate();
    EXPECT_EQ(campo(doRegistro(gera(g), "C800").value(0), 5), "");
    EXPECT_EQ(g.erros, QStringList{"(C-C800) CF-e 1234 do SAT 900001234: o cupom não tem data de emissão (DT_DOC); o "
                                   "campo foi gravado vazio."});
}

// An item's restitution line is written only when something in it is filled, and counted as a
// line of its own register.
TEST(SpedBlocoCSAT, RestitutionLinesOnlyWhenFilled)
{
    struct Caso { const char *nome; std::function<void(TRegistroC815 &)> preenche; bool escrito; } casos[] = {
        {"vazio", [](TRegistroC815 &) {}, false},
        {"com motivo", [](TRegistroC815 &r) { r.COD_MOT_REST_COMPL = "SP10"; }, true},
        {"com quantidade", [](TRegistroC815 &r) { r.QUANT_CONV = 2; }, true},
        {"com valor opcional zero", [](TRegistroC815 &r) { r.VL_UNIT_FCP_ST_CONV_REST = 0.0; }, true},
        {"com unidade em branco", [](TRegistroC815 &r) { r.UNID = "  "; }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        TBloco_C &bloco = g.sped.Bloco_C();
        cupom(bloco);
        c.preenche(bloco.RegistroC810New()->RegistroC815);
        TRegistroC860 *dia = bloco.RegistroC860New();
        dia->COD_MOD = "59";
        c.preenche(static_cast<TRegistroC815 &>(dia->RegistroC870.New()->RegistroC880));
        const QStringList linhas = gera(g);
        const int n = c.escrito ? 1 : 0;
        EXPECT_EQ(doRegistro(linhas, "C815").size(), n);
        EXPECT_EQ(doRegistro(linhas, "C880").size(), n);
        EXPECT_TRUE(linhas.contains("|9900|C810|2|"));
        EXPECT_TRUE(linhas.contains(QStringLiteral("|C990|%1|").arg(7 + 2 * n)));
    }
}

// The observations of a coupon and of an equipment day came with layout 017: before it they
// stay out of the file and out of the counts.
TEST(SpedBlocoCSAT, ObservationsOnlyFromLayout017)
{
    for (const TDAZuVersaoLeiauteSPEDFiscal versao : {vlVersao115, vlVersao116, vlVersao118}) {
        SCOPED_TRACE(VersaoLeiauteToText(versao).toStdString());
        Gerador g;
        g.sped.Bloco_0().Registro0000().COD_VER = versao;
        TBloco_C &c = g.sped.Bloco_C();
        cupom(c);
        c.RegistroC855New()->COD_OBS = "OBS1";
        c.RegistroC857New()->COD_AJ = "SP40090001";
        c.RegistroC860New()->NR_SAT = "900001234";
        c.RegistroC895New()->COD_OBS = "OBS2";
        c.RegistroC897New()->COD_AJ = "SP40090002";
        const QStringList linhas = gera(g);
        const int n = versao >= vlVersao116 ? 1 : 0;
        for (const char *reg : {"C855", "C857", "C895", "C897"}) {
            EXPECT_EQ(doRegistro(linhas, reg).size(), n) << reg;
            EXPECT_EQ(linhas.contains(QStringLiteral("|9900|%1|1|").arg(QLatin1String(reg))), n == 1) << reg;
        }
    }
}

TEST(SpedBlocoCSAT, EquipmentDayWithItsItemsSummaryAndObservations)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC860 *dia = c.RegistroC860New();
    dia->COD_MOD = "59";
    dia->NR_SAT = "123";
    dia->DT_DOC = QDate(2024, 1, 12);
    dia->DOC_INI = "1200";
    dia->DOC_FIN = "1250";
    for (const char *item : {"P1", "P2"}) {
        TRegistroC870 *i = dia->RegistroC870.New();
        i->COD_ITEM = item;
        i->QTD = 12.25;
        i->UNID = "UN";
        i->CST_ICMS = "000";
        i->CFOP = "5102";
    }
    dia->RegistroC870.Last()->RegistroC880.COD_MOT_REST_COMPL = "SP20";
    TRegistroC890 *resumo = c.RegistroC890New();
    resumo->CST_ICMS = "000";
    resumo->CFOP = "5102";
    resumo->VL_OPR = valor("1000");
    EXPECT_EQ(doRegistro(gera(g), "C8[0-9]{2}"),
              (QStringList{"|C860|59|123|12012024|1200|1250|",
                           "|C870|P1|12,25000|UN|000|5102|",
                           "|C870|P2|12,25000|UN|000|5102|",
                           "|C880|SP20|0,000000||0,000000||||||||||",
                           "|C890|000|5102|0,00|1000,00|0,00|0,00||"}));
}

// Each pass writes the coupons added since the last one; the counts run over every pass.
TEST(SpedBlocoCSAT, CouponsWrittenInTwoPasses)
{
    Gerador g;
    g.sped.IniciaGeracao();
    TBloco_C &c = g.sped.Bloco_C();
    cupom(c, "1");
    cupom(c, "2");
    g.sped.WriteBloco_C(false);
    EXPECT_TRUE(c.RegistroC001().RegistroC800.IsEmpty());
    EXPECT_EQ(c.RegistroC800Count(), 2);
    EXPECT_EQ(c.RegistroC810Count(), 2);
    cupom(c, "3");
    g.sped.WriteBloco_C(true);
    EXPECT_EQ(c.RegistroC800Count(), 3);
    const QStringList linhas = gera(g);
    QStringList numeros;
    for (const QString &l : doRegistro(linhas, "C800"))
        numeros << campo(l, 4);
    EXPECT_EQ(numeros, (QStringList{"000001", "000002", "000003"}));
    EXPECT_TRUE(linhas.contains("|C990|8|"));
    EXPECT_TRUE(linhas.contains("|9900|C810|3|"));
}

// The items of a coupon share their repeated short texts once the next is created; a caller that
// changes a text of an earlier item afterwards changes that item alone.
TEST(SpedBlocoCSAT, EarlierItemsKeepTheirOwnTextsAfterTheNextIsAdded)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    cupom(c);
    std::vector<TRegistroC810 *> itens;
    for (const char *num : {"1", "2", "3"}) {
        TRegistroC810 *item = c.RegistroC810New();
        item->NUM_ITEM = num;
        item->COD_ITEM = "P1";
        item->QTD = 1;
        item->UNID = QString("UN");
        item->VL_ITEM = 10;
        item->CST_ICMS = QString("000");
        item->CFOP = QString("5102");
        itens.push_back(item);
    }
    itens[0]->UNID[0] = u'K';
    itens[0]->CFOP = "5405";
    c.RegistroC800New();
    itens[1]->CST_ICMS[2] = u'9';
    EXPECT_EQ(itens[2]->UNID, "UN");
    EXPECT_EQ(itens[2]->CST_ICMS, "000");
    const QStringList linhas = gera(g);
    // The first item is the one the coupon helper adds.
    EXPECT_EQ(doRegistro(linhas, "C810").mid(1), (QStringList{"|C810|1|P1|1,00000|KN|10,00|000|5405|",
                                                       "|C810|2|P1|1,00000|UN|10,00|009|5102|",
                                                       "|C810|3|P1|1,00000|UN|10,00|000|5102|"}));
}

TEST(SpedBlocoCSAT, RegisterWithoutItsParentRaisesTheParentMessage)
{
    confereSemPai({
        {"C810 sem C800", semPreparo, [](TBloco_C &c) { c.RegistroC810New(); },
         "O registro C810 deve ser filho do registro C800, e não existe nenhum C800 pai!"},
        {"C857 sem C800", semPreparo, [](TBloco_C &c) { c.RegistroC857New(); },
         "O registro C857 deve ser filho do registro C800, e não existe nenhum C800 pai!"},
        {"C857 sem C855", [](TBloco_C &c) { c.RegistroC800New(); }, [](TBloco_C &c) { c.RegistroC857New(); },
         "O registro C857 deve ser filho do registro C855, e não existe nenhum C855 pai!"},
        {"C890 sem C860", semPreparo, [](TBloco_C &c) { c.RegistroC890New(); },
         "O registro C890 deve ser filho do registro C860, e não existe nenhum C860 pai!"},
        {"C897 sem C860", semPreparo, [](TBloco_C &c) { c.RegistroC897New(); },
         "O registro C897 deve ser filho do registro C860, e não existe nenhum C860 pai!"},
        {"C897 sem C895", [](TBloco_C &c) { c.RegistroC860New(); }, [](TBloco_C &c) { c.RegistroC897New(); },
         "O registro C897 deve ser filho do registro C895, e não existe nenhum C895 pai!"},
    }, [](const TRegistroC001 &raiz) {
        for (const auto &r : raiz.RegistroC800)
            EXPECT_TRUE(r->RegistroC810.IsEmpty() && r->RegistroC855.IsEmpty());
        for (const auto &r : raiz.RegistroC860)
            EXPECT_TRUE(r->RegistroC890.IsEmpty() && r->RegistroC895.IsEmpty());
    });
}
