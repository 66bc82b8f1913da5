// Block D of the SPED Fiscal writer, communication documents (D500 to D761): the bill and its
// items, the consolidations, the consolidation of services left out of the file, the layout gates
// of the electronic communication bill and its checks.
#include "GruposDTeste.h"
#include "platform/ui/QtPrinters.h"
#include "sped/icms-ipi/Conversores.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The block D lines of a file of layout `versao` and profile `perfil`, filled by `preenche`.
QStringList linhasD(const std::function<void(TBloco_D &)> &preenche, TDAZuVersaoLeiauteSPEDFiscal versao = vlVersao118,
                    QStringList *erros = nullptr, TDAZuIndPerfil perfil = pfPerfilA)
{
    Gerador g;
    g.sped.Bloco_0().Registro0000().COD_VER = versao;
    g.sped.Bloco_0().Registro0000().IND_PERFIL = perfil;
    preenche(g.sped.Bloco_D());
    const QStringList linhas = doRegistro(gera(g), "D[0-9]{3}");
    if (erros)
        *erros = g.erros;
    return linhas;
}

} // namespace

TEST(SpedBlocoDComunicacao, BillWithItsItemTerminalAndRecord)
{
    QStringList erros;
    const QStringList linhas = linhasD([](TBloco_D &d) {
        contaTelefonica(d);
        itemDaConta(d);
        terminalEResumoDaConta(d);
    }, vlVersao118, &erros);
    EXPECT_EQ(linhas, (QStringList{
        "|D001|0|",
        "|D500|0|1|C1|22|00|U||9001|10012024|12012024|150,00|0,00|150,00|0,00|0,00|0,00|150,00|37,50|||||1|",
        "|D510|1|TEL|0101|1,500|UN|150,00|0,00|000|1303|150,00|25,00|37,50|0,00|0,00|9||0,00|0,00||",
        "|D530|9|01122023|31122023|122023|11|33334444|",
        "|D590|000|1303|25,00|150,00|150,00|37,50|0,00|0,00|0,00||",
        "|D990|6|"}));
    EXPECT_EQ(erros, QStringList());
}

