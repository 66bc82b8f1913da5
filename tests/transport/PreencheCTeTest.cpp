// The road CT-e builder on stored rows: the ICMS group by CST, the cargo unit, the documents, the
// taker's registration, the vehicles and driver, the predominant product, and what it refuses
// before touching the component's list; the ICMS value of the entry form.
#include "CTeRodoFixture.h"

#include "platform/base/Error.h"
#include "transport/CadCTe.h"
#include "transport/PreencheCTe.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using base::Currency;

// The tests store a road CT-e row with its goods lines, let the builder turn it into a component
// document and compare the result with fixed values. Most go through comLinha(), which makes a row
// with one ordinary line, and constroi(), which empties the list, builds and returns the document.
// That document lives in the component's list and is gone with the next constroi(), so each result
// is read before another is built. The refusal test calls the builder itself to inspect the list
// after an error, and the final test checks the ICMS calculation alone, without the fixture.
class PreencheCTe : public CTeRodoTest {
protected:
    // The CT-e built from row `codigo`, on an emptied list.
    const cte::TCTe &constroi(int codigo)
    {
        // Emptying the list first keeps the new document at index 0, whatever an earlier case
        // built.
        dm->DAZuCTe.Conhecimentos().Clear();
        transport::PreencheCTe(*dados, codigo, dm->DAZuCTe.Conhecimentos());
        return dm->DAZuCTe.Conhecimentos()[0].CTe();
    }
    // For tests about the header, where the goods do not matter: one line numbered 11 with a total
    // of 100.00 and the key linha() supplies when none is given. Tests that examine the lines call
    // conhecimento() and linha() themselves.
    int comLinha(const QVariantMap &colunas = {})
    {
        const int c = conhecimento(colunas);
        linha(c, 11, u"ARROZ"_s, u"100.00"_s);
        return c;
    }
};

// Amounts are written as decimal text so that no expected value is first rounded to a binary
// floating-point literal.
Currency dinheiro(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

TEST_F(PreencheCTe, TheICMSGroupFollowsTheCST)
{
    // The column grupo says which ICMS group the switch below examines. CSTs 30 and 99 expect the
    // same SituTrib as a genuine 00, so that field alone cannot tell them apart; the empty amounts
    // checked in the default branch do.
    const struct {
        const char *cst;
        dfe::TpcnCSTIcms situacao;
        char grupo; // '0' 00, '2' 20, '4' 40/41/51, '6' 60, '9' 90, '-' none
    } casos[] = {{"00", dfe::cst00, '0'}, {"20", dfe::cst20, '2'}, {"40", dfe::cst40, '4'}, {"41", dfe::cst41, '4'},
                 {"51", dfe::cst51, '4'}, {"60", dfe::cst60, '6'}, {"90", dfe::cst90, '9'}, {"30", dfe::cst00, '-'},
                 {"99", dfe::cst00, '-'}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cst);
        // Every case stores the same amounts, a base of 1000.00 at 12 percent giving 120.00, so a
        // difference in the result comes from the CST alone.
        const int c = comLinha({{u"CST_ICMS"_s, QLatin1String(caso.cst)},
                                {u"BASE_ICMS"_s, u"1000.00"_s},
                                {u"ALIQUOTA_ICMS"_s, u"12.00"_s},
                                {u"VALOR_ICMS"_s, u"120.00"_s}});
        const cte::TICMS &icms = constroi(c).imp.ICMS;
        EXPECT_EQ(icms.SituTrib, caso.situacao);
        const Currency mil = dinheiro("1000"), doze = dinheiro("12"), cento = dinheiro("120");
        switch (caso.grupo) {
        case '0':
            EXPECT_EQ(icms.ICMS00.CST, dfe::cst00);
            EXPECT_EQ(icms.ICMS00.vBC, mil);
            EXPECT_EQ(icms.ICMS00.pICMS, doze);
            EXPECT_EQ(icms.ICMS00.vICMS, cento);
            break;
        case '2':
            EXPECT_EQ(icms.ICMS20.CST, dfe::cst20);
            EXPECT_EQ(icms.ICMS20.vBC, mil);
            EXPECT_EQ(icms.ICMS20.vICMS, cento);
            EXPECT_EQ(icms.ICMS20.pRedBC, Currency());
            break;
        // CSTs 40, 41 and 51 share one group, so the CST inside it must still name the exact one
        // stored.
        case '4': EXPECT_EQ(icms.ICMS45.CST, caso.situacao); break;
        case '6': EXPECT_EQ(icms.ICMS60.CST, dfe::cst60); break;
        case '9':
            EXPECT_EQ(icms.ICMS90.CST, dfe::cst90);
            EXPECT_EQ(icms.ICMS90.vBC, mil);
            EXPECT_EQ(icms.ICMS90.pICMS, doze);
            EXPECT_EQ(icms.ICMS90.vICMS, cento);
            break;
        default:
            // The row does carry a base of 1000.00, so a zero here shows that the builder did not
            // copy the amounts into a group the CST has no claim to.
            EXPECT_EQ(icms.ICMS00.vBC, Currency()) << "no group for a CST the CT-e lacks";
            EXPECT_EQ(icms.ICMS90.vBC, Currency());
        }
    }
}

