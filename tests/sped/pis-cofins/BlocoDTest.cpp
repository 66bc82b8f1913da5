// Block D of the SPED Contribuições file: transport and communication documents, the freight code
// by period, the key of D500 from April 2025, model checks, widths, decimals and parent messages.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// Wraps the parsed amount in a QVariant for the fields that tell unassigned from zero. In the D350
// test v("0") makes the COFINS base 0,00, while the PIS base, left untouched, is written empty.
QVariant v(const char *texto)
{
    return QVariant::fromValue(valor(texto));
}

// Opens the block as having data and adds one establishment, which every other register here needs
// as an ancestor. The returned pointer lets a test reach this establishment after a later one has
// become the current one.
TRegistroD010 *blocoD(Gerador &g, const char *cnpj = "11222333000181")
{
    g.sped.Bloco_D().RegistroD001New()->IND_MOV = imComDados;
    TRegistroD010 *e = g.sped.Bloco_D().RegistroD010New();
    e->CNPJ = cnpj;
    return e;
}

// Adds a complete D100 to the establishment opened last and returns it, so that a test changes
// only the field it is about. Most tests rely on the default regular situation, since a cancelled
// one changes how zeros are written.
TRegistroD100 *conhecimento(TBloco_D &d, TDAZuCodSit situacao = sdfRegular)
{
    TRegistroD100 *r = d.RegistroD100New();
    r->IND_OPER = "0";
    r->IND_EMIT = iedfTerceiro;
    r->COD_PART = "TRANSP1";
    r->COD_MOD = "57";
    r->COD_SIT = situacao;
    r->SER = "1";
    r->NUM_DOC = "4567";
    r->CHV_CTE = "35240311222333000181570010000045671000045670";
    r->DT_DOC = QDate(2024, 3, 4);
    r->DT_A_P = QDate(2024, 3, 5);
    r->TP_CT_e = "0";
    r->VL_DOC = valor("350,00");
    // Written as 1 for periods from July 2012, but as 2 before that, so expected lines built from
    // this helper depend on the start date given to Gerador.
    r->IND_FRT = tfPorContaDestinatario;
    r->VL_SERV = valor("350,00");
    return r;
}

} // namespace

