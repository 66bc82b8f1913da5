// Block 0: version and date gates of its registers, its checks and the faults it no longer has.
#include "GeradorTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// Exercises block 0 through whole saved files: a test fills registers, calls salva and looks up
// the lines of one register in the bytes, and several also read the messages collected in g.erros.
// This helper opens the block with data and adds a minimal item, whose pointer lets a test set one
// more field. Children such as 0206, 0220 or 0305 are created without naming a parent and belong
// to the parent created last, so the order of the New calls matters. Gates are tested by moving
// either the period or COD_VER across the limit.
TRegistro0200 *item(TBloco_0 &b)
{
    b.Registro0001New()->IND_MOV = imComDados;
    TRegistro0200 *i = b.Registro0200New();
    i->COD_ITEM = "P1";
    i->DESCR_ITEM = "PRODUTO";
    return i;
}

} // namespace

TEST(SpedBloco0, ItemHasCestFrom2017)
{
    // One month on each side of the limit; the extra twelfth field is the item's CEST.
    struct Case { QDate inicio; int campos; } cases[] = {{QDate(2016, 12, 1), 11}, {QDate(2017, 1, 1), 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.campos);
        Gerador g(c.inicio);
        item(g.sped.Bloco_0());
        const QStringList l = linhasDoRegistro(g.salva(), "0200");
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(camposApos(l.first()), c.campos);
    }
}

TEST(SpedBloco0, ConversionFactorAndAtomicContentFollowTheLayoutVersion)
{
    // 0220 gains its third field at vlVersao115, and 0221 appears one version later, at
    // vlVersao116, so the middle row tells the two limits apart.
    struct Case { TDAZuVersaoLeiauteSPEDFiscal versao; int campos0220; int linhas0221; } cases[] = {
        {vlVersao114, 2, 0}, {vlVersao115, 3, 0}, {vlVersao116, 3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.versao));
        Gerador g;
        // The period stays at the default, so the version alone decides the outcome here, not the
        // date.
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        item(g.sped.Bloco_0());
        g.sped.Bloco_0().Registro0220New()->UNID_CONV = "CX";
        // Created in all three cases; where the version is too old the register must be dropped
        // when writing, without an error from the caller's side.
        g.sped.Bloco_0().Registro0221New()->COD_ITEM_ATOMICO = "P2";
        const QByteArray bytes = g.salva();
        EXPECT_EQ(camposApos(linhasDoRegistro(bytes, "0220").value(0)), c.campos0220);
        EXPECT_EQ(linhasDoRegistro(bytes, "0221").size(), c.linhas0221);
        // A dropped register must leave no 9900 line either, since a total for a line that is not
        // there would make the file disagree with itself.
        EXPECT_EQ(linhasDoRegistro(bytes, "9900|0221").size(), c.linhas0221);
        EXPECT_EQ(confereArquivo(bytes), QStringList());
    }
}

TEST(SpedBloco0, EstablishmentClassOnlyForIndustryFrom2020)
{
    // The first row meets both conditions, and each of the others breaks just one: the date in the
    // second, the activity in the third.
    struct Case { QDate inicio; TDAZuIndAtiv ativ; bool escreve; } cases[] = {
        {QDate(2020, 1, 1), atIndustrial, true}, {QDate(2019, 12, 1), atIndustrial, false},
        {QDate(2024, 1, 1), atOutros, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inicio.toString().toStdString());
        Gerador g(c.inicio, c.ativ);
        const QByteArray bytes = g.salva(); // 0001 without data: 0002 still follows it
        EXPECT_EQ(linhasDoRegistro(bytes, "0002").size(), c.escreve ? 1 : 0);
        EXPECT_EQ(linhasDoRegistro(bytes, "9900|0002").size(), c.escreve ? 1 : 0);
        // CLAS_ESTAB_IND is left unset, so the message is due exactly when 0002 is written; a
        // company outside the gate must not be asked for the class.
        EXPECT_EQ(g.erros.contains("(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a "
                                   "classificação do estabelecimento conforme tabela 4.5.5!"),
                  c.escreve);
        EXPECT_EQ(confereArquivo(bytes), QStringList());
    }
}

TEST(SpedBloco0, ParticipantMunicipalityByCountry)
{
    // The country code 1058 counts as Brazil with or without its leading zero, and so does an
    // empty one; only the foreign 00249 replaces the municipality by 9999999.
    struct Case { const char *pais; const char *municipio; } cases[] = {
        {"01058", "3550308"}, {"1058", "3550308"}, {"", "3550308"}, {"00249", "9999999"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pais);
        Gerador g;
        g.sped.Bloco_0().Registro0001New()->IND_MOV = imComDados;
        TRegistro0150 *p = g.sped.Bloco_0().Registro0150New();
        p->COD_PART = "P";
        p->NOME = "N";
        p->ENDERECO = "E";
        p->COD_PAIS = c.pais;
        // The same municipality is given in all cases, so the foreign participant shows that a
        // filled COD_MUN is overridden and not merely defaulted.
        p->COD_MUN = 3550308;
        const QString linha = linhasDoRegistro(g.salva(), "0150").value(0);
        // The line starts with a delimiter, so part 0 is empty, part 1 is the register code and
        // part 8 is COD_MUN.
        EXPECT_EQ(linha.split('|').value(8), c.municipio) << linha.toStdString();
    }
}