TEST_F(PreencheCTe, TheCargoUnitFollowsMetragem)
{
    // Codes 1 and 2 share a measure name and differ only in unit. The text "M3" gives the same
    // unit as code 0 but leaves the measure name empty.
    const struct {
        const char *metragem;
        dfe::TUnidMed unidade;
        const char *medida;
    } casos[] = {{"0", dfe::uM3, "PESO CUBADO"},   {"1", dfe::uKG, "PESO BRUTO"}, {"2", dfe::uTON, "PESO BRUTO"},
                 {"3", dfe::uUNIDADE, "UNIDADES"}, {"4", dfe::uLITROS, "LITRAGEM"}, {"M3", dfe::uM3, ""}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.metragem);
        const cte::TCTe &t = constroi(comLinha({{u"METRAGEM"_s, QLatin1String(caso.metragem)}}));
        ASSERT_EQ(t.infCTeNorm.infCarga.infQ.Count(), 1);
        EXPECT_EQ(t.infCTeNorm.infCarga.infQ[0].cUnid, caso.unidade);
        EXPECT_EQ(t.infCTeNorm.infCarga.infQ[0].tpMed, QString::fromUtf8(caso.medida));
        // The quantity is the stored one in every case. Going from uKG to uTON changes the unit
        // beside it and converts nothing, so 1250.125 stays 1250.125.
        EXPECT_EQ(t.infCTeNorm.infCarga.infQ[0].qCarga, dinheiro("1250.125"));
    }
}

TEST_F(PreencheCTe, LooseDocumentsGoAsOtherDocumentsAndNFeLinesAsKeys)
{
    // DOCUMENTO 'S' marks a CT-e of loose documents. Its lines are stored with an empty key and
    // are expected under infOutros, with nothing under infNFe.
    const int avulso = conhecimento({{u"DOCUMENTO"_s, u"S"_s}});
    linha(avulso, 501, u"DECLARACAO DE CONTEUDO"_s, u"300.125"_s, u""_s);
    linha(avulso, 502, u"CAIXAS DIVERSAS"_s, u"700.00"_s, u""_s);
    const cte::TCTe &t = constroi(avulso);
    EXPECT_EQ(t.infCTeNorm.infDoc.infNFe.Count(), 0);
    ASSERT_EQ(t.infCTeNorm.infDoc.infOutros.Count(), 2);
    EXPECT_EQ(t.infCTeNorm.infDoc.infOutros[0].tpDoc, cte::tdDeclaracao);
    EXPECT_EQ(t.infCTeNorm.infDoc.infOutros[0].descOutros, u"DECLARACAO DE CONTEUDO"_s);
    // The line's number, 501, becomes the document number as text.
    EXPECT_EQ(t.infCTeNorm.infDoc.infOutros[0].nDoc, u"501"_s);
    EXPECT_EQ(t.infCTeNorm.infDoc.infOutros[1].vDocFisc, dinheiro("700"));
    // 700.00 against 300.125 picks the second line. In the NF-e case below 900.00 against 100.00
    // picks the first, so neither the first nor the last position would pass both.
    EXPECT_EQ(t.infCTeNorm.infCarga.proPred, u"CAIXAS DIVERSAS"_s) << "the line of the largest total";

    const int nfe = conhecimento();
    const QString k1 = linha(nfe, 11, u"ARROZ"_s, u"900.00"_s);
    const QString k2 = linha(nfe, 12, u"FEIJAO"_s, u"100.00"_s);
    // This build clears the list that t refers to, so from here on only n may be read.
    const cte::TCTe &n = constroi(nfe);
    ASSERT_EQ(n.infCTeNorm.infDoc.infNFe.Count(), 2);
    EXPECT_EQ(n.infCTeNorm.infDoc.infNFe[0].chave, k1);
    EXPECT_EQ(n.infCTeNorm.infDoc.infNFe[1].chave, k2);
    EXPECT_EQ(n.infCTeNorm.infDoc.infOutros.Count(), 0);
    EXPECT_EQ(n.infCTeNorm.infCarga.proPred, u"ARROZ"_s);
}