// The children follow their D100 because each one is created after it. D105 leaves the credit base
// nature unset to show it as an empty field, while its unset amounts are written 0,00.
TEST(SpedPisCofinsBlocoD, TransportDocument_WritesEveryFieldAndItsChildren)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    TBloco_D &d = g.sped.Bloco_D();
    conhecimento(d);
    TRegistroD101 *pis = d.RegistroD101New();
    pis->IND_NAT_FRT = nfcCompraGeraCred;
    pis->VL_ITEM = valor("350,00");
    pis->CST_PIS = stpisOperCredExcRecTribMercInt;
    pis->NAT_BC_CRED = bccAqServUtiComoInsumo;
    pis->VL_BC_PIS = valor("350,00");
    pis->ALIQ_PIS = valor("1,65");
    pis->VL_PIS = valor("5,78");
    TRegistroD105 *cofins = d.RegistroD105New();
    cofins->IND_NAT_FRT = nfcOutras;
    cofins->CST_COFINS = stcofinsOperCredExcRecTribMercInt;
    cofins->ALIQ_COFINS = valor("7,6");
    TRegistroD111 *processo = d.RegistroD111New();
    processo->NUM_PROC = "0012345";
    processo->IND_PROC = opJusticaFederal;

    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "D010"), QStringList{"|D010|11222333000181|"});
    // Amounts nobody assigned are written 0,00 because the situation is regular. The number 4567
    // is not padded here, unlike the document number of D500.
    EXPECT_EQ(doRegistro(linhas, "D100"),
              QStringList{"|D100|0|1|TRANSP1|57|00|1||4567|35240311222333000181570010000045671000045670|04032024|"
                          "05032024|0||350,00|0,00|1|350,00|0,00|0,00|0,00|||"});
    EXPECT_EQ(doRegistro(linhas, "D101"), QStringList{"|D101|2|350,00|50|03|350,00|1,6500|5,78||"});
    EXPECT_EQ(doRegistro(linhas, "D105"), QStringList{"|D105|9|0,00|50||0,00|7,6000|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "D111"), QStringList{"|D111|0012345|1|"});
    // The closing line counts itself and the opening one: D001, D010, D100, D101, D105, D111 and
    // D990 make 7.
    EXPECT_TRUE(linhas.contains("|D990|7|"));
    EXPECT_EQ(g.erros, QStringList());
}

// The cancelled group writes its zero values empty; every other situation writes them.
TEST(SpedPisCofinsBlocoD, CancelledTransportDocument_ZeroValuesEmpty)
{
    // The fifteenth to twenty-first fields hold the amounts with the freight code among them. That
    // code stays 1 in the cancelled cases too, since only zero amounts are emptied.
    struct Caso {
        TDAZuCodSit situacao;
        const char *valores; // fields 15 to 21
    } casos[] = {
        {sdfCancelado, "||1|||||"},
        {sdfInutilizado, "||1|||||"},
        {sdfRegular, "0,00|0,00|1|0,00|0,00|0,00|0,00|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.situacao));
        Gerador g(QDate(2024, 3, 1));
        blocoD(g);
        TRegistroD100 *r = conhecimento(g.sped.Bloco_D(), c.situacao);
        // The helper fills both amounts with 350,00, so they are set to zero here: the rule being
        // tested concerns zeros.
        r->VL_DOC = r->VL_SERV = base::Currency();
        const QString linha = doRegistro(g.salvaLinhas(), "D100").value(0);
        // The line begins with a bar, so the first piece of the split is empty and piece 1 is the
        // register code, which makes the index equal to the field number. The join puts bars only
        // between pieces, so the last one is added back to match the expected text.
        EXPECT_EQ(linha.split(u'|').mid(15, 7).join(u'|') + u'|', QString::fromLatin1(c.valores)) << linha.toStdString();
    }
}

// The freight payer was coded differently before July 2012.
TEST(SpedPisCofinsBlocoD, FreightIndicator_ByPeriod)
{
    // Each payer is tried on both sides of the change. The same code changes meaning across it: 0
    // is the third party in June 2012 and the issuer in July. The issuer's own transport has no
    // code before the change, so it is written empty.
    struct Caso {
        QDate inicio;
        TDAZuIndFrt frete;
        const char *codigo;
    } casos[] = {
        {QDate(2012, 6, 1), tfPorContaEmitente, "1"},     {QDate(2012, 7, 1), tfPorContaEmitente, "0"},
        {QDate(2012, 6, 1), tfPorContaDestinatario, "2"}, {QDate(2012, 7, 1), tfPorContaDestinatario, "1"},
        {QDate(2012, 6, 1), tfPorContaTerceiros, "0"},    {QDate(2012, 7, 1), tfPorContaTerceiros, "2"},
        {QDate(2012, 6, 1), tfSemCobrancaFrete, "9"},     {QDate(2012, 7, 1), tfSemCobrancaFrete, "9"},
        {QDate(2012, 6, 1), tfProprioPorContaEmitente, ""}, {QDate(2012, 7, 1), tfProprioPorContaEmitente, "3"},
        {QDate(2012, 6, 1), tfNenhum, ""},                {QDate(2012, 7, 1), tfNenhum, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.frete));
        // The code follows the start date handed to the generator, not the dates of the document,
        // which the helper keeps in March 2024 for every case.
        Gerador g(c.inicio);
        blocoD(g);
        conhecimento(g.sped.Bloco_D())->IND_FRT = c.frete;
        EXPECT_EQ(campo(doRegistro(g.salvaLinhas(), "D100").value(0), 17), QString::fromLatin1(c.codigo));
    }
}

// The key of the electronic communication document is the 23rd field from April 2025 only; an
// empty key still adds its empty field.
TEST(SpedPisCofinsBlocoD, CommunicationDocument_KeyFromApril2025)
{
    // The first two cases differ only in the start date and the last two only in the key, so a
    // failure shows which of the two conditions broke.
    struct Caso {
        QDate inicio;
        const char *chave;
        int campos;
    } casos[] = {{QDate(2025, 3, 1), "3525", 22}, {QDate(2025, 4, 1), "3525", 23}, {QDate(2025, 4, 1), "", 23}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " " + c.chave);
        Gerador g(c.inicio);
        // The layout version is the same in all cases, which leaves the start date as the one
        // thing that can add or drop the key field.
        g.sped.Bloco_0().Registro0000New()->COD_VER = vlVersao320;
        blocoD(g);
        TRegistroD500 *r = g.sped.Bloco_D().RegistroD500New();
        r->COD_MOD = "21";
        r->SUB = 12;
        r->NUM_DOC = 15;
        r->COD_SIT = sdfExtCancelado;
        r->VL_DOC = valor("99,90");
        r->CHV_DOC_E = c.chave;
        const QString linha = doRegistro(g.salvaLinhas(), "D500").value(0);
        // A line of n fields has n + 1 bars, so one is taken off: "|D990|7|" has three bars and
        // two fields. Counting bars also sees a trailing empty field, which a check of the text
        // alone would miss.
        EXPECT_EQ(linha.count(u'|') - 1, c.campos) << linha.toStdString();
        EXPECT_EQ(campo(linha, 6), "03");
        EXPECT_EQ(campo(linha, 8), "012");
        EXPECT_EQ(campo(linha, 9), "000000015");
        // With 22 fields there is no key to read, so the value is compared only in the cases that
        // must have it.
        if (c.campos == 23) {
            EXPECT_EQ(campo(linha, 23), QString::fromLatin1(c.chave));
        }
    }
}