TEST(SpedBloco0, ChecksReportAndTheLineIsWrittenAllTheSame)
{
    Gerador g;
    TBloco_0 &b = g.sped.Bloco_0();
    // Differs only in the last digit from 110042490114, which the complete file uses without an
    // error.
    b.Registro0000().IE = "110042490115";
    // Six digits, where a municipality code has seven.
    b.Registro0000().COD_MUN = 355030;
    b.Registro0001New()->IND_MOV = imComDados;
    b.Registro0005New()->FANTASIA = "LOJA"; // empty CEP
    TRegistro0015 *st = b.Registro0015New();
    st->UF_ST = "XX";
    st->IE_ST = "1";
    TRegistro0150 *p = b.Registro0150New();
    p->COD_PART = "P1";
    // One more than 52998224725 in its check digit; name and address stay empty to raise their own
    // messages.
    p->CPF = "52998224726";
    // The first day after the period, which ends on 31/01/2024.
    b.Registro0175New()->DT_ALT = QDate(2024, 2, 1);
    TRegistro0200 *i = item(b);
    i->COD_GEN = "7";
    // The helper calls Registro0001New once more on the open block; the messages expected from
    // earlier registers show that their contents are kept.
    item(b)->COD_GEN = "100";
    // Only 09 passes. The 1 lacks its leading zero, 06 is outside the accepted codes, and a lone
    // comma must not be taken for a code.
    for (const char *nat : {"1", "06", "09", ","}) {
        TRegistro0500 *conta = b.Registro0500New();
        conta->COD_NAT_CC = nat;
        conta->IND_CTA = "A";
    }
    b.Registro0500New()->COD_NAT_CC = "01"; // IND_CTA empty
    const QByteArray bytes = g.salva();
    // Messages come in the order of the registers, not of the New calls. The two for 0100 appear
    // although the test creates no accountant, and COD_GEN 7 raises none because it is completed
    // to 07.
    const QStringList esperadas = {
        "(0-0000) ENTIDADE: A inscrição estadual \"110042490115\" digitada é inválida!",
        "(0-0000) ENTIDADE: O código do município \"355030\" digitado é inválido!",
        "(0-0005) COMPLEMENTO DA ENTIDADE \"LOJA\": O CEP \"\" digitada é inválido para a unidade de federação \"SP\"!",
        "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"XX\" digitada é inválido!",
        "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"1\" digitada é inválida!",
        "(0-0100) CONTADOR: , o código do município \"0\" digitado é inválido!",
        "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!",
        "(0-0150) P1-, o CPF \"52998224726\" digitado é inválido!",
        "(0-0150) O nome do participante com CPF/CNPJ 52998224726 é obrigatório!",
        "(0-150) O Endereço do participante \"P1 -  - CPF/CNPJ 52998224726\" é obrigatório!",
        "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no intervalo de: 01/01/2024 a 31/01/2024!",
        "(0-0200) O código do gênero \"100\" digitado é inválido! Produto  PRODUTO",
        "(0-0500) O código da natureza da conta/grupo de contas \"1\" digitado é inválido!",
        "(0-0500) O código da natureza da conta/grupo de contas \"06\" digitado é inválido!",
        "(0-0500) O código da natureza da conta/grupo de contas \",\" digitado é inválido!",
        "(0-0500) O indicador \"\" do tipo de conta, deve ser informado  S ou A!",
    };
    // Compares the whole list, so a surplus message or a changed order fails as well.
    EXPECT_EQ(g.erros, esperadas);
    // Empty CEP stays an empty field; COD_GEN "7" is written "07"; every 0500 is written.
    EXPECT_EQ(linhasDoRegistro(bytes, "0005").value(0), "|0005|LOJA|||||||||");
    EXPECT_TRUE(linhasDoRegistro(bytes, "0200").value(0).contains("||07||"));
    EXPECT_EQ(linhasDoRegistro(bytes, "0500").size(), 5);
    EXPECT_EQ(confereArquivo(bytes), QStringList());
}