// A cancelled, denied or voided bill writes its eight zero amounts empty; PIS and COFINS are
// empty whenever they are zero; no subscriber type is an empty field.
TEST(SpedBlocoDComunicacao, BillFieldsBySituationAndSubscriber)
{
    struct Caso { const char *nome; std::function<void(TRegistroD500 &)> ajusta; QStringList campos12a23; const char *assinante; } casos[] = {
        {"regular", [](TRegistroD500 &r) { r.VL_DOC = r.VL_SERV = r.VL_BC_ICMS = r.VL_ICMS = 0; },
         {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "", "", "", ""}, "1"},
        {"cancelada", [](TRegistroD500 &r) { r.COD_SIT = sdCancelado; r.VL_DOC = r.VL_SERV = r.VL_BC_ICMS = r.VL_ICMS = 0; },
         {"", "", "", "", "", "", "", "", "", "", "", ""}, "1"},
        {"inutilizada com PIS", [](TRegistroD500 &r) {
             r.COD_SIT = sdDoctoNumInutilizada;
             r.VL_DOC = r.VL_SERV = r.VL_BC_ICMS = r.VL_ICMS = 0;
             r.VL_PIS = valor("0.98");
             r.TP_ASSINANTE = assResidencial;
         }, {"", "", "", "", "", "", "", "", "", "0,98", "", ""}, "3"},
        {"sem assinante", [](TRegistroD500 &r) { r.TP_ASSINANTE = assNenhum; },
         {"150,00", "0,00", "150,00", "0,00", "0,00", "0,00", "150,00", "37,50", "", "", "", ""}, ""},
        {"outros assinantes", [](TRegistroD500 &r) { r.TP_ASSINANTE = assOutros; },
         {"150,00", "0,00", "150,00", "0,00", "0,00", "0,00", "150,00", "37,50", "", "", "", ""}, "6"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString l = linhasD([&](TBloco_D &d) { c.ajusta(*contaTelefonica(d)); }).value(1);
        EXPECT_EQ(l.split('|').mid(12, 12), c.campos12a23);
        EXPECT_EQ(campo(l, 24), c.assinante);
        EXPECT_EQ(camposApos(l), 23);
    }
}

// The item quantity keeps the three decimals of the layout under any mask; CST and CFOP are
// padded; the D510 callbacks run once per bill, also without items.
TEST(SpedBlocoDComunicacao, ItemFieldsAndCallbacks)
{
    Gerador g;
    g.sped.SetCurMascara("#,##0.00");
    TBloco_D &d = g.sped.Bloco_D();
    contaTelefonica(d);
    itemDaConta(d)->CST_ICMS = "90";
    itemDaConta(d, "2")->IND_REC = recTerceiroCoFaturamento;
    contaTelefonica(d, "9002");
    int antes = 0, depois = 0;
    g.sped.EventsBloco_D().OnBeforeWriteRegistroD510 = [&](QString &) { ++antes; };
    g.sped.EventsBloco_D().OnAfterWriteRegistroD510 = [&](QString &) { ++depois; };
    g.sped.EventsBloco_D().OnWriteRegistroD510 = [](QString &l) {
        if (l.startsWith("|D510|2|"))
            l.clear();
    };
    const QStringList linhas = gera(g);
    EXPECT_EQ(antes, 2);
    EXPECT_EQ(depois, 2);
    const QStringList itens = doRegistro(linhas, "D510");
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(campo(itens[0], 5), "1,500");
    EXPECT_EQ(campo(itens[0], 9), "090");
    EXPECT_EQ(campo(itens[0], 16), "9");
    EXPECT_TRUE(linhas.contains("|9900|D510|1|"));
}

// A line of the bare code would be an invalid register, so the consolidation of services, its
// items and its analytical record are left out of the file and reported; the generation goes on
// in both profiles (with the profile message in profile A).
TEST(SpedBlocoDComunicacao, ServiceConsolidationIsLeftOutAndReported)
{
    const auto perfilA = [](const char *reg) {
        return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no PerfilA")
            .arg(QLatin1String(reg));
    };
    const auto semCampos = [](const char *reg) {
        return QStringLiteral("O Registro%1 não foi gerado: seus campos não estão disponíveis neste gerador")
            .arg(QLatin1String(reg));
    };
    struct Caso { TDAZuIndPerfil perfil; QStringList erros; } casos[] = {
        {pfPerfilA, {perfilA("D600"), perfilA("D610"), perfilA("D690"), perfilA("D610")}},
        {pfPerfilB, {semCampos("D600"), semCampos("D610"), semCampos("D690"), semCampos("D610")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(IndPerfilToText(c.perfil).toStdString());
        QStringList erros;
        const QStringList linhas = linhasD([](TBloco_D &d) {
            contaTelefonica(d);
            d.RegistroD600New();
            d.RegistroD610New();
            d.RegistroD690New();
            d.RegistroD600New();
            d.RegistroD610New();
            d.RegistroD600New(); // no children
            consolidacaoComChave(d);
        }, vlVersao118, &erros, c.perfil);
        EXPECT_EQ(erros, c.erros);
        EXPECT_EQ(doRegistro(linhas, "D6[019]0"), QStringList());
        EXPECT_EQ(linhas.last(), "|D990|6|");
    }
}

TEST(SpedBlocoDComunicacao, SingleCopyConsolidationLines)
{
    EXPECT_EQ(linhasD(consolidacaoComChave).mid(1, 3),
              (QStringList{"|D695|22|U|000000012|000000500|01012024|31012024|MESTRE22.TXT|"
                           "0123456789ABCDEF0123456789ABCDEF|",
                           "|D696|000|5303|25,00|4000,00|0,00|0,00|0,00|0,00|0,00||", "|D697|SP|4000,00|1000,00|"}));
}

// The electronic communication bill and its consolidation exist from layout 017; from 019 their
// purpose and billing type take one character, zero PIS and COFINS of the consolidation are
// empty and the deductions close both lines. A "not defined" purpose is always empty: "0" would
// declare a normal bill.
TEST(SpedBlocoDComunicacao, ElectronicBillFollowsTheLayoutVersion)
{
    struct Caso {
        TDAZuVersaoLeiauteSPEDFiscal versao;
        int camposD700, camposD750;
        const char *finNaoDefinida, *finNormal, *pisD750, *ded;
    } casos[] = {
        {vlVersao115, 0, 0, "", "", "", ""},
        {vlVersao116, 30, 15, "", "0", "0,00", ""},
        {vlVersao117, 30, 15, "", "0", "0,00", ""},
        {vlVersao118, 31, 16, "", "0", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(VersaoLeiauteToText(c.versao).toStdString());
        const auto gerar = [&](TDAZuFinEmissaoFaturaEletronica fin) {
            return linhasD([&](TBloco_D &d) {
                faturaEletronica(d)->FIN_DOCe = fin;
                filhosDaFatura(d);
                consolidacaoDeFaturas(d);
            }, c.versao);
        };
        const QStringList linhas = gerar(ffcNaoDefinida);
        const QString d700 = doRegistro(linhas, "D700").value(0), d750 = doRegistro(linhas, "D750").value(0);
        if (c.camposD700 == 0) {
            EXPECT_EQ(linhas, (QStringList{"|D001|0|", "|D990|2|"}));
            continue;
        }
        EXPECT_EQ(camposApos(d700), c.camposD700);
        EXPECT_EQ(camposApos(d750), c.camposD750);
        EXPECT_EQ(campo(d700, 23), c.finNaoDefinida);
        EXPECT_EQ(campo(doRegistro(gerar(ffcNormal), "D700").value(0), 23), c.finNormal);
        EXPECT_EQ(campo(d700, 24), "0");
        EXPECT_EQ(campo(d750, 15), c.pisD750);
        EXPECT_EQ(campo(d700, 31), "3550308");
        if (c.camposD700 == 31) {
            EXPECT_EQ(campo(d700, 32), c.ded);
            EXPECT_EQ(campo(d750, 17), c.ded);
        }
        EXPECT_EQ(doRegistro(linhas, "D7[3-6][0-9]").size(), 7); // D730 to D737, D750 to D761
    }
}

// After the block is written the electronic bill lists are empty while the counters keep the
// lines written; before layout 017 the lists keep their registers and nothing is counted.
TEST(SpedBlocoDComunicacao, ElectronicBillListsAreEmptiedWhenWritten)
{
    for (TDAZuVersaoLeiauteSPEDFiscal v : {vlVersao115, vlVersao118}) {
        Gerador g;
        g.sped.Bloco_0().Registro0000().COD_VER = v;
        TBloco_D &d = g.sped.Bloco_D();
        faturaEletronica(d);
        filhosDaFatura(d);
        faturaEletronica(d);
        consolidacaoDeFaturas(d);
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_D();
        const bool escreve = v >= vlVersao116;
        EXPECT_EQ(d.RegistroD001().RegistroD700.Count(), escreve ? 0 : 2);
        EXPECT_EQ(d.RegistroD001().RegistroD750.Count(), escreve ? 0 : 1);
        EXPECT_EQ(d.RegistroD700Count(), escreve ? 2 : 0);
        EXPECT_EQ(d.RegistroD731Count() + d.RegistroD737Count() + d.RegistroD750Count() + d.RegistroD761Count(),
                  escreve ? 4 : 0);
        g.sped.CancelaGeracao();
    }
}

// Both checks only report: the bill is written as filled.
TEST(SpedBlocoDComunicacao, ElectronicBillChecksReportAndWrite)
{
    const QString modelo = QStringLiteral("Registro D700: O código do modelo \"55\" não está na lista de valores válidos \"[62]\"!");
    const QString situacao = QStringLiteral(
        "Registro D700: O código da situação do documento fiscal \"04\" não está na lista de valores válidos \"[00, 08]\"!");
    struct Caso { const char *nome; std::function<void(TRegistroD700 &)> ajusta; QStringList erros; } casos[] = {
        {"modelo 62 regular", [](TRegistroD700 &) {}, {}},
        {"regime especial", [](TRegistroD700 &r) { r.COD_SIT = sdRegimeEspecNEsp; }, {}},
        {"modelo 55", [](TRegistroD700 &r) { r.COD_MOD = "55"; }, {modelo}},
        {"denegada", [](TRegistroD700 &r) { r.COD_SIT = sdDoctoDenegado; }, {situacao}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList erros;
        const QStringList linhas = linhasD([&](TBloco_D &d) { c.ajusta(*faturaEletronica(d)); }, vlVersao118, &erros);
        EXPECT_EQ(erros, c.erros);
        EXPECT_EQ(doRegistro(linhas, "D700").size(), 1);
    }
}

// A purpose outside its type stops the file with the converter's message, and no file is left.
TEST(SpedBlocoDComunicacao, InvalidPurposeStopsTheFile)
{
    Gerador g;
    faturaEletronica(g.sped.Bloco_D())->FIN_DOCe = TDAZuFinEmissaoFaturaEletronica(7);
    try {
        g.salva();
        ADD_FAILURE() << "sem exceção";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "TDAZuFinEmissaoFaturaEletronica com valor inválido");
    }
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
}

TEST(SpedBlocoDComunicacao, CommunicationRegisterWithoutItsParentRaisesTheParentMessage)
{
    const auto semPreparo = [](TBloco_D &) {};
    confereSemPaiD({
        {"D510 sem D500", semPreparo, [](TBloco_D &d) { d.RegistroD510New(); },
         "O registro D510 deve ser filho do registro D500, e não existe nenhum D500 pai!"},
        {"D610 sem D600", semPreparo, [](TBloco_D &d) { d.RegistroD610New(); },
         "O registro D610 deve ser filho do registro D600, e não existe nenhum D600 pai!"},
        {"D697 sem D695", semPreparo, [](TBloco_D &d) { d.RegistroD697New(); },
         "O registro D697 deve ser filho do registro D695, e não existe nenhum D695 pai!"},
        {"D697 sem D696", [](TBloco_D &d) { d.RegistroD695New(); }, [](TBloco_D &d) { d.RegistroD697New(); },
         "O registro D697 deve ser filho do registro D696, e não existe nenhum D696 pai!"},
        {"D731 sem D730", [](TBloco_D &d) { d.RegistroD700New(); }, [](TBloco_D &d) { d.RegistroD731New(); },
         "O registro D731 deve ser filho do registro D730, e não existe nenhum D730 pai!"},
        {"D737 sem D700", semPreparo, [](TBloco_D &d) { d.RegistroD737New(); },
         "O registro D737 deve ser filho do registro D700, e não existe nenhum D700 pai!"},
        {"D761 sem D760", [](TBloco_D &d) { d.RegistroD750New(); }, [](TBloco_D &d) { d.RegistroD761New(); },
         "O registro D761 deve ser filho do registro D760, e não existe nenhum D760 pai!"},
    }, [](const TRegistroD001 &raiz) {
        int n = 0;
        for (const auto &r : raiz.RegistroD500)
            n += r->RegistroD510.Count();
        for (const auto &r : raiz.RegistroD695)
            n += r->RegistroD696.Count();
        for (const auto &r : raiz.RegistroD700)
            n += r->RegistroD730.Count() + r->RegistroD735.Count();
        for (const auto &r : raiz.RegistroD750)
            n += r->RegistroD760.Count();
        return n + raiz.RegistroD600.Count();
    });
}

namespace {

void contaComItem(TBloco_D &d, const char *numero)
{
    contaTelefonica(d, QString::fromLatin1(numero));
    itemDaConta(d);
}

} // namespace

// A large month writes block D in passes: each pass writes the bills added since the last one and
// frees them, a pass with nothing new writes nothing, and the file is the one a single pass gives.
// The callbacks around the transport documents run in the first pass, never again for a pass
// without documents.
TEST(SpedBlocoDComunicacao, BillsWrittenInPassesGiveTheFileOfOnePass)
{
    QByteArray umaPassada;
    {
        Gerador g;
        for (const char *numero : {"9001", "9002", "9003"})
            contaComItem(g.sped.Bloco_D(), numero);
        umaPassada = g.salva();
    }
    Gerador g;
    TBloco_D &d = g.sped.Bloco_D();
    int antesD100 = 0, depoisD100 = 0;
    g.sped.EventsBloco_D().OnBeforeWriteRegistroD100 = [&](QString &) { ++antesD100; };
    g.sped.EventsBloco_D().OnAfterWriteRegistroD100 = [&](QString &) { ++depoisD100; };
    g.sped.IniciaGeracao();
    contaComItem(d, "9001");
    contaComItem(d, "9002");
    g.sped.WriteBloco_D(false);
    EXPECT_EQ(d.RegistroD001().RegistroD500.Count(), 0);
    EXPECT_EQ(d.RegistroD500Count(), 2);
    contaComItem(d, "9003");
    g.sped.WriteBloco_D(false);
    g.sped.WriteBloco_D(false);
    g.sped.WriteBloco_D(true);
    EXPECT_EQ(d.RegistroD500Count(), 3);
    EXPECT_EQ(g.salva(), umaPassada);
    EXPECT_EQ(antesD100, 1);
    EXPECT_EQ(depoisD100, 1);
}

// A bill added after the closing line of block D would be lost behind counts that look complete:
// the next block refuses it and the file never takes its name.
TEST(SpedBlocoDComunicacao, BillAddedAfterTheBlockClosedStopsTheFile)
{
    Gerador g;
    g.sped.IniciaGeracao();
    contaComItem(g.sped.Bloco_D(), "9001");
    g.sped.WriteBloco_D(true);
    contaComItem(g.sped.Bloco_D(), "9002");
    try {
        g.sped.WriteBloco_E();
        ADD_FAILURE() << "sem exceção";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "O bloco D já foi encerrado no arquivo: os registros incluídos nele depois disso não "
                               "seriam gravados.");
    }
    g.sped.CancelaGeracao();
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
}