// A number wider than its field is written whole and reported, never cut to its first digits.
TEST(SpedPisCofinsBlocoD, TenDigitConsolidationNumber_WrittenWholeAndReported)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    TBloco_D &d = g.sped.Bloco_D();
    TRegistroD200 *r = d.RegistroD200New();
    r->COD_MOD = "57";
    r->COD_SIT = sdfCancelado;
    // The expected line has an empty situation field for this value, and the zero amount at its
    // end is still 0,00, so the emptying of zeros seen in a cancelled D100 does not apply to D200.
    r->NUM_DOC_INI = 1234567890;
    r->NUM_DOC_FIN = 15;
    r->CFOP = 5353;
    r->DT_REF = QDate(2024, 3, 31);
    r->VL_DOC = valor("10,00");
    TRegistroD201 *pis = d.RegistroD201New();
    pis->ALIQ_PIS = valor("0,65");
    d.RegistroD205New()->CST_COFINS = stcofinsAliquotaZero;
    // "None" gives an empty origin, while a D309 whose origin is never assigned writes 1. The two
    // are different states.
    d.RegistroD209New()->IND_PROC = opNenhum;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "D200"), QStringList{"|D200|57||||1234567890|000000015|5353|31032024|10,00|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "D201"), QStringList{"|D201|01|0,00|0,00|0,6500|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "D205"), QStringList{"|D205|06|0,00|0,00|0,0000|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "D209"), QStringList{"|D209|||"});
    // The whole error list is compared, so only the first number may be reported: 15 fits and is
    // padded to 000000015, while 1234567890 has ten digits for a field of nine.
    EXPECT_EQ(g.erros, QStringList{"(D200) O valor \"1234567890\" excede o tamanho de 9 caracteres do campo e foi "
                                   "gravado sem corte."});
}

