// Block 0 of the SPED Contribuições file: its lines, date and version gates, checks, the missing
// parent messages and the list look-ups.
#include "GeradorPisCofins.h"

#include <QRegularExpression>

using namespace testpiscofins;

namespace {

// Adds one more accountant on each call, with the fields that the checks require, and returns it
// so that a test can spoil or empty single fields. CNPJ, phone and fax are left unset.
TRegistro0100 *contador(TBloco_0 &b)
{
    TRegistro0100 *c = b.Registro0100New();
    c->NOME = "ESCRITORIO";
    c->CPF = "52998224725";
    c->CRC = "1SP123456";
    // Seven digits on purpose: the file must show 01310100, filled with a zero on the left.
    c->CEP = "1310100";
    c->ENDERECO = "RUA A";
    c->NUM = "10";
    c->BAIRRO = "CENTRO";
    c->EMAIL = "a@b.com";
    c->COD_MUN = 3550308;
    return c;
}

} // namespace

// One establishment with a participant, a unit, an item with its former description, fuel code
// and brand, and an account: the lines in tree order and their counts in block 9.
TEST(SpedPisCofinsBloco0, FilledBlock_WritesTheTreeInOrderAndCountsIt)
{
    // The registers are created in tree order, because a child goes under the last parent created:
    // the participant, unit and item under the establishment, and 0205, 0206 and 0208 under the
    // item.
    Gerador g(QDate(2024, 3, 1));
    TBloco_0 &b = g.sped.Bloco_0();
    contador(b);
    g.estabelecimento()->IE = "110042490114";
    TRegistro0150 *p = b.Registro0150New();
    p->COD_PART = "7";
    p->NOME = "FORNECEDOR";
    p->COD_PAIS = "1058";
    p->CNPJ = "33000167000101";
    p->COD_MUN = 3304557;
    p->ENDERECO = "RUA B";
    b.Registro0190New()->UNID = "UN";
    TRegistro0200 *item = b.Registro0200New();
    item->COD_ITEM = "10";
    item->DESCR_ITEM = "GASOLINA";
    item->UNID_INV = "LT";
    item->TIPO_ITEM = tiOutras;
    item->COD_NCM = "27101259";
    item->ALIQ_ICMS = 18.0;
    TRegistro0205 *ant = b.Registro0205New();
    ant->DESCR_ANT_ITEM = "GASOLINA C";
    ant->DT_INI = QDate(2024, 1, 1);
    ant->DT_FIM = QDate(2024, 2, 29);
    b.Registro0206New()->COD_COMB = "320102001";
    b.Registro0208New()->COD_TAB = codIndTabIV;
    // The second call returns the same 0208, since an item has one at most. Table and brand
    // therefore end up in the single line |0208|04||MARCA|.
    b.Registro0208New()->MARCA_COM = "MARCA";
    TRegistro0500 *conta = b.Registro0500New();
    conta->DT_ALT = QDate(2024, 3, 1);
    conta->NIVEL = "0";
    conta->COD_CTA = "01";
    conta->NOME_CTA = "EMPRESA";

    const QStringList linhas = g.salvaLinhas();
    const QStringList esperado{
        "|0000|003|0|||01032024|31032024|COMÉRCIO DE CALÇADOS LTDA|11222333000181|SP|3550308||00|2|",
        "|0001|0|",
        "|0100|ESCRITORIO|52998224725|1SP123456||01310100|RUA A|10||CENTRO|||a@b.com|3550308|",
        "|0110|1|1|1||",
        "|0140|1|LOJA|11222333000181|SP|110042490114|3550308|||",
        "|0150|7|FORNECEDOR|1058|33000167000101|||3304557||RUA B||||",
        "|0190|UN||",
        "|0200|10|GASOLINA|||LT|99|27101259||||18,00|",
        "|0205|GASOLINA C|01012024|29022024||",
        "|0206|320102001|",
        "|0208|04||MARCA|",
        "|0500|01032024|01|S|0|01|EMPRESA|||",
        "|0990|13|",
    };
    // Only the start of the file is compared: 13 lines, the same number that 0990 states, as it
    // counts 0000 and itself.
    EXPECT_EQ(linhas.mid(0, esperado.size()), esperado);
    for (const char *reg : {"0100", "0110", "0140", "0150", "0190", "0200", "0205", "0206", "0208", "0500"})
        EXPECT_TRUE(linhas.contains(QString("|9900|%1|1|").arg(reg))) << reg;
    // Direct appropriation has no revenue split, and a register that is not written must not get a
    // 9900 entry either.
    EXPECT_FALSE(doRegistro(linhas, "9900").join(' ').contains("0111"));
    EXPECT_EQ(g.erros, QStringList());
}

