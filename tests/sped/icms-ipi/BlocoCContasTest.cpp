// Block C of the SPED Fiscal writer: utility bills (C500 to C597) in their three layouts, the
// daily consolidation (C600 to C690) and the single-copy consolidation (C700 to C791): fields,
// checks, profile messages, the C510 callbacks and the creation paths.
#include "GruposCTeste.h"
#include "platform/ui/QtPrinters.h"
#include "sped/icms-ipi/Conversores.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The C500 line of one bill written with layout `versao` after `ajusta`.
QString linhaDaConta(TDAZuVersaoLeiauteSPEDFiscal versao, const std::function<void(TRegistroC500 &)> &ajusta,
                     QStringList *erros = nullptr)
{
    // The layout version is set before the bill is created, `ajusta` changes the bill that `conta`
    // filled, and only then is the file generated, so the line shows the adjusted values. If no
    // C500 line comes out, value(0) gives an empty string and the caller's comparison fails
    // cleanly instead of indexing past the end.
    Gerador g;
    g.sped.Bloco_0().Registro0000().COD_VER = versao;
    ajusta(*conta(g.sped.Bloco_C()));
    const QString linha = doRegistro(gera(g), "C500").value(0);
    // Copied after the generation, because messages raised while writing would be missing from an
    // earlier copy.
    if (erros)
        *erros = g.erros;
    return linha;
}

} // namespace