TEST_F(PreencheCTe, OnlyTheTakersOwnRegistrationDecidesIndIEToma)
{
    // Sender 1 and recipient 2 have a state registration; sender 2 and recipient 1 have none. In
    // the second case the sender takes without one, so the result is a non-contributor although
    // the recipient's registration is filled. In the last case taker "2" gets inIsento from the
    // configured 1, even though the sender has a registration.
    const struct {
        const char *tomador;
        int remetente, destinatario, configurado;
        dfe::TpcnindIEDest esperado;
        QString ieRem, ieDest;
    } casos[] = {
        // A contributing sender takes; the recipient's "isento" does not count.
        {"0", 1, 1, 2, dfe::inContribuinte, u"111222333444"_s, QString()},
        {"0", 2, 2, 0, dfe::inNaoContribuinte, QString(), u"86123456"_s},
        {"1", 1, 1, 0, dfe::inNaoContribuinte, u"111222333444"_s, QString()},
        {"1", 2, 2, 2, dfe::inContribuinte, QString(), u"86123456"_s},
        // Any other taker keeps the configured value.
        {"2", 1, 1, 1, dfe::inIsento, u"111222333444"_s, QString()},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tomador);
        // Set before the build, because the builder may fall back on this parameter when the taker
        // is neither sender nor recipient.
        parametros(u"TIPO_CONTRIBUINTE_CTE = :T"_s, {{u"T"_s, caso.configurado}});
        const cte::TCTe &t = constroi(comLinha({{u"TOMADOR"_s, QLatin1String(caso.tomador)},
                                                {u"FK_REMETENTE"_s, caso.remetente},
                                                {u"FK_DESTINATARIO"_s, caso.destinatario}}));
        EXPECT_EQ(t.ide.indIEToma, caso.esperado);
        EXPECT_EQ(t.rem.IE, caso.ieRem);
        EXPECT_EQ(t.dest.IE, caso.ieDest);
        EXPECT_EQ(t.ide.toma03.Toma, QLatin1String(caso.tomador) == QLatin1String("1") ? cte::tmDestinatario
                                                                                         : cte::tmRemetente);
    }
}