// The two dates are the last month without the register and the first one with it. The code 123 is
// filled with zeros to 14 digits, and the 9900 entry must appear and disappear together with the
// line.
TEST(SpedPisCofinsBloco0, Register0035_IsWrittenFromMarch2014)
{
    for (QDate inicio : {QDate(2014, 2, 1), QDate(2014, 3, 1)}) {
        SCOPED_TRACE(inicio.toString(Qt::ISODate).toStdString());
        Gerador g(inicio);
        g.sped.Bloco_0().Registro0035New()->COD_SCP = "123";
        const QStringList linhas = g.salvaLinhas();
        const bool escrito = inicio >= QDate(2014, 3, 1);
        EXPECT_EQ(doRegistro(linhas, "0035"), escrito ? QStringList{"|0035|00000000000123|||"} : QStringList());
        EXPECT_EQ(linhas.contains("|9900|0035|1|"), escrito);
    }
}

// December 2024 still has the line and January 2025 does not, although the register is filled in
// both. The amounts left unset are written as 0,00.
TEST(SpedPisCofinsBloco0, Register0145_IsWrittenUntil2024)
{
    for (QDate inicio : {QDate(2024, 12, 1), QDate(2025, 1, 1)}) {
        SCOPED_TRACE(inicio.toString(Qt::ISODate).toStdString());
        Gerador g(inicio);
        g.estabelecimento();
        TRegistro0145 *r = g.sped.Bloco_0().Registro0145New();
        r->COD_INC_TRIB = "2";
        r->VL_REC_TOT = valor("1000");
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "0145"),
                  inicio.year() == 2024 ? QStringList{"|0145|2|1000,00|0,00|0,00||"} : QStringList());
    }
}

// Country 1058 is recognised with or without a leading zero. A municipality of 0 then becomes
// seven zeros, while for another country or an empty one the field stays empty even when a
// municipality was given.
TEST(SpedPisCofinsBloco0, ParticipantMunicipality_OnlyForBrazil)
{
    struct Caso {
        const char *pais;
        int municipio;
        const char *campo;
    } casos[] = {{"1058", 3304557, "3304557"}, {"01058", 3304557, "3304557"}, {"1058", 0, "0000000"},
                 {"0000", 3304557, ""}, {"", 3304557, ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pais);
        Gerador g;
        g.estabelecimento();
        TRegistro0150 *p = g.sped.Bloco_0().Registro0150New();
        p->COD_PART = "1";
        p->NOME = "P";
        p->COD_PAIS = c.pais;
        p->COD_MUN = c.municipio;
        // campo counts from 1, the register code, so 8 is the municipality. value(0) gives an
        // empty string when there is no 0150 line, where an index would go out of range.
        EXPECT_EQ(campo(doRegistro(g.salvaLinhas(), "0150").value(0), 8), c.campo);
    }
}

// An empty postal code, phone or fax is written as nothing (never as zeros); a short one is
// left-filled with zeros; a mobile number of eleven digits is kept whole and reported, never cut.
TEST(SpedPisCofinsBloco0, AccountantPhones_EmptyStaysEmptyLongKeptWhole)
{
    Gerador g;
    contador(g.sped.Bloco_0())->CEP = "";
    TRegistro0100 *celular = contador(g.sped.Bloco_0());
    celular->FONE = "(11) 98765-4321";
    // The test removes the punctuation itself, leaving 11987654321: eleven digits for a field of
    // ten.
    celular->FONE.remove(QRegularExpression("[^0-9]"));
    celular->FAX = "33334444";
    const QStringList linhas = doRegistro(g.salvaLinhas(), "0100");
    // Stops here when a line is missing, because the checks below index both of them.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(campo(linhas[0], 6), "");
    EXPECT_EQ(campo(linhas[0], 11), "");
    EXPECT_EQ(campo(linhas[0], 12), "");
    EXPECT_EQ(campo(linhas[1], 6), "01310100");
    EXPECT_EQ(campo(linhas[1], 11), "11987654321");
    // The eight digits of the fax get two zeros on the left to reach ten.
    EXPECT_EQ(campo(linhas[1], 12), "0033334444");
    // Just one message: the padded fax and postal code and the empty fields of the first
    // accountant are not reported.
    ASSERT_EQ(g.erros.size(), 1);
    EXPECT_TRUE(g.erros[0].startsWith("(0100) O valor \"11987654321\" excede o tamanho de 10")) << g.erros[0].toStdString();
}