// The ticket summaries keep three decimals in quantities and four in rates; unassigned optional
// values stay empty.
TEST(SpedPisCofinsBlocoD, TicketConsolidations_WidthsAndDecimals)
{
    // D300 holds plain amounts, so its unset values are written as zeros. D350 holds variants for
    // its contribution fields, so those left unset are written empty. The same file shows both
    // behaviours side by side.
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    TBloco_D &d = g.sped.Bloco_D();
    TRegistroD300 *bilhetes = d.RegistroD300New();
    bilhetes->COD_MOD = "13";
    // Zero is still written at full width, 000, just as the unset CFOP of D300 comes out as 0000.
    bilhetes->SUB = 0;
    bilhetes->NUM_DOC_INI = 1;
    bilhetes->NUM_DOC_FIN = 250;
    bilhetes->ALIQ_PIS = valor("0,65");
    d.RegistroD309New()->NUM_PROC = "9";
    TRegistroD350 *ecf = d.RegistroD350New();
    ecf->COD_MOD = "2E";
    ecf->ECF_FAB = "BE0123";
    ecf->DT_DOC = QDate(2024, 3, 9);
    // The three counters have different widths: 2 becomes 002, 31 becomes 000031 and 4411 becomes
    // 004411.
    ecf->CRO = 2;
    ecf->CRZ = 31;
    ecf->NUM_COO_FIN = 4411;
    ecf->GT_FIN = valor("123456,70");
    ecf->VL_BRT = valor("900,5");
    ecf->ALIQ_PIS = v("1,65");
    ecf->QUANT_BC_PIS = v("12,345");
    ecf->ALIQ_PIS_QUANT = v("0,1234");
    ecf->VL_PIS = v("1,52");
    // The only COFINS value assigned, and it is zero: it must be written 0,00 while the other
    // COFINS values around it stay empty.
    ecf->VL_BC_COFINS = v("0");
    d.RegistroD359New()->IND_PROC = opSecexRFB;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "D300"),
              QStringList{"|D300|13||000|000001|000250|0000||0,00|0,00|01|0,00|0,6500|0,00|01|0,00|0,0000|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "D309"), QStringList{"|D309|9|1|"});
    EXPECT_EQ(doRegistro(linhas, "D350"),
              QStringList{"|D350|2E||BE0123|09032024|002|000031|004411|123456,70|900,50|01||1,6500|12,345|0,1234|1,52|01|"
                          "0,00||||||"});
    EXPECT_EQ(doRegistro(linhas, "D359"), QStringList{"|D359||3|"});
}