TEST(SpedBloco0, AssetsAndAccountsOnlyFromJuly2010)
{
    // The last month before the limit and the first one after it.
    for (QDate inicio : {QDate(2010, 6, 1), QDate(2010, 7, 1)}) {
        SCOPED_TRACE(inicio.toString().toStdString());
        Gerador g(inicio);
        TBloco_0 &b = g.sped.Bloco_0();
        b.Registro0001New()->IND_MOV = imComDados;
        b.Registro0300New()->COD_IND_BEM = "B1";
        // Created between the two assets, so it belongs to B1; creating it after B2 would move it
        // there.
        TRegistro0305 *uso = b.Registro0305New();
        uso->COD_CCUS = "CC";
        uso->FUNC = "USO";
        uso->VIDA_UTIL = 60;
        b.Registro0300New()->COD_IND_BEM = "B2"; // without use: no 0305
        TRegistro0500 *conta = b.Registro0500New();
        conta->COD_NAT_CC = "01";
        conta->IND_CTA = "S";
        const QByteArray bytes = g.salva();
        const bool depois = inicio >= QDate(2010, 7, 1);
        EXPECT_EQ(linhasDoRegistro(bytes, "0300").size(), depois ? 2 : 0);
        EXPECT_EQ(linhasDoRegistro(bytes, "0305"), depois ? QStringList({"|0305|CC|USO|60|"}) : QStringList());
        EXPECT_EQ(linhasDoRegistro(bytes, "0500").size(), depois ? 1 : 0);
        // Runs for June too, where the dropped registers must also be gone from the totals.
        EXPECT_EQ(confereArquivo(bytes), QStringList());
    }
}

TEST(SpedBloco0, FuelCallbacksRunAroundEveryItem)
{
    Gerador g;
    item(g.sped.Bloco_0());
    item(g.sped.Bloco_0());
    // Belongs to the second item only; the first has no fuel code.
    g.sped.Bloco_0().Registro0206New()->COD_COMB = "910101001";
    int antes = 0;
    g.sped.Bloco_0().OnBeforeWriteRegistro0206 = [&](QString &) { ++antes; };
    const QByteArray bytes = g.salva();
    // Two calls for a single 0206 line: the callback also runs for the item that has none.
    EXPECT_EQ(antes, 2);
    EXPECT_EQ(linhasDoRegistro(bytes, "0206"), QStringList({"|0206|910101001|"}));
}

TEST(SpedBloco0, TooLongFieldIsReportedWithItsRegisterAndWrittenWhole)
{
    Gerador g;
    g.sped.Bloco_0().Registro0001New()->IND_MOV = imComDados;
    // Nine digits, one more than the field takes.
    g.sped.Bloco_0().Registro0005New()->CEP = "013101000";
    const QByteArray bytes = g.salva();
    // Looks for one message among others, because a block with data but no accountant raises the
    // 0100 messages too.
    EXPECT_TRUE(g.erros.contains("(0005) O valor \"013101000\" excede o tamanho de 8 caracteres do campo e foi gravado sem corte."))
        << g.erros.join("\n").toStdString();
    EXPECT_TRUE(linhasDoRegistro(bytes, "0005").value(0).contains("|013101000|"));
}

// A company name typed in a word processor is written in ISO-8859-1 alone and reported with its
// register; the byte the Windows code page gives the quote never reaches the file.
TEST(SpedBloco0, TypographicTextIsWrittenPlainAndReported)
{
    Gerador g;
    g.sped.Bloco_0().Registro0001New()->IND_MOV = imComDados;
    // Curly quotes become straight ones, both dashes a hyphen, the euro sign an E and the ellipsis
    // three dots; the accented letter exists in ISO-8859-1 and stays.
    g.sped.Bloco_0().Registro0005New()->FANTASIA = QString::fromUtf8("“Loja” – Café — € …");
    const QByteArray bytes = g.salva();
    EXPECT_EQ(linhasDoRegistro(bytes, "0005").value(0).split('|').value(2), QString::fromUtf8("\"Loja\" - Café - E ..."));
    EXPECT_FALSE(bytes.contains('\x93'));
    EXPECT_TRUE(g.erros.contains(QString::fromUtf8("(0005) O texto \"“Loja” – Café — € …\" tem caracteres que o "
                                                   "ISO-8859-1 não representa e foi gravado como \"\"Loja\" - Café - E ...\".")))
        << g.erros.join("\n").toStdString();
}

// An item type cast from outside its enumeration stops the file with a message naming the item,
// and leaves no file behind; the last code of the table is still written.
TEST(SpedBloco0, ItemTypeOutsideItsTableStopsTheFile)
{
    // 11 is the last value of the enumeration and is written as 99; 12 is the first one past it. A
    // null code marks a case that must throw.
    struct Case { int tipo; const char *codigo; } cases[] = {{11, "99"}, {12, nullptr}, {15, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tipo);
        Gerador g;
        item(g.sped.Bloco_0())->TIPO_ITEM = static_cast<TDAZuTipoItem>(c.tipo);
        if (c.codigo) {
            // Part 7 of the split line is TIPO_ITEM.
            EXPECT_EQ(linhasDoRegistro(g.salva(), "0200").value(0).split('|').value(7), c.codigo);
            continue;
        }
        // Saves directly, as the exception itself is under test; without the ADD_FAILURE a save
        // that went through would pass unnoticed.
        try {
            g.sped.SaveFileTXT();
            ADD_FAILURE() << "no exception";
        } catch (const EDAZuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QString("(0-0200) O tipo do item \"%1\" é inválido! Produto P1 PRODUTO").arg(c.tipo));
        }
        // Neither the final name nor the temporary one may remain, or a half-written file could be
        // taken for a finished one.
        EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
        EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt.tmp")));
    }
}