// Whole lines are compared, so a field added, dropped or moved shows up. The cases stand on both
// sides of each change: between 112 and 113 six fields join the first 27, and between 114 and 115
// seven more bring the line to 40, counting the register code as field 1.
TEST(SpedBlocoCContas, BillHasTheFieldsOfItsLayoutVersion)
{
    // The base ends with field 27, the "07". Each suffix starts right after its closing delimiter,
    // so the three bars of "|||9|" close the empty fields 28 to 30 and the 9 lands in field 31.
    const QString base = "|C500|1|0|C1|06|00|U||01|000008123|15012024|15012024|250,00|0,00|250,00|0,00|0,00|0,00|250,00|"
                         "62,50|0,00|0,00||||3|07|";
    struct Caso { TDAZuVersaoLeiauteSPEDFiscal versao; QString esperado; } casos[] = {
        {vlVersao100, base},
        {vlVersao112, base},
        {vlVersao113, base + "|||9|3550308||"},
        {vlVersao114, base + "|||9|3550308||"},
        {vlVersao115, base + "|||9|3550308|||||||||"},
        {vlVersao118, base + "|||9|3550308|||||||||"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(VersaoLeiauteToText(c.versao).toStdString());
        QStringList erros;
        // The empty adjustment leaves the bill as `conta` fills it, so the version is the only
        // thing that differs between cases.
        EXPECT_EQ(linhaDaConta(c.versao, [](TRegistroC500 &) {}, &erros), c.esperado);
        EXPECT_EQ(erros, QStringList());
    }
}

TEST(SpedBlocoCContas, CodedFieldsOfTheBill)
{
    // `campo` positions count the register code as field 1, so the model is field 5. Some cases
    // come in pairs to show a dependency: fedcNormal gives "1" in model 66 but nothing in model
    // 06, and IND_DEST is "9" on an outgoing bill but blank on an incoming one. A zero VL_PIS is
    // blank too, not "0,00", unlike the other zero amounts of the line.
    struct Caso { const char *nome; std::function<void(TRegistroC500 &)> ajusta; int campo; const char *esperado; } casos[] = {
        {"FIN_DOCe do modelo 66 não definida", [](TRegistroC500 &r) { r.COD_MOD = "66"; r.FIN_DOCe = fedcNaoDefinida; }, 29, ""},
        {"FIN_DOCe do modelo 66 normal", [](TRegistroC500 &r) { r.COD_MOD = "66"; r.FIN_DOCe = fedcNormal; }, 29, "1"},
        {"FIN_DOCe do modelo 66 com ajuste", [](TRegistroC500 &r) { r.COD_MOD = "66"; r.FIN_DOCe = fedcNormalComAjuste; }, 29, "3"},
        {"FIN_DOCe do modelo 06", [](TRegistroC500 &r) { r.FIN_DOCe = fedcNormal; }, 29, ""},
        {"IND_DEST de saída", [](TRegistroC500 &) {}, 31, "9"},
        {"IND_DEST isento", [](TRegistroC500 &r) { r.IND_DEST = iedaContribuinteIsentoInscricaoCadastroICMS; }, 31, "2"},
        {"IND_DEST de entrada", [](TRegistroC500 &r) { r.IND_OPER = tpEntradaAquisicao; }, 31, ""},
        {"TP_LIGACAO nenhuma", [](TRegistroC500 &r) { r.TP_LIGACAO = tlNenhum; }, 26, ""},
        {"TP_LIGACAO monofásica", [](TRegistroC500 &r) { r.TP_LIGACAO = tlMonofasico; }, 26, "1"},
        {"COD_GRUPO_TENSAO nenhum", [](TRegistroC500 &r) { r.COD_GRUPO_TENSAO = gtNenhum; }, 27, ""},
        {"COD_GRUPO_TENSAO B4b", [](TRegistroC500 &r) { r.COD_GRUPO_TENSAO = gtB4b; }, 27, "14"},
        {"VL_PIS zero", [](TRegistroC500 &) {}, 24, ""},
        {"VL_PIS", [](TRegistroC500 &r) { r.VL_PIS = valor("1.63"); }, 24, "1,63"},
        {"COD_SIT cancelado", [](TRegistroC500 &r) { r.COD_SIT = sdCancelado; }, 6, "02"},
        {"energia injetada", [](TRegistroC500 &r) { r.ENER_INJET = QVariant::fromValue(valor("12.5")); }, 39, "12,50"},
        {"outras deduções", [](TRegistroC500 &r) { r.OUTRAS_DED = 3.25; }, 40, "3,25"},
        {"energia injetada nula", [](TRegistroC500 &r) { r.OUTRAS_DED = 3.25; }, 39, ""},
        {"mês de referência", [](TRegistroC500 &r) { r.MES_DOC_REF = "122023"; }, 38, "122023"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Layout 118 serves every case because fields 38 to 40 are not in the line before layout
        // 115.
        EXPECT_EQ(campo(linhaDaConta(vlVersao118, c.ajusta), c.campo), c.esperado);
    }
}

// Both checks of the bill only report: the line is written, the short model padded to two digits.
TEST(SpedBlocoCContas, ModelAndConsumptionClassChecksReportAndWrite)
{
    // The message quotes "6", the value as it was set, although the line carries "06". The check
    // therefore looks at the code before padding, and a one-digit model is reported even though
    // its padded form is in the list.
    const QString modelo = QStringLiteral("Registro C500 : O código do modelo \"6\" não está na lista de valores válidos "
                                          "\"[06, 28, 29, 66]\" !");
    // The full stop and space before the exclamation mark belong to the text; the comparison is
    // exact.
    const QString classe = QStringLiteral(
        "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos são \"[01, 02, "
        "03, 04, 05, 06, 07, 08]\". Se o modelo for 29 (água canalizada), o valor deve constar da Tabela 4.4.2 do Ato "
        "COTEPE/ICMS nº 09, de 18 de abril de 2008. !");
    // The expected lists are complete, so each case also shows that the other check stayed silent.
    // Class 99 in model 66 and class 20 in model 29 pass without a message, though both lie
    // outside the 01 to 08 demanded of models 06 and 28.
    struct Caso { const char *nome; const char *modelo, *classe; QStringList erros; const char *campo5; } casos[] = {
        {"modelo de um dígito", "6", "01", {modelo}, "06"},
        {"classe fora da lista", "06", "09", {classe}, "06"},
        {"modelo 66 com classe própria", "66", "99", {}, "66"},
        {"água com classe da tabela", "29", "20", {}, "29"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList erros;
        const QString linha = linhaDaConta(vlVersao118, [&](TRegistroC500 &r) {
            r.COD_MOD = c.modelo;
            r.COD_CONS = c.classe;
        }, &erros);
        EXPECT_EQ(erros, c.erros);
        EXPECT_EQ(campo(linha, 5), c.campo5);
    }
}

// The C510 callbacks run once per bill, also without items; an emptied item line is not counted.
TEST(SpedBlocoCContas, ItemLinesAndTheirCallbacks)
{
    Gerador g;
    // Profile B is what draws the C510 message expected at the end of the test.
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilB;
    TBloco_C &c = g.sped.Bloco_C();
    conta(c);
    itemDeEnergia(c, "1");
    itemDeEnergia(c, "2");
    // The summaries must be created before the second bill. A creation call takes no parent and
    // attaches to the latest one, so after the next line they would hang on bill 8124.
    resumosDaConta(c);
    conta(c)->NUM_DOC = "8124"; // no items
    int antes = 0, depois = 0;
    g.sped.EventsBloco_C().OnBeforeWriteRegistroC510 = [&](QString &) { ++antes; };
    g.sped.EventsBloco_C().OnAfterWriteRegistroC510 = [&](QString &) { ++depois; };
    // The callback receives the finished line, with the item number already padded, hence the
    // match on "002" for an item created as "2".
    g.sped.EventsBloco_C().OnWriteRegistroC510 = [](QString &l) {
        if (l.startsWith("|C510|002|"))
            l.clear();
    };
    const QStringList linhas = gera(g);
    EXPECT_EQ(antes, 2);
    EXPECT_EQ(depois, 2);
    // mid(1, 6) skips the first C500 and takes the surviving item, the four summary lines and the
    // second bill. The bill's place at the end shows that a parent's children are all written
    // before the next parent.
    EXPECT_EQ(doRegistro(linhas, "C5[0-9]{2}").mid(1, 6),
              (QStringList{"|C510|001|ENERGIA|0601|312,500|KWH|250,00|0,00|000|5258|0,00|0,00|0,00|0,00|0,00|0,00|0|"
                           "|0,00|0,00||",
                           "|C590||5258|0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                           "|C591|5,00|0,00|",
                           "|C595|OBS1||",
                           "|C597|SP10090718|||0,00|0,00|0,00|0,00|",
                           "|C500|1|0|C1|06|00|U||01|000008124|15012024|15012024|250,00|0,00|250,00|0,00|0,00|0,00|"
                           "250,00|62,50|0,00|0,00||||3|07||||9|3550308|||||||||"}));
    // One message for a bill with two items and none for the bill without items: the report
    // belongs to a non-empty list, not to a line.
    EXPECT_EQ(g.erros, QStringList{"O RegistroC510, não deve ser gerado em movimentações de entrada nem saída, no "
                                   "PerfilB , conforme ATO COTEPE 09/08"});
    EXPECT_TRUE(linhas.contains("|9900|C510|1|"));
}

// In profile A the consolidation reports once for its list and once for every non-empty child
// list; the consumed quantity and the item rate keep their three decimals.
TEST(SpedBlocoCContas, DailyConsolidationWithItsProfileMessages)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    consolidacaoDiaria(c, "3550308");
    consolidacaoDiaria(c, "3304557");
    // Created after both consolidations, the details join the second one, so their lines follow
    // the C600 of 3304557.
    detalhesDaConsolidacao(c);
    const QStringList linhas = gera(g);
    const auto mensagem = [](const char *reg) {
        return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no PerfilA , "
                              "conforme ATO COTEPE 09/08")
            .arg(QLatin1String(reg));
    };
    // The messages come in writing order, the parent list before its child lists, and the two C600
    // lines share one message.
    EXPECT_EQ(g.erros, (QStringList{mensagem("C600"), mensagem("C601"), mensagem("C610"), mensagem("C690")}));
    EXPECT_EQ(doRegistro(linhas, "C6[0-9]{2}"),
              (QStringList{"|C600|06|3550308|0001||01|120|0|31012024|30000,00|0,00|150000|0,00|0,00|0,00|0,00|0,00|0,00|"
                           "0,00|0,00|0,00|0,00|",
                           "|C600|06|3304557|0001||01|120|0|31012024|30000,00|0,00|150000|0,00|0,00|0,00|0,00|0,00|0,00|"
                           "0,00|0,00|0,00|0,00|",
                           "|C601|77|",
                           "|C610|0601|ENERGIA|150000,125|KWH|0,00|0,00|000|5258|12,500|0,00|0,00|0,00|0,00|0,00|0,00||",
                           "|C690||5258|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
}

TEST(SpedBlocoCContas, SingleCopyConsolidationLines)
{
    Gerador g;
    consolidacaoMestre(g.sped.Bloco_C());
    EXPECT_EQ(doRegistro(gera(g), "C7[0-9]{2}"),
              (QStringList{"|C700|06|0001|000000001|000002500|01012024|31012024|MESTRE01.TXT|"
                           "0123456789ABCDEF0123456789ABCDEF|",
                           "|C790|010|5258|25,00|0,00|0,00|0,00|0,00|0,00|0,00||", "|C791|MG|100,00|18,00|"}));
    EXPECT_EQ(g.erros, QStringList());
}

// Each case names the preparation, the creation that must fail and the exact message. The path is
// checked from the top down: with nothing prepared C591 complains about C500, and once a C500
// exists it complains about C590.
TEST(SpedBlocoCContas, RegisterWithoutItsParentRaisesTheParentMessage)
{
    confereSemPai({
        {"C510 sem C500", semPreparo, [](TBloco_C &c) { c.RegistroC510New(); },
         "O registro C510 deve ser filho do registro C500, e não existe nenhum C500 pai!"},
        {"C591 sem C500", semPreparo, [](TBloco_C &c) { c.RegistroC591New(); },
         "O registro C591 deve ser filho do registro C500, e não existe nenhum C500 pai!"},
        {"C591 sem C590", [](TBloco_C &c) { c.RegistroC500New(); }, [](TBloco_C &c) { c.RegistroC591New(); },
         "O registro C591 deve ser filho do registro C590, e não existe nenhum C590 pai!"},
        {"C597 sem C595", [](TBloco_C &c) { c.RegistroC500New(); }, [](TBloco_C &c) { c.RegistroC597New(); },
         "O registro C597 deve ser filho do registro C595, e não existe nenhum C595 pai!"},
        {"C610 sem C600", semPreparo, [](TBloco_C &c) { c.RegistroC610New(); },
         "O registro C610 deve ser filho do registro C600, e não existe nenhum C600 pai!"},
        {"C791 sem C700", semPreparo, [](TBloco_C &c) { c.registroC791New(); },
         "O registro C791 deve ser filho do registro C700, e não existe nenhum C700 pai!"},
        {"C791 sem C790", [](TBloco_C &c) { c.RegistroC700New(); }, [](TBloco_C &c) { c.registroC791New(); },
         "O registro C791 deve ser filho do registro C790, e não existe nenhum C790 pai!"},
    }, [](const TRegistroC001 &raiz) {
        // A failed creation must also leave the tree as it was prepared. A C500 or C700 made by
        // the preparation may gain neither the requested register nor the missing level in
        // between, such as a C590 created on the way to C591.
        for (const auto &r : raiz.RegistroC500)
            EXPECT_TRUE(r->RegistroC510.IsEmpty() && r->RegistroC590.IsEmpty() && r->RegistroC595.IsEmpty());
        for (const auto &r : raiz.RegistroC700)
            EXPECT_TRUE(r->RegistroC790.IsEmpty());
    });
}