// The children of D600 use variants and leave unassigned values empty, while those of D500 write
// 0,00 for the same lack of data. Codes are padded: class 101 becomes 0101 and an unset class
// 0000.
TEST(SpedPisCofinsBlocoD, CommunicationConsolidation_UnassignedValuesEmpty)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    TBloco_D &d = g.sped.Bloco_D();
    TRegistroD600 *r = d.RegistroD600New();
    r->COD_MOD = "22";
    r->COD_MUN = 3550308;
    r->SUB = 12;
    r->IND_REC = irTerceiros;
    r->QTD_CONS = 40;
    r->DT_DOC_INI = QDate(2024, 3, 1);
    r->DT_DOC_FIN = QDate(2024, 3, 31);
    TRegistroD601 *pis = d.RegistroD601New();
    pis->COD_CLASS = 101;
    pis->ALIQ_PIS = v("0,65");
    d.RegistroD605New()->VL_ITEM = v("10");
    d.RegistroD609New()->NUM_PROC = "77";
    // Created after D600 on purpose: the block writes the D500 group first whatever the order of
    // creation. D509 is the last child written for D500, so finding it before D600 covers the
    // whole group.
    TRegistroD500 *conta = d.RegistroD500New();
    conta->COD_MOD = "21";
    // The empty nature of the credit base leaves its field empty, and the D505 below has a real
    // one, written 03, for contrast.
    d.RegistroD501New()->NAT_BC_CRED = bccVazio;
    d.RegistroD505New()->NAT_BC_CRED = bccAqServUtiComoInsumo;
    d.RegistroD509New();
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "D600"),
              QStringList{"|D600|22|3550308||012|8|0000000040|01032024|31032024|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                          "0,00|0,00|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "D601"), QStringList{"|D601|0101|||01||0,6500|||"});
    EXPECT_EQ(doRegistro(linhas, "D605"), QStringList{"|D605|0000|10,00||01|||||"});
    EXPECT_EQ(doRegistro(linhas, "D501"), QStringList{"|D501|01|0,00||0,00|0,0000|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "D505"), QStringList{"|D505|01|0,00|03|0,00|0,0000|0,00||"});
    // D500 before D600, each followed by its own children.
    EXPECT_LT(linhas.indexOf(doRegistro(linhas, "D509").value(0)), linhas.indexOf(doRegistro(linhas, "D600").value(0)));
}

// The model is compared with the list of codes: a part of a code or an empty model is refused,
// each with the message of its register.
TEST(SpedPisCofinsBlocoD, DocumentModel_ComparedWithTheListOfCodes)
{
    // The cases include codes valid for one register and refused by another, such as 57 in D100
    // and in D600, so each register must use its own list. "8" and "1 2" would pass a plain text
    // search in a joined list, hence the comparison by whole codes.
    struct Caso {
        const char *registro;
        const char *modelo;
        bool valido;
    } casos[] = {
        {"D100", "57", true}, {"D100", "8B", true}, {"D100", "8", false}, {"D100", "1 2", false}, {"D100", "", false},
        {"D200", "07", true}, {"D200", "21", false}, {"D300", "18", true}, {"D300", "17", false},
        {"D350", "2E", true}, {"D350", "E", false}, {"D500", "22", true}, {"D500", "2", false},
        {"D600", "21", true}, {"D600", "57", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.registro) + " " + c.modelo);
        // A new generator for each case also gives a new error list, so a message from a refused
        // model cannot leak into the next case.
        Gerador g(QDate(2024, 3, 1));
        blocoD(g);
        TBloco_D &d = g.sped.Bloco_D();
        const QString reg = QString::fromLatin1(c.registro);
        const QString modelo = QString::fromLatin1(c.modelo);
        if (reg == "D100") d.RegistroD100New()->COD_MOD = modelo;
        if (reg == "D200") d.RegistroD200New()->COD_MOD = modelo;
        if (reg == "D300") d.RegistroD300New()->COD_MOD = modelo;
        if (reg == "D350") d.RegistroD350New()->COD_MOD = modelo;
        if (reg == "D500") d.RegistroD500New()->COD_MOD = modelo;
        if (reg == "D600") d.RegistroD600New()->COD_MOD = modelo;
        const QStringList linhas = g.salvaLinhas();
        // A refused model is reported but does not stop the file: the register is written once in
        // all cases.
        EXPECT_EQ(doRegistro(linhas, reg).size(), 1);
        // The code loses its first letter to form the tag, so "D100" gives "(D-100)".
        const QString mensagem = QStringLiteral("(D-%1) O Modelo do Documento \"%2\" é inválido!").arg(reg.mid(1), modelo);
        // Only the presence of this message is tested, not the whole list, because the other
        // fields of the register are left unfilled and may cause messages of their own.
        EXPECT_EQ(g.erros.contains(mensagem), !c.valido) << g.erros.join("; ").toStdString();
    }
}

// The first number has wrong check digits and is both reported and written unchanged. The empty
// one becomes fourteen zeros and adds no error, which the comparison of the whole list confirms.
TEST(SpedPisCofinsBlocoD, EstablishmentCnpj_CheckedPaddedAndWrittenWhole)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g, "11222333000199");
    g.sped.Bloco_D().RegistroD010New()->CNPJ = "";
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "D010"), (QStringList{"|D010|11222333000199|", "|D010|00000000000000|"}));
    EXPECT_EQ(g.erros, QStringList{"(D-010) ESTABELECIMENTO: O CNPJ \"11222333000199\" digitado é inválido!"});
}

TEST(SpedPisCofinsBlocoD, WithoutData_OnlyItsFrameEvenWithRegisters)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    conhecimento(g.sped.Bloco_D());
    // The movement indicator alone decides what is written: the establishment and its document
    // still exist in memory, but the block is reduced to D001 and D990, which count as 2 lines.
    g.sped.Bloco_D().RegistroD001New()->IND_MOV = imSemDados;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(linhas.mid(linhas.indexOf("|D001|1|"), 2), (QStringList{"|D001|1|", "|D990|2|"}));
    EXPECT_TRUE(doRegistro(linhas, "D100").isEmpty());
}

