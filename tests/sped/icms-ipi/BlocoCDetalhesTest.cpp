// Block C of the SPED Fiscal writer: the details of a goods document (C101 to C165) in their place
// after the C100 line, the direction and state checks, the codes and widths, the C113 key of
// layout 011, the line callbacks of C111 and C120 and the parent checks of every creation.
#include "GruposCTeste.h"
#include "platform/ui/QtPrinters.h"
#include "sped/icms-ipi/Conversores.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The lines of block C from the first after C001 up to the one before C990.
QStringList corpoDoBlocoC(const QStringList &linhas)
{
    // indexOf with a regular expression wants the whole string to match, so the trailing ".*" is
    // needed to cover the rest of the line; the bare register code would find nothing.
    const qsizetype inicio = linhas.indexOf(QRegularExpression("\\|C001\\|.*"));
    const qsizetype fim = linhas.indexOf(QRegularExpression("\\|C990\\|.*"));
    // Both boundary lines are left out. With C001 at index 5 and C990 at index 22, mid(6, 16)
    // returns the 16 lines between them. The arithmetic relies on both lines being present.
    return linhas.mid(inicio + 1, fim - inicio - 1);
}

} // namespace

TEST(SpedBlocoCDetalhes, EveryDetailFollowsItsDocumentInLayoutOrder)
{
    Gerador g;
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    detalhesCompletos(g.sped.Bloco_C());
    // The item is created last and must still come out after all the details, which makes it the
    // marker for the end of the document's own registers.
    g.sped.Bloco_C().RegistroC170New()->NUM_ITEM = "1";
    const QStringList linhas = gera(g);
    const QStringList corpo = corpoDoBlocoC(linhas);
    // An assertion and not an expectation, because the checks below index the list up to 15. The
    // 16 lines are the C100, fourteen details and the C170.
    ASSERT_EQ(corpo.size(), 16);
    EXPECT_TRUE(corpo[0].startsWith("|C100|1|0|C1|55|00|1|1501|"));
    // The order shows the nesting: C111 to C116 stand after the C110 they belong to, and C141
    // after its C140, before the next detail of the document starts.
    EXPECT_EQ(corpo.mid(1, 14), (QStringList{
                                    "|C101|1,00|10,50|0,00|",
                                    "|C105|1|RJ|",
                                    "|C110|INF1|TEXTO COMPLEMENTAR|",
                                    "|C111|PROC1|1|",
                                    "|C112|1|RJ|123|AUT9|15,30|20012024|19012024|",
                                    "|C113|0|1|C1|55|1||77|05012024|" + chave(1502) + "|",
                                    "|C114|2D|FAB1|001|123|06012024|",
                                    "|C115|9|33000167000101|ISENTO||3304557|||52998224725|3550308|",
                                    "|C116|59|900001234|" + kChaveCFe + "|1234|07012024|",
                                    "|C130|100,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                                    "|C140|0|00|DUPLICATA|1501|01|100,00|",
                                    "|C141|1|10022024|100,00|",
                                    "|C160|C1|ABC1234|2|10,50|10,00|SP|",
                                    "|C165|C1|ABC1234|AUT1|PASSE1|1030|25|2|10,50|10,00|MOTORISTA|52998224725|SP|",
                                }));
    EXPECT_TRUE(corpo[15].startsWith("|C170|1|"));
    // The closing line counts the 16 lines of the body plus C001 and C990 itself.
    EXPECT_TRUE(linhas.contains("|C990|18|"));
    EXPECT_TRUE(linhas.contains("|9900|C116|1|"));
    EXPECT_EQ(g.erros, QStringList());
}