// A participant's name and address typed in a word processor: the file holds only ISO-8859-1
// text (quotes, dashes, euro sign and ellipsis in their plain form, accents kept) and each changed
// field is reported once with its register.
TEST(SpedPisCofinsBloco0, TypographicText_WrittenPlainAndReportedWithItsRegister)
{
    Gerador g(QDate(2024, 3, 1));
    g.estabelecimento();
    TRegistro0150 *p = g.sped.Bloco_0().Registro0150New();
    p->COD_PART = "7";
    const QString nome = QString::fromUtf8("“Aspas” Comércio – Travessão — € …");
    const QString endereco = QString::fromUtf8("Rua ‘Um’");
    p->NOME = nome;
    p->COD_PAIS = "1058";
    p->CNPJ = "33000167000101";
    p->COD_MUN = 3304557;
    p->ENDERECO = endereco;
    const QStringList linhas = doRegistro(g.salvaLinhas(), "0150");
    ASSERT_EQ(linhas.size(), 1);
    // One character can become several: the ellipsis turns into three dots. Both dashes become a
    // hyphen and the euro sign an E, while the accents stay because ISO-8859-1 has them.
    EXPECT_EQ(campo(linhas[0], 3), QString::fromUtf8("\"Aspas\" Comércio - Travessão - E ..."));
    EXPECT_EQ(campo(linhas[0], 10), "Rua 'Um'");
    // The message quotes the original text and the text that was written, so the user can find the
    // field that changed.
    const QString aviso = QString::fromUtf8("(0150) O texto \"%1\" tem caracteres que o ISO-8859-1 não representa e foi "
                                            "gravado como \"%2\".");
    QStringList erros = g.erros;
    erros.sort(); // the fields of a line are filled in no set order
    // After sorting, the address comes first: the messages differ from the opening quote on, and R
    // sorts before the typographic quote that starts the name.
    EXPECT_EQ(erros, QStringList({aviso.arg(endereco, "Rua 'Um'"), aviso.arg(nome, campo(linhas[0], 3))}));
}

// A participant and an establishment with the alphanumeric CNPJ: accepted without a message and
// written with their letters.
TEST(SpedPisCofinsBloco0, AlphanumericCnpj_AcceptedAndWrittenWithItsLetters)
{
    Gerador g(QDate(2026, 8, 1));
    // The same number is used in an establishment and in a participant, so both the check and the
    // writing are covered in two registers. Code that keeps only digits would shorten the field.
    g.estabelecimento()->CNPJ = QStringLiteral("12ABC34501DE35");
    TRegistro0150 *p = g.sped.Bloco_0().Registro0150New();
    p->COD_PART = "9";
    p->NOME = "FORNECEDOR";
    p->COD_PAIS = "1058";
    p->CNPJ = QStringLiteral("12ABC34501DE35");
    p->COD_MUN = 3304557;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(campo(doRegistro(linhas, "0140").value(0), 4), "12ABC34501DE35");
    EXPECT_EQ(campo(doRegistro(linhas, "0150").value(0), 5), "12ABC34501DE35");
    EXPECT_EQ(g.erros, QStringList());
}