// Two establishments: lines establishment by establishment, counters the total of both.
TEST(SpedPisCofinsBlocoD, TwoEstablishments_LinesInOrderAndCountsSummed)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    TBloco_D &d = g.sped.Bloco_D();
    conhecimento(d)->NUM_DOC = "A1";
    d.RegistroD101New();
    d.RegistroD010New()->CNPJ = "33000167000101";
    conhecimento(d)->NUM_DOC = "B1";
    d.RegistroD101New();
    d.RegistroD105New();
    // The block is written by hand here so that the counters can be read before salvaLinhas
    // finishes the file. That call must then complete the generation without writing block D a
    // second time, which the totals below would reveal.
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_D();
    // The D101 and D105 counters add up the children of all documents, not just those of the last
    // one: one D101 in each establishment gives 2.
    EXPECT_EQ(d.RegistroD010Count(), 2);
    EXPECT_EQ(d.RegistroD100Count(), 2);
    EXPECT_EQ(d.RegistroD101Count(), 2);
    EXPECT_EQ(d.RegistroD105Count(), 1);
    const QStringList linhas = g.salvaLinhas();
    QStringList ordem;
    // The prefixes leave out the closing D990. The document number is added only to D100, which
    // makes it visible under which establishment each document landed.
    for (const QString &l : linhas)
        if (l.startsWith("|D0") || l.startsWith("|D1"))
            ordem << campo(l, 1) + (l.startsWith("|D100|") ? ":" + campo(l, 9) : QString());
    EXPECT_EQ(ordem, (QStringList{"D001", "D010", "D100:A1", "D101", "D010", "D100:B1", "D101", "D105"}));
    EXPECT_TRUE(linhas.contains("|9900|D101|2|"));
    // One D001, two D010, two D100, two D101, one D105 and the D990 itself make 9.
    EXPECT_TRUE(linhas.contains("|D990|9|"));
}

// Written in passes, as a large month is: each pass writes what was added since the last one and
// frees it; documents for an earlier establishment and documents added after the closing line are
// refused instead of being lost.
TEST(SpedPisCofinsBlocoD, WrittenInPasses_EveryDocumentOnceUnderItsEstablishment)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_D &d = g.sped.Bloco_D();
    // The generation starts before any register exists, because the passes below write to a file
    // already open.
    g.sped.IniciaGeracao();
    TRegistroD010 *primeiro = blocoD(g);
    conhecimento(d)->NUM_DOC = "E1-1";
    // False writes what is pending without closing the block, so more documents can follow.
    g.sped.WriteBloco_D(false);
    // The documents are freed by the pass, but the establishment itself stays alive: the pointer
    // is still valid and can receive more.
    EXPECT_EQ(primeiro->RegistroD100.Count(), 0);
    // Still the first establishment, whose D010 line is already in the file. The document must
    // follow E1-1 with no second D010 line.
    conhecimento(d)->NUM_DOC = "E1-2";
    d.RegistroD010New()->CNPJ = "33000167000101";
    conhecimento(d)->NUM_DOC = "E2-1";
    g.sped.WriteBloco_D(false);
    // Left pending on purpose: no further pass is called, so salvaLinhas has to write this last
    // document and then close the block.
    conhecimento(d)->NUM_DOC = "E2-2";
    const QStringList linhas = g.salvaLinhas();
    QStringList ordem;
    for (const QString &l : linhas)
        if (l.startsWith("|D010|") || l.startsWith("|D100|"))
            ordem << (l.startsWith("|D100|") ? campo(l, 9) : campo(l, 2));
    EXPECT_EQ(ordem, (QStringList{"11222333000181", "E1-1", "E1-2", "33000167000101", "E2-1", "E2-2"}));
    // The totals add up over the passes even though the registers were freed: four D100, and for
    // the block D001, two D010, four D100 and D990, which make 8.
    EXPECT_TRUE(linhas.contains("|9900|D100|4|"));
    EXPECT_TRUE(linhas.contains("|D990|8|"));
}