// Imports (C120) belong to incoming documents, services and transport (C130, C160, C165) to
// outgoing ones: one message per register list of the document, whatever the profile, and the
// lines are written all the same.
TEST(SpedBlocoCDetalhes, DirectionChecksReportOncePerListOfTheDocument)
{
    // The outgoing message concerns C120 alone; the incoming one is built per register because
    // three different registers use the same wording.
    const QString saida = QStringLiteral("O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no "
                                         "PerfilB, conforme ATO COTEPE 09/08");
    const auto entrada = [](const char *reg) {
        return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada, no PerfilA e no PerfilB, "
                              "conforme ATO COTEPE 09/08")
            .arg(QLatin1String(reg));
    };
    // Every case creates all four registers, so an empty place in `mensagens` means that a list
    // was accepted. The profile C case expects the same message as profile A, although the wording
    // names only A and B. The incoming messages are listed in the order in which the registers are
    // written.
    struct Caso { const char *nome; TDAZuIndOper oper; TDAZuIndPerfil perfil; QStringList mensagens; } casos[] = {
        {"saída com importações e serviços", tpSaidaPrestacao, pfPerfilA, {saida}},
        {"saída no perfil C", tpSaidaPrestacao, pfPerfilC, {saida}},
        {"entrada com importações e serviços", tpEntradaAquisicao, pfPerfilB,
         {entrada("C130"), entrada("C160"), entrada("C165")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        g.sped.Bloco_0().Registro0000().IND_PERFIL = c.perfil;
        TBloco_C &bloco = g.sped.Bloco_C();
        nfeDeVenda(bloco, 1501)->IND_OPER = c.oper;
        // Two records of each kind tell one message per list from one message per line: a check
        // made for each line would report C130 twice.
        for (int n = 0; n < 2; ++n) {
            bloco.RegistroC120New()->NUM_DOC__IMP = QStringLiteral("DI%1").arg(n);
            bloco.RegistroC130New();
            bloco.RegistroC160New();
            bloco.RegistroC165New();
        }
        const QStringList linhas = gera(g);
        EXPECT_EQ(g.erros, c.mensagens);
        // The reported registers are still in the file, both lines of each.
        for (const char *reg : {"C120", "C130", "C160", "C165"})
            EXPECT_EQ(doRegistro(linhas, reg).size(), 2) << reg;
    }
}

TEST(SpedBlocoCDetalhes, InvalidDestinationStateIsReportedAndWritten)
{
    Gerador g;
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    g.sped.Bloco_C().RegistroC105New()->UF = "XX";
    // This generates the file, so it has to come before the look at the messages in the next
    // statement.
    EXPECT_EQ(doRegistro(gera(g), "C105"), QStringList{"|C105|0|XX|"});
    EXPECT_EQ(g.erros, QStringList{"(C-C105) UF DESTINO: A UF \"XX\" informada é inválida!"});
}

TEST(SpedBlocoCDetalhes, CodedFieldsFollowTheLayoutTables)
{
    // Each case creates one register with one coded field and checks the text written for it.
    // Codes do not follow the enumerators one to one: opNenhum and opOutros both give "9". Numeric
    // codes and counts keep their width, so 3 instalments become "03".
    struct Caso { const char *nome; std::function<void(TBloco_C &)> preenche; const char *registro; int campo; const char *esperado; } casos[] = {
        {"C111 SEFAZ", [](TBloco_C &c) { c.RegistroC111New()->IND_PROC = opSefaz; }, "C111", 3, "0"},
        {"C111 Justiça Estadual", [](TBloco_C &c) { c.RegistroC111New()->IND_PROC = opJusticaEstadual; }, "C111", 3, "2"},
        {"C111 SECEX/RFB", [](TBloco_C &c) { c.RegistroC111New()->IND_PROC = opSecexRFB; }, "C111", 3, "3"},
        {"C111 outros", [](TBloco_C &c) { c.RegistroC111New()->IND_PROC = opOutros; }, "C111", 3, "9"},
        {"C111 nenhum", [](TBloco_C &c) { c.RegistroC111New()->IND_PROC = opNenhum; }, "C111", 3, "9"},
        {"C115 aéreo", [](TBloco_C &c) { c.RegistroC115New()->IND_CARGA = ttAereo; }, "C115", 2, "5"},
        {"C115 outros", [](TBloco_C &c) { c.RegistroC115New()->IND_CARGA = ttOutros; }, "C115", 2, "9"},
        {"C140 outros títulos", [](TBloco_C &c) { c.RegistroC140New()->IND_TIT = tcOutros; }, "C140", 3, "99"},
        {"C140 promissória", [](TBloco_C &c) { c.RegistroC140New()->IND_TIT = tcPromissoria; }, "C140", 3, "02"},
        {"C140 três parcelas", [](TBloco_C &c) { c.RegistroC140New()->QTD_PARC = 3; }, "C140", 6, "03"},
        {"C105 recusa", [](TBloco_C &c) { c.RegistroC105New()->OPER = toRecusadeRecebimento; }, "C105", 2, "2"},
        {"C112 estadual", [](TBloco_C &c) { c.RegistroC112New()->COD_DA = daEstadualArrecadacao; }, "C112", 2, "0"},
        {"C120 simplificada", [](TBloco_C &c) { c.RegistroC120New()->COD_DOC_IMP = diSimplificadaImport; }, "C120", 2, "1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        TRegistroC100 *d = nfeDeVenda(g.sped.Bloco_C(), 1501);
        d->IND_OPER = tpEntradaAquisicao; // no direction message for C120
        // C111, C112 and C115 need a C110 to hang on, so one is made before the case runs; the
        // C105 and C120 cases need only the document.
        g.sped.Bloco_C().RegistroC110New();
        g.sped.Bloco_C().RegistroC140New();
        c.preenche(g.sped.Bloco_C());
        const QStringList linhas = doRegistro(gera(g), c.registro);
        // Checked before last(), which may not be called on an empty list.
        ASSERT_FALSE(linhas.isEmpty());
        // The C140 cases add a second C140 to the one created above, so the adjusted register is
        // the last line, not the first.
        EXPECT_EQ(campo(linhas.last(), c.campo), c.esperado);
    }
}

// A number of instalments wider than its two digits is written whole, never cut to "12", and
// reported so that the file can be corrected.
TEST(SpedBlocoCDetalhes, OversizedInstalmentCountIsWrittenWholeAndReported)
{
    Gerador g;
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    // Compare the 3 written as "03" in the coded fields test: the two-digit width pads short
    // values but does not limit long ones.
    g.sped.Bloco_C().RegistroC140New()->QTD_PARC = 123;
    EXPECT_EQ(campo(doRegistro(gera(g), "C140").value(0), 6), "123");
    EXPECT_EQ(g.erros, QStringList{"(C140) O valor \"123\" excede o tamanho de 2 caracteres do campo e foi gravado sem "
                                   "corte."});
}

TEST(SpedBlocoCDetalhes, ReferencedDocumentKeyComesWithLayout011)
{
    // `campos` counts the fields after the register code, while `campo` counts the code as field
    // 1, so the last field is number campos + 1. For layout 118 that is 9 fields and field 10, the
    // key; for 109 it is 8 fields and field 9, the document date. The pair 109 and 110 holds the
    // step where the key appears.
    struct Caso { TDAZuVersaoLeiauteSPEDFiscal versao; int campos; QString ultimo; } casos[] = {
        {vlVersao109, 8, "05012024"},
        {vlVersao110, 9, chave(1502)},
        {vlVersao118, 9, chave(1502)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(VersaoLeiauteToText(c.versao).toStdString());
        Gerador g;
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        nfeDeVenda(g.sped.Bloco_C(), 1501);
        g.sped.Bloco_C().RegistroC110New();
        TRegistroC113 *ref = g.sped.Bloco_C().RegistroC113New();
        ref->DT_DOC = QDate(2024, 1, 5);
        // The key is filled for every version, so its absence in layout 109 comes from the writer
        // and not from missing data.
        ref->CHV_DOCe = chave(1502);
        const QString linha = doRegistro(gera(g), "C113").value(0);
        EXPECT_EQ(camposApos(linha), c.campos) << linha.toStdString();
        EXPECT_EQ(campo(linha, c.campos + 1), c.ultimo);
    }
}

TEST(SpedBlocoCDetalhes, ServiceAmountsAreOrdinaryAmounts)
{
    // The mask decides whether the decimal comma is written. Under "#" the two decimals stay but
    // the comma goes: 1234.56 becomes "123456", 0.5 becomes "050" and zero becomes "000".
    for (const QString &mascara : {QStringLiteral("#0.00"), QStringLiteral("#")}) {
        SCOPED_TRACE(mascara.toStdString());
        Gerador g;
        g.sped.SetCurMascara(mascara);
        nfeDeVenda(g.sped.Bloco_C(), 1501);
        TRegistroC130 *s = g.sped.Bloco_C().RegistroC130New();
        s->VL_SERV_NT = valor("1234.56");
        s->VL_PREV = valor("0.5");
        const QString esperado = mascara == u"#" ? "|C130|123456|000|000|000|000|000|050|"
                                                 : "|C130|1234,56|0,00|0,00|0,00|0,00|0,00|0,50|";
        EXPECT_EQ(doRegistro(gera(g), "C130"), QStringList{esperado});
    }
}

// Before and After run once per parent, also for an empty list, and the lines they add count as
// lines of the file; a line the OnWrite callback empties is neither in the file nor in the counts.
TEST(SpedBlocoCDetalhes, LineCallbacksOfC111AndC120)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    nfeDeVenda(c, 1501)->IND_OPER = tpEntradaAquisicao;
    // The first C110 stays without processes and the second receives both C111 records, since a
    // creation attaches to the latest parent. This gives one empty and one filled list for the
    // callbacks.
    c.RegistroC110New()->COD_INF = "SEM PROCESSO";
    c.RegistroC110New()->COD_INF = "COM PROCESSO";
    c.RegistroC111New()->NUM_PROC = "DESCARTADO";
    c.RegistroC111New()->NUM_PROC = "MANTIDO";
    int antesC111 = 0, depoisC111 = 0, antesC120 = 0, depoisC120 = 0;
    TEventsBloco_C &ev = g.sped.EventsBloco_C();
    ev.OnBeforeWriteRegistroC111 = [&](QString &) { ++antesC111; };
    ev.OnAfterWriteRegistroC111 = [&](QString &l) {
        ++depoisC111;
        // The text has no closing delimiter; the writer supplies it, as the expected lines show.
        l = "|C111|ACRESCIDO|9";
    };
    ev.OnWriteRegistroC111 = [](QString &l) {
        if (l.contains("DESCARTADO"))
            l.clear();
    };
    ev.OnBeforeWriteRegistroC120 = [&](QString &) { ++antesC120; };
    ev.OnAfterWriteRegistroC120 = [&](QString &) { ++depoisC120; };
    const QStringList linhas = gera(g);
    EXPECT_EQ(antesC111, 2);
    EXPECT_EQ(depoisC111, 2);
    // No C120 is created, so the single call of each callback comes from the one document with an
    // empty list.
    EXPECT_EQ(antesC120, 1);
    EXPECT_EQ(depoisC120, 1);
    // The first added line belongs to the C110 without processes. The second C110 gives the kept
    // line and then its own added line, the discarded one leaving no gap.
    EXPECT_EQ(doRegistro(linhas, "C111"),
              (QStringList{"|C111|ACRESCIDO|9|", "|C111|MANTIDO|0|", "|C111|ACRESCIDO|9|"}));
    EXPECT_TRUE(linhas.contains("|9900|C111|3|"));
    // Eight lines: C001, C100, two C110, three C111 and C990.
    EXPECT_TRUE(linhas.contains("|C990|8|"));
}

// Every creation of a detail checks each level of its path and appends nothing without it.
TEST(SpedBlocoCDetalhes, DetailWithoutItsParentRaisesTheParentMessage)
{
    // Prepares the document alone, so that the cases using it fail at the second level. With
    // nothing prepared C112 names C100 as missing; after this it names C110.
    const auto comDocumento = [](TBloco_C &c) { c.RegistroC100New(); };
    confereSemPai({
        {"C101 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC101New(); },
         "O registro C101 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C105 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC105New(); },
         "O registro C105 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C110 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC110New(); },
         "O registro C110 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C112 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC112New(); },
         "O registro C112 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C112 sem C110", comDocumento, [](TBloco_C &c) { c.RegistroC112New(); },
         "O registro C112 deve ser filho do registro C110, e não existe nenhum C110 pai!"},
        {"C116 sem C110", comDocumento, [](TBloco_C &c) { c.RegistroC116New(); },
         "O registro C116 deve ser filho do registro C110, e não existe nenhum C110 pai!"},
        {"C120 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC120New(); },
         "O registro C120 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C141 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC141New(); },
         "O registro C141 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C141 sem C140", comDocumento, [](TBloco_C &c) { c.RegistroC141New(); },
         "O registro C141 deve ser filho do registro C140, e não existe nenhum C140 pai!"},
        {"C165 sem C100", semPreparo, [](TBloco_C &c) { c.RegistroC165New(); },
         "O registro C165 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
    }, [](const TRegistroC001 &raiz) {
        // Zero documents when nothing was prepared and one when `comDocumento` ran: a failed
        // creation may not add a C100 to make up for the missing parent.
        EXPECT_LE(raiz.RegistroC100.Count(), 1);
        for (const auto &d : raiz.RegistroC100)
            EXPECT_TRUE(d->RegistroC101.IsEmpty() && d->RegistroC110.IsEmpty() && d->RegistroC140.IsEmpty());
    });
}