// The first accountant has three wrong values and gives three messages. The second gives four: no
// document, no CRC, an invalid CPF and no name. The comparison also fixes their order, with the
// missing name reported last.
TEST(SpedPisCofinsBloco0, AccountantChecks_ReachOnError)
{
    Gerador g;
    TRegistro0100 *c = contador(g.sped.Bloco_0());
    c->CPF = "12345678900";
    c->CNPJ = "11222333000100";
    c->COD_MUN = 1234567;
    TRegistro0100 *semDocumento = contador(g.sped.Bloco_0());
    semDocumento->NOME = "";
    // A blank is treated in two ways: it counts as no document for the required check, yet it is
    // not empty for the format check, so it gives two messages.
    semDocumento->CPF = " ";
    semDocumento->CRC = "";
    g.salvaLinhas();
    EXPECT_EQ(g.erros, (QStringList{
        "(0-0100) CONTADOR ESCRITORIO: O CPF \"12345678900\" digitado é inválido!",
        "(0-0100) CONTADOR ESCRITORIO: O CNPJ \"11222333000100\" digitado é inválido!",
        "(0-0100) CONTADOR ESCRITORIO: O código do município \"1234567\" digitado é inválido!",
        "(0-0100) CONTADOR : O CNPJ/CPF é obrigatório!",
        "(0-0100) CONTADOR : O CRC é obrigatório!",
        "(0-0100) CONTADOR : O CPF \" \" digitado é inválido!",
        "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!",
    }));
}

TEST(SpedPisCofinsBloco0, EntityChecks_ReachOnError)
{
    Gerador g;
    // The header already exists, so only these three fields turn wrong and exactly three messages
    // are expected, in the order CNPJ, UF, municipality.
    TRegistro0000 *r = g.sped.Bloco_0().Registro0000New();
    r->CNPJ = "11222333000199";
    r->UF = "XX";
    r->COD_MUN = 1;
    g.salvaLinhas();
    EXPECT_EQ(g.erros, (QStringList{"(0-0000) ENTIDADE: O CNPJ \"11222333000199\" digitado é inválido!",
                                    "(0-0000) ENTIDADE: A UF \"XX\" digitada é inválido!",
                                    "(0-0000) ENTIDADE: O código do município \"1\" digitado é inválido!"}));
}

// The number is filled in both runs, but an original file must leave field 5 empty. Field 3 shows
// the type, 0 for original and 1 for rectifying.
TEST(SpedPisCofinsBloco0, PreviousReceipt_OnlyInARectifyingFile)
{
    for (TDAZuTipoEscrit tipo : {tpEscrOriginal, tpEscrRetificadora}) {
        SCOPED_TRACE(int(tipo));
        Gerador g;
        TRegistro0000 *r = g.sped.Bloco_0().Registro0000New();
        r->TIPO_ESCRIT = tipo;
        r->NUM_REC_ANTERIOR = "1234567890";
        const QString linha = g.salvaLinhas().first();
        EXPECT_EQ(campo(linha, 3), tipo == tpEscrRetificadora ? "1" : "0");
        EXPECT_EQ(campo(linha, 5), tipo == tpEscrRetificadora ? "1234567890" : "");
    }
}