TEST(SpedPisCofinsBlocoD, DocumentsForAnEarlierEstablishmentOrAfterTheClose_AreRefused)
{
    {
        Gerador g(QDate(2024, 3, 1));
        g.sped.IniciaGeracao();
        TRegistroD010 *primeiro = blocoD(g);
        g.sped.Bloco_D().RegistroD010New()->CNPJ = "33000167000101";
        g.sped.WriteBloco_D(false);
        // The document goes straight into the list of the first establishment. RegistroD500New of
        // the block would attach it to the second one, the current one, and nothing would be
        // refused.
        primeiro->RegistroD500.New();
        const QString mensagem = mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_D(false); });
        // Only the start of the message is fixed, enough to show that it names the establishment
        // the late document belongs to.
        EXPECT_TRUE(mensagem.startsWith("(D-010) ESTABELECIMENTO 11222333000181: há documentos acrescentados"))
            << mensagem.toStdString();
        g.sped.LimpaRegistros();
    }
    {
        Gerador g(QDate(2024, 3, 1));
        g.sped.IniciaGeracao();
        blocoD(g);
        // True closes the block, so its D990 is already written and nothing can be placed before
        // it any more.
        g.sped.WriteBloco_D(true);
        // Adding the document raises nothing by itself. The refusal comes when block 9, which
        // holds the totals, is written.
        conhecimento(g.sped.Bloco_D());
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_9(); }),
                  "O bloco D já foi encerrado no arquivo: os registros incluídos nele depois disso não seriam "
                  "gravados.");
        g.sped.LimpaRegistros();
    }
}

TEST(SpedPisCofinsBlocoD, ChildWithoutParent_RaisesTheParentMessage)
{
    // D105 with no establishment must name D010, the first level missing, while D101 with an
    // establishment but no document names D100. The lookup therefore goes from the top of the tree
    // downwards.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_D &)> cria;
        const char *mensagem;
    } casos[] = {
        {"D100", [](TBloco_D &d) { d.RegistroD100New(); }, "O registro D100 deve ser filho do registro D010, e não existe nenhum D010 pai!"},
        {"D101", [](TBloco_D &d) { d.RegistroD010New(); d.RegistroD101New(); }, "O registro D101 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {"D105 sem D010", [](TBloco_D &d) { d.RegistroD105New(); }, "O registro D105 deve ser filho do registro D010, e não existe nenhum D010 pai!"},
        {"D209", [](TBloco_D &d) { d.RegistroD010New(); d.RegistroD209New(); }, "O registro D209 deve ser filho do registro D200, e não existe nenhum D200 pai!"},
        {"D309", [](TBloco_D &d) { d.RegistroD010New(); d.RegistroD309New(); }, "O registro D309 deve ser filho do registro D300, e não existe nenhum D300 pai!"},
        {"D359", [](TBloco_D &d) { d.RegistroD010New(); d.RegistroD359New(); }, "O registro D359 deve ser filho do registro D350, e não existe nenhum D350 pai!"},
        {"D505", [](TBloco_D &d) { d.RegistroD010New(); d.RegistroD505New(); }, "O registro D505 deve ser filho do registro D500, e não existe nenhum D500 pai!"},
        {"D601", [](TBloco_D &d) { d.RegistroD010New(); d.RegistroD601New(); }, "O registro D601 deve ser filho do registro D600, e não existe nenhum D600 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // The block stands alone, with no generator or open file, since the check belongs to the
        // creation of registers and not to writing. A new one for each case keeps earlier parents
        // out.
        TBloco_D bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}

TEST(SpedPisCofinsBlocoD, NonNumericVariant_StopsTheFileAndEmptiesRegisters)
{
    Gerador g(QDate(2024, 3, 1));
    blocoD(g);
    // The text is accepted when assigned, because the field is a variant. The error appears only
    // when the value is turned into a number during writing.
    g.sped.Bloco_D().RegistroD350New()->VL_PIS = QStringLiteral("dez");
    EXPECT_EQ(mensagemDe<base::Error>([&] { g.sped.SaveFileTXT(); }), "Parâmetro \"Value\" não possui um valor numérico.");
    // Read through RegistroD001, which does not create anything, so the count shows what the
    // failed generation left: no establishment remains to be written twice by a later attempt.
    EXPECT_EQ(g.sped.Bloco_D().RegistroD001().RegistroD010.Count(), 0);
}