TEST_F(PreencheCTe, TheHeaderCompanyAndPartiesAreFilledWithoutPunctuation)
{
    // The fixture already provides the responsible's data; this flag is what lets it into the
    // document, as the infRespTec checks at the end expect.
    executa(u"update EMPRESA set RESPONSAVEL_TECNICO = 'S' where CODIGO = 1"_s);
    // Both notes are stored with spaces around them to show that they are trimmed, and RECEBIDO 0
    // is what makes the freight payable, fpAPagar.
    const cte::TCTe &t = constroi(comLinha({{u"OBS_FISCO"_s, u"  ICMS DIFERIDO  "_s},
                                            {u"OBS_CONTRIBUINTE"_s, u" ENTREGA AGENDADA "_s},
                                            {u"RECEBIDO"_s, 0}}));
    EXPECT_EQ(t.ide.modelo, 57);
    EXPECT_EQ(t.ide.serie, 1);
    EXPECT_EQ(t.ide.nCT, 150);
    EXPECT_EQ(t.ide.cUF, 35);
    EXPECT_EQ(t.ide.CFOP, 5353);
    EXPECT_EQ(t.ide.natOp.size(), 50);
    EXPECT_EQ(t.ide.forPag, cte::fpAPagar);
    EXPECT_EQ(t.ide.tpAmb, dfe::taHomologacao);
    EXPECT_EQ(t.ide.xMunIni, u"SAO PAULO"_s);
    EXPECT_EQ(t.ide.xMunFim, u"RIO DE JANEIRO"_s);
    EXPECT_EQ(t.Compl.fluxo.xDest, u"RIO DE JANEIRO"_s);
    ASSERT_EQ(t.Compl.ObsFisco.Count(), 1);
    EXPECT_EQ(t.Compl.ObsFisco[0].xTexto, u"ICMS DIFERIDO"_s);
    EXPECT_EQ(t.Compl.xObs, u"ENTREGA AGENDADA"_s);
    EXPECT_EQ(t.Emit.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(t.Emit.IE, u"123456789110"_s);
    EXPECT_EQ(t.Emit.enderEmit.CEP, 1310100);
    EXPECT_EQ(t.Emit.CRT, cte::crtRegimeNormal);
    EXPECT_EQ(t.rem.CNPJCPF, u"11444777000161"_s);
    EXPECT_EQ(t.rem.enderReme.cPais, 1058);
    EXPECT_EQ(t.dest.CNPJCPF, u"33000167000101"_s);
    EXPECT_EQ(t.vPrest.vTPrest, dinheiro("1200"));
    // On the service total of 1200.00, 19.80 is 1.65 percent and the 91.20 of the next line is 7.6
    // percent.
    EXPECT_EQ(t.imp.infTribFed.vPIS, dinheiro("19.80"));
    EXPECT_EQ(t.imp.infTribFed.vCOFINS, dinheiro("91.20"));
    EXPECT_EQ(t.infRespTec.CNPJ, u"33000167000101"_s);
    EXPECT_EQ(t.infRespTec.fone, u"4833331111"_s);
}

TEST_F(PreencheCTe, TheTractorsRNTRCGoesAndA6CharacterTrailerIsSkipped)
{
    const cte::TCTe &t = constroi(comLinha());
    EXPECT_EQ(t.infCTeNorm.rodo.RNTRC, u"44556677"_s);
    // The tractor comes first and the trailers follow it, so index 0 is the tractor. A trailer
    // whose plate has 6 characters instead of 7 is left out, which leaves two vehicles.
    ASSERT_EQ(t.infCTeNorm.rodo.veic.Count(), 2);
    EXPECT_EQ(t.infCTeNorm.rodo.veic[0].placa, kPlacaCTe);
    EXPECT_EQ(t.infCTeNorm.rodo.veic[0].tara, 8001);
    EXPECT_EQ(t.infCTeNorm.rodo.veic[0].tpRod, dfe::trCavaloMecanico);
    EXPECT_EQ(t.infCTeNorm.rodo.veic[1].placa, u"REB1A11"_s);
    EXPECT_EQ(t.infCTeNorm.rodo.moto.Count(), 0) << "a carrier registered by CNPJ is no driver";

    // Carrier 2 is a person registered by CPF and is therefore listed as the driver too. This
    // build also ends the use of t above.
    const cte::TCTe &p = constroi(comLinha({{u"FKTRANSPORTADOR"_s, 2}}));
    ASSERT_EQ(p.infCTeNorm.rodo.moto.Count(), 1);
    EXPECT_EQ(p.infCTeNorm.rodo.moto[0].CPF, u"52998224725"_s);
    EXPECT_EQ(p.infCTeNorm.rodo.moto[0].xNome, u"JOAO MOTORISTA"_s);
}

TEST_F(PreencheCTe, AComplementCarriesTheReferencedKeyOnlyAsAComplement)
{
    // Both rows store the same key and differ only in FINALIDADE, so a key left on a normal CT-e
    // must be ignored rather than sent.
    const QString ref = u"35260311222333000181570010000001001000001001"_s;
    const cte::TCTe &normal = constroi(comLinha({{u"CHAVE_REFERENCIADA"_s, ref}}));
    EXPECT_EQ(normal.ide.tpCTe, cte::tcNormal);
    EXPECT_EQ(normal.infCteComp10.Count(), 0);
    const cte::TCTe &comp = constroi(comLinha({{u"FINALIDADE"_s, 1}, {u"CHAVE_REFERENCIADA"_s, ref}}));
    EXPECT_EQ(comp.ide.tpCTe, cte::tcComplemento);
    ASSERT_EQ(comp.infCteComp10.Count(), 1);
    EXPECT_EQ(comp.infCteComp10[0].chCTe, ref);
}

TEST_F(PreencheCTe, RefusalsLeaveTheListAsItWas)
{
    // The first two cases differ in the key, empty or 22 digits long, and must give the same
    // message, which names the line by its position and its product. The first key is empty but
    // not null, while the vehicle cases pass a null QString; keep that difference when adding
    // cases.
    const struct {
        const char *nome;
        QVariantMap colunas;
        QString chave;
        QString mensagem;
    } casos[] = {
        {"keyless line", {}, u""_s, u"A nota da linha 2 (SEM CHAVE) não tem chave de acesso de 44 dígitos!"_s},
        {"short key", {}, u"3526031144477700016155"_s,
         u"A nota da linha 2 (SEM CHAVE) não tem chave de acesso de 44 dígitos!"_s},
        {"no RNTRC", {{u"FK_VEICULO"_s, u"SEM1R00"_s}}, QString(), u"Informe o RNTRC do veículo SEM1R00!"_s},
        {"no tractor", {{u"FK_VEICULO"_s, u"NAO0000"_s}}, QString(), u"Veículo não foi encontrado!"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int c = comLinha(caso.colunas);
        linha(c, 12, u"SEM CHAVE"_s, u"10.00"_s, caso.chave);
        // Emptied here, before the direct call, so that the count of 0 below can only mean the
        // refused build added nothing.
        dm->DAZuCTe.Conhecimentos().Clear();
        try {
            transport::PreencheCTe(*dados, c, dm->DAZuCTe.Conhecimentos());
            ADD_FAILURE() << "built";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        EXPECT_EQ(dm->DAZuCTe.Conhecimentos().Count(), 0);
    }
}

// A plain TEST: the calculation takes its CST, base and rate as arguments and needs neither stored
// rows nor the component.
TEST(CalcularICMS, BaseTimesRateByTheABNTRoundingForTheTaxedCSTs)
{
    // The halves are what tell this rounding from the usual half up: 84.375 at 12 percent and
    // 112.50 at 9 percent both give 10.125, expected as 10.12 and not 10.13. CSTs 40 and 99 give 0
    // even with a base and a rate, and so does a zero base or a zero rate under 00.
    const struct {
        const char *cst, *base, *aliquota, *esperado;
    } casos[] = {
        {"00", "1000.00", "12.00", "120.00"}, {"20", "1000.00", "12.00", "120.00"}, {"90", "1000.00", "12.00", "120.00"},
        // 10.125 and 10.135 exactly: the half goes to the even digit.
        {"00", "84.375", "12.00", "10.12"},  {"00", "84.4625", "12.00", "10.14"}, {"00", "112.50", "9.00", "10.12"},
        {"99", "1000.00", "12.00", "0"},      {"40", "1000.00", "12.00", "0"},     {"00", "0", "12.00", "0"},
        {"00", "1000.00", "0", "0"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.cst) + " " + caso.base + " " + caso.aliquota);
        EXPECT_EQ(transport::CalcularICMS(QLatin1String(caso.cst), dinheiro(caso.base), dinheiro(caso.aliquota)),
                  dinheiro(caso.esperado));
    }
}

} // namespace
} // namespace transporttest