// The tax-regime line by layout version, and the revenue split (0111) of proportional credit.
TEST(SpedPisCofinsBloco0, TaxRegime_FieldsByVersionAndRegime)
{
    // The rows show three rules. The field after the regime is empty for a cumulative regime in
    // vlVersao200 and vlVersao320, but vlVersao100 still writes it. The last field exists from
    // vlVersao201 on and is filled only for a cumulative regime outside financial activity. The
    // 0111 line follows when proportional apportionment meets a regime that is not purely
    // cumulative.
    struct Caso {
        TDAZuCodVer versao;
        TDAZuCodIncTrib incidencia;
        TDAZuIndAproCred apropriacao;
        TDAZuIndAtiv atividade;
        const char *linha;
        bool com0111;
    } casos[] = {
        {vlVersao320, codEscrOpIncCumulativo, indMetodoDeRateioProporcional, indAtivComercio, "|0110|2||1|2|", false},
        {vlVersao320, codEscrOpIncCumulativo, indMetodoApropriacaoDireta, indAtivoFincanceira, "|0110|2||1||", false},
        {vlVersao320, codEscrOpIncNaoCumulativo, indMetodoDeRateioProporcional, indAtivComercio, "|0110|1|2|1||", true},
        {vlVersao201, codEscrOpIncAmbos, indMetodoDeRateioProporcional, indAtivComercio, "|0110|3|2|1||", true},
        {vlVersao200, codEscrOpIncCumulativo, indMetodoDeRateioProporcional, indAtivComercio, "|0110|2||1|", false},
        {vlVersao101, codEscrOpIncNaoCumulativo, indMetodoApropriacaoDireta, indAtivComercio, "|0110|1|1|1|", false},
        {vlVersao100, codEscrOpIncCumulativo, indMetodoDeRateioProporcional, indAtivComercio, "|0110|2|2|1|", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linha);
        Gerador g;
        g.sped.Bloco_0().Registro0000New()->COD_VER = c.versao;
        // Registro0000New returns the same header as the line above, so the layout version just
        // set is kept.
        g.sped.Bloco_0().Registro0000New()->IND_ATIV = c.atividade;
        TRegistro0110 *r = g.sped.Bloco_0().Registro0110New();
        r->COD_INC_TRIB = c.incidencia;
        r->IND_APRO_CRED = c.apropriacao;
        // Set in every row, also where the expected line leaves it out, so the writer has to drop
        // it by itself.
        r->IND_REG_CUM = codRegimeCompetEscritConsolidada;
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "0110"), QStringList{c.linha});
        EXPECT_EQ(doRegistro(linhas, "0111").size(), c.com0111 ? 1 : 0);
        if (c.com0111) {
            // The revenue split must come directly after its parent 0110, not just somewhere in
            // the block.
            EXPECT_EQ(linhas.indexOf(QRegularExpression("^\\|0111\\|.*")), linhas.indexOf(c.linha) + 1);
        }
    }
}

TEST(SpedPisCofinsBloco0, ItemChildren_UnsetBrandAndBlankFuelAreNotWritten)
{
    Gerador g;
    g.estabelecimento();
    TRegistro0200 *item = g.sped.Bloco_0().Registro0200New();
    item->COD_ITEM = "1";
    item->COD_GEN = "AB";
    // A code made only of blanks counts as empty, so the register exists in memory but gives no
    // line.
    g.sped.Bloco_0().Registro0206New()->COD_COMB = "   ";
    const QStringList linhas = g.salvaLinhas();
    // The invalid genre AB is still written: the check reports it without changing the field. The
    // item type left unset comes out as 00.
    EXPECT_EQ(doRegistro(linhas, "0200"), QStringList{"|0200|1|||||00|||AB|||"});
    EXPECT_TRUE(doRegistro(linhas, "0206").isEmpty());
    EXPECT_TRUE(doRegistro(linhas, "0208").isEmpty());
    EXPECT_EQ(g.erros, QStringList{"(0-0200) O código do gênero \"AB\" digitado é inválido!"});
}

// The check happens when the child is created, not when the file is written, so a bare block is
// enough to provoke it.
TEST(SpedPisCofinsBloco0, ChildWithoutParent_RaisesTheParentMessage)
{
    struct Caso {
        const char *filho;
        std::function<void(TBloco_0 &)> cria;
        const char *mensagem;
    } casos[] = {
        {"0150", [](TBloco_0 &b) { b.Registro0150New(); }, "O registro 0150 deve ser filho do registro 0140, e não existe nenhum 0140 pai!"},
        {"0190", [](TBloco_0 &b) { b.Registro0190New(); }, "O registro 0190 deve ser filho do registro 0140, e não existe nenhum 0140 pai!"},
        {"0200", [](TBloco_0 &b) { b.Registro0200New(); }, "O registro 0200 deve ser filho do registro 0140, e não existe nenhum 0140 pai!"},
        {"0400", [](TBloco_0 &b) { b.Registro0400New(); }, "O registro 0400 deve ser filho do registro 0140, e não existe nenhum 0140 pai!"},
        {"0450", [](TBloco_0 &b) { b.Registro0450New(); }, "O registro 0450 deve ser filho do registro 0140, e não existe nenhum 0140 pai!"},
        {"0145", [](TBloco_0 &b) { b.Registro0145New(); }, "O registro 0145 deve ser filho do registro 0140, e não existe nenhum 0140 pai!"},
        {"0205", [](TBloco_0 &b) { b.Registro0140New(); b.Registro0205New(); }, "O registro 0205 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
        {"0206", [](TBloco_0 &b) { b.Registro0140New(); b.Registro0206New(); }, "O registro 0206 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
        {"0208", [](TBloco_0 &b) { b.Registro0140New(); b.Registro0208New(); }, "O registro 0208 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // A new block for each row, so that an establishment created by one row cannot serve as
        // the parent in another.
        TBloco_0 b;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(b); }), c.mensagem);
    }
}

TEST(SpedPisCofinsBloco0, ListLookups_ByTheirKey)
{
    TBloco_0 b;
    b.Registro0140New();
    TRegistro0150 *p = b.Registro0150New();
    // Seventeen characters, a length that is neither a CPF nor a CNPJ, so the look-up compares it
    // with the participant code.
    p->COD_PART = "12345678901234567";
    p->CNPJ = "33000167000101";
    TRegistro0150 *f = b.Registro0150New();
    f->COD_PART = "F1";
    f->CPF = "52998224725";
    // A reference to the live list: the code changed further down is seen by the later look-ups.
    const TRegistro0150List &lista = b.Registro0001().Registro0140.Last()->Registro0150;
    EXPECT_TRUE(lista.LocalizaRegistro("33000167000101"));
    EXPECT_TRUE(lista.LocalizaRegistro("52998224725"));
    EXPECT_TRUE(lista.LocalizaRegistro("F1"));
    EXPECT_TRUE(lista.LocalizaRegistro("12345678901234567"));
    // Eleven characters are a CPF and fourteen a CNPJ, even when a code has that length.
    f->COD_PART = "ABCDEFGHIJK";
    EXPECT_FALSE(lista.LocalizaRegistro("ABCDEFGHIJK"));
    EXPECT_FALSE(lista.LocalizaRegistro("f1"));

    b.Registro0190New()->UNID = "KG";
    b.Registro0200New()->COD_ITEM = "99";
    b.Registro0400New()->COD_NAT = "N1";
    b.Registro0500New()->COD_CTA = "1.01";
    const TRegistro0140 &e = *b.Registro0001().Registro0140.Last();
    EXPECT_TRUE(e.Registro0190.LocalizaRegistro("KG"));
    // The key is compared with upper and lower case kept apart, so kg does not find KG.
    EXPECT_FALSE(e.Registro0190.LocalizaRegistro("kg"));
    EXPECT_TRUE(e.Registro0200.LocalizaRegistro("99"));
    EXPECT_TRUE(e.Registro0400.LocalizaRegistro("N1"));
    // Accounts hang directly on 0001, not on an establishment, so they are looked up there.
    EXPECT_TRUE(b.Registro0001().Registro0500.LocalizaRegistro("1.01"));
}

// The totals left unset are written as 0,00, while their unset companion fields stay empty.
// REC_NRB_BLOCO_C is set to 0.0 and does appear as 0,00, so zero and unset must stay distinct.
// 1500.255 is rounded to 1500,26.
TEST(SpedPisCofinsBloco0, ReceiptsRegister_DecimalFieldsAndNoEntryWhenGone)
{
    Gerador g;
    TRegistro0900 *r = g.sped.Bloco_0().Registro0900New();
    // A file has a single 0900, so a second call must return the same one instead of adding a
    // line.
    EXPECT_EQ(g.sped.Bloco_0().Registro0900New(), r);
    r->REC_TOTAL_BLOCO_C = 1500.255;
    r->REC_NRB_BLOCO_C = 0.0;
    r->REC_TOTAL_PERIODO = 1500.25;
    EXPECT_EQ(doRegistro(g.salvaLinhas(), "0900"),
              QStringList{"|0900|0,00||1500,26|0,00|0,00||0,00||0,00||0,00||1500,25||"});

    // The second file is generated from the same component without filling 0900 again. Neither its
    // line nor a 9900 entry may remain from the first file.
    g.periodo(QDate(2014, 1, 1));
    const QStringList segunda = g.salvaLinhas();
    EXPECT_TRUE(doRegistro(segunda, "0900").isEmpty());
    EXPECT_FALSE(segunda.join(' ').contains("|9900|0900|"));
}
