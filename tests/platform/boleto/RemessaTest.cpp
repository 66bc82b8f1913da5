// Remittance files of each bank: every line of the layout's size, header and trailer counts and
// totals right, each field where the layout manual places it.
//
// The positions come from the FEBRABAN CNAB 240 layout for collection (file header, batch header,
// segments P, Q and R, batch and file trailers) and from the CNAB 400 manuals of Bradesco and Itaú;
// the bank-specific fields (agreement 33-52, account 53-72, nosso número 38-57) from each bank's
// CNAB 240 manual. None of these documents is on this machine: the positions and expected values
// were written from the manuals as known, not checked against them here.
#include "BoletoFixtures.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace boletotest;
using boleto::TipoCobranca;

namespace {

// Fixed moment, so that date and time fields can be compared as literals: 01032025 and 102030 in
// CNAB 240, 010325 in CNAB 400.
const QDateTime kGeracao(QDate(2025, 3, 1), QTime(10, 20, 30));

// One bank's input and the fields expected from it. The expected strings are written at their full
// 20 characters, trailing blanks included, because padding is part of what is compared.
struct Caso240 {
    const char *nome;
    TipoCobranca tipo;
    const char *carteira;
    const char *nossoNumero1;
    const char *nossoNumero2;
    const char *convenio;    // 33-52 of the file header
    const char *conta;       // 53-72
    const char *campoNosso;  // 38-57 of the first segment P
};
// GoogleTest finds this overload through the argument's namespace and prints the bank's name;
// without it a failure would show the raw bytes of the struct, which are mostly pointers.
void PrintTo(const Caso240 &c, std::ostream *os) { *os << c.nome; }

class Remessa240 : public testing::TestWithParam<Caso240> {};

// The two titles differ on purpose: the first has no interest or fine and a CPF payer, the second
// has both and a CNPJ payer. One file therefore exercises both forms of segments P, Q and R.
boleto::Cobranca comDoisTitulos(TipoCobranca tipo, const QString &carteira, const QString &nn1, const QString &nn2)
{
    boleto::Cobranca c = cobrancaPara(tipo);
    c.CriarTituloNaLista() = titulo(nn1, QDate(2025, 2, 21), "1234,56", carteira);
    // Must stay a reference: the changes below have to reach the title held in the list, and a
    // copy would lose them.
    boleto::Titulo &t2 = c.CriarTituloNaLista();
    t2 = titulo(nn2, QDate(2025, 3, 10), "87,65", carteira);
    t2.Sacado.NomeSacado = QStringLiteral("Mercadinho Bom Preço Ltda");
    // Fourteen digits, so the payer's registration type becomes 2, where the first title's eleven
    // digits give 1.
    t2.Sacado.CNPJCPF = QStringLiteral("11222333000181");
    // An amount per day, written in cents: 0,15 becomes 000000000000015 in segment P.
    t2.ValorMoraJuros = base::Currency::fromString("0,15");
    t2.DataMoraJuros = QDate(2025, 3, 11);
    // A percentage with two implied decimals: 2 becomes 000000000000200 in segment R and 0200 in
    // the four positions of CNAB 400.
    t2.PercentualMulta = base::Currency::fromString("2");
    return c;
}

// Runs once for each bank in the list below. Fields that depend on the bank come from the
// parameter; the literal ones must come out the same for all of them.
TEST_P(Remessa240, LinesAndFieldsFollowTheLayout)
{
    const Caso240 &c = GetParam();
    boleto::Cobranca cobranca = comDoisTitulos(c.tipo, QString::fromLatin1(c.carteira), QString::fromLatin1(c.nossoNumero1),
                                               QString::fromLatin1(c.nossoNumero2));
    // 17 is the file number; it returns as 000017 in the file header and as 00000017 in the batch
    // header.
    const QStringList l = cobranca.linhasRemessa(17, kGeracao);
    // An assertion, not an expectation, because the checks below index up to l[9]. The ten lines
    // are 2 headers, 2 titles of 3 segments and 2 trailers.
    ASSERT_EQ(l.size(), 10) << "file header, batch header, P Q R twice, batch trailer, file trailer";
    for (const QString &linha : l)
        EXPECT_EQ(linha.size(), 240);
    // The bank code fills three positions, so a bank numbered 1 is written 001.
    const QString banco = QString::number(cobranca.numeroBanco()).rightJustified(3, u'0');
    // Each entry is a label for the failure message, the 1-based position, the length and the
    // expected text.
    confere(l[0], {{"banco", 1, 3, banco}, {"lote", 4, 4, "0000"}, {"registro", 8, 1, "0"}, {"tipo inscrição", 18, 1, "2"},
                   {"CNPJ", 19, 14, "11222333000181"}, {"convênio", 33, 20, QString::fromLatin1(c.convenio)},
                   {"agência e conta", 53, 20, QString::fromLatin1(c.conta)},
                   {"empresa", 73, 30, QStringLiteral("LOJA MODELO COMERCIO LTDA     ")}, {"remessa", 143, 1, "1"},
                   {"data", 144, 8, "01032025"}, {"hora", 152, 6, "102030"}, {"sequencial", 158, 6, "000017"}});
    // The CNPJ takes 15 positions here against 14 in the file header, so agreement and account
    // start one position later, at 34 and 54.
    confere(l[1], {{"banco", 1, 3, banco}, {"lote", 4, 4, "0001"}, {"registro", 8, 1, "1"}, {"operação", 9, 1, "R"},
                   {"serviço", 10, 2, "01"}, {"CNPJ", 19, 15, "011222333000181"},
                   {"convênio", 34, 20, QString::fromLatin1(c.convenio)}, {"agência e conta", 54, 20, QString::fromLatin1(c.conta)},
                   {"número remessa", 184, 8, "00000017"}, {"data gravação", 192, 8, "01032025"}});
    // Amounts carry no separator, only cents padded with zeros: 1234,56 becomes 000000000123456.
    // Interest code 3 is what a title without interest gets, where the second title gets 1.
    confere(l[2], {{"registro", 8, 1, "3"}, {"sequencial", 9, 5, "00001"}, {"segmento", 14, 1, "P"}, {"movimento", 16, 2, "01"},
                   {"agência e conta", 18, 20, QString::fromLatin1(c.conta)}, {"nosso número", 38, 20, QString::fromLatin1(c.campoNosso)},
                   {"vencimento", 78, 8, "21022025"}, {"valor", 86, 15, "000000000123456"}, {"espécie", 107, 2, "01"},
                   {"aceite", 109, 1, "N"}, {"emissão", 110, 8, "02012025"}, {"juros isento", 118, 1, "3"},
                   {"não protestar", 221, 1, "3"}, {"moeda", 228, 2, "09"}});
    // The 16 positions from 18 hold the type digit and the number padded to 15: 1 followed by
    // 000012345678909. Text is expected in capitals without accents, filled with blanks on the
    // right.
    confere(l[3], {{"sequencial", 9, 5, "00002"}, {"segmento", 14, 1, "Q"}, {"CPF", 18, 16, "1000012345678909"},
                   {"nome", 34, 40, QStringLiteral("JOSE DA CONCEICAO ARAUJO").leftJustified(40)},
                   {"endereço", 74, 40, QStringLiteral("RUA DAS ACACIAS, 120").leftJustified(40)},
                   {"bairro", 114, 15, "CENTRO         "}, {"CEP", 129, 8, "90010150"}, {"cidade", 137, 15, "PORTO ALEGRE   "},
                   {"UF", 152, 2, "RS"}});
    // Segment R is written even when there is no fine, with code 0; the line count of ten depends
    // on that.
    confere(l[4], {{"sequencial", 9, 5, "00003"}, {"segmento", 14, 1, "R"}, {"sem multa", 66, 1, "0"},
                   {"mensagem 3", 100, 40, QStringLiteral("NAO RECEBER APOS 30 DIAS DO VENCIMENTO").leftJustified(40)}});
    // The sequence number runs through the whole batch and does not restart with the title, so the
    // second segment P is 00004.
    confere(l[5], {{"sequencial", 9, 5, "00004"}, {"segmento", 14, 1, "P"}, {"vencimento", 78, 8, "10032025"},
                   {"valor", 86, 15, "000000000008765"}, {"juros por dia", 118, 1, "1"}, {"data juros", 119, 8, "11032025"},
                   {"valor juros", 127, 15, "000000000000015"}});
    confere(l[6], {{"segmento", 14, 1, "Q"}, {"CNPJ", 18, 16, "2011222333000181"}});
    confere(l[7], {{"segmento", 14, 1, "R"}, {"multa percentual", 66, 1, "2"}, {"percentual", 75, 15, "000000000000200"}});
    // The batch counts its own header and trailer: 1 + 6 segments + 1 = 8. The total is the sum of
    // the face values in cents, 123456 + 8765 = 132221, without interest or fine.
    confere(l[8], {{"lote", 4, 4, "0001"}, {"registro", 8, 1, "5"}, {"registros no lote", 18, 6, "000008"},
                   {"títulos", 24, 6, "000002"}, {"total", 30, 17, "00000000000132221"}});
    // The file trailer counts every line, itself included: the 8 of the batch plus file header and
    // file trailer make 10.
    confere(l[9], {{"lote", 4, 4, "9999"}, {"registro", 8, 1, "9"}, {"lotes", 18, 6, "000001"}, {"registros", 24, 6, "000010"}});
    // Failed expectations above do not stop the test, so the file is kept for inspection even when
    // a field is wrong. Latin-1 keeps one byte per position.
    testsupport::guardaArtefato(QStringLiteral("boleto/remessa-240-%1.REM").arg(QLatin1String(c.nome)),
                                (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// The nosso número field is composed differently by each bank. Bradesco: 009, five zeros,
// 00075896452 and the check digit 6. Itaú: 110, 12345678, the digit 8 and eight blanks. Caixa:
// 000, 14 and the number in 15 digits. The last argument names the tests; GoogleTest accepts only
// letters, digits and underscores there, so the names have no accents or spaces.
INSTANTIATE_TEST_SUITE_P(Bancos, Remessa240, testing::Values(
    Caso240{"BancoDoBrasil", TipoCobranca::cobBancoDoBrasil, "17", "1758", "1759", "001234567001417019  ",
            "0123430000001234560 ", "12345670000001758   "},
    Caso240{"Banrisul", TipoCobranca::cobBanrisul, "1", "9274", "9275", "0000009000150       ", "01102 0001234567891 ",
            "0000927422          "},
    Caso240{"Santander", TipoCobranca::cobSantander, "101", "566612457800", "566612457801", "345600001234567     ",
            "0345610000130001234 ", "00000005666124578002"},
    Caso240{"Caixa", TipoCobranca::cobCaixaEconomica, "1", "19", "20", "00000000000000000000", "01234000550700000000",
            "00014000000000000019"},
    Caso240{"Bradesco", TipoCobranca::cobBradesco, "09", "75896452", "75896453", "00000000000004815162",
            "0117200000004030052 ", "00900000000758964526"},
    Caso240{"Itau", TipoCobranca::cobItau, "110", "12345678", "12345679", "                    ", "00057 000000012345 7",
            "110123456788        "},
    Caso240{"Sicredi", TipoCobranca::cobSicred, "1", "3", "4", "12345               ", "00100 000000012345  ",
            "252000037           "},
    Caso240{"Sicoob", TipoCobranca::cobBancoSicoob, "1", "58", "59", "                    ", "0432710000000987654 ",
            "000000058001014     "}),
    [](const testing::TestParamInfo<Caso240> &info) { return std::string(info.param.nome); });

TEST(Remessa400, BradescoFieldsWhereTheManualPlacesThem)
{
    // The number 2 is chosen for its check digit. With carteira 09 in front and weights 2 to 7
    // from the right, the sum is 2×2 + 9×7 = 67, which leaves 1 when divided by 11, and that
    // remainder is written as P. For 75896452 the sum is 269, the remainder 5 and the digit 11 − 5
    // = 6.
    boleto::Cobranca c = comDoisTitulos(TipoCobranca::cobBradesco, "09", "75896452", "2");
    // Has to be set before the lines are asked for; a collection left alone produces CNAB 240, as
    // the tests above rely on.
    c.LayoutRemessa = boleto::LayoutRemessa::c400;
    const QStringList l = c.linhasRemessa(17, kGeracao);
    // Here a title is a single record, not three segments, so two titles give four lines.
    ASSERT_EQ(l.size(), 4) << "header, two details, trailer";
    for (const QString &linha : l)
        EXPECT_EQ(linha.size(), 400);
    confere(l[0], {{"registro", 1, 1, "0"}, {"remessa", 2, 1, "1"}, {"literal", 3, 7, "REMESSA"}, {"serviço", 10, 2, "01"},
                   {"literal serviço", 12, 15, "COBRANCA       "}, {"código da empresa", 27, 20, "00000000000004815162"},
                   {"banco", 77, 3, "237"}, {"nome do banco", 80, 15, "BRADESCO       "}, {"data", 95, 6, "010325"},
                   {"sistema", 109, 2, "MX"}, {"sequencial remessa", 111, 7, "0000017"}, {"sequencial", 395, 6, "000001"}});
    // The 17 positions from 21 join a zero, carteira 009, agency 01172, account 0403005 and its
    // digit 2. Dates have a two-digit year and amounts 13 digits.
    confere(l[1], {{"registro", 1, 1, "1"}, {"empresa no banco", 21, 17, "00090117204030052"},
                   {"controle participante", 38, 25, QStringLiteral("75896452").leftJustified(25)}, {"sem multa", 66, 1, "0"},
                   {"nosso número", 71, 11, "00075896452"}, {"dígito", 82, 1, "6"}, {"cliente emite", 93, 1, "2"},
                   {"ocorrência", 109, 2, "01"}, {"documento", 111, 10, "75896452  "}, {"vencimento", 121, 6, "210225"},
                   {"valor", 127, 13, "0000000123456"}, {"espécie", 148, 2, "01"}, {"aceite", 150, 1, "N"},
                   {"emissão", 151, 6, "020125"}, {"instruções", 157, 4, "0000"}, {"tipo inscrição", 219, 2, "01"},
                   {"CPF", 221, 14, "00012345678909"}, {"nome", 235, 40, QStringLiteral("JOSE DA CONCEICAO ARAUJO").leftJustified(40)},
                   {"CEP", 327, 8, "90010150"}, {"sequencial", 395, 6, "000002"}});
    // The payer type has two digits in this layout, so the CNPJ payer is 02 where segment Q has 2.
    confere(l[2], {{"multa", 66, 1, "2"}, {"percentual", 67, 4, "0200"}, {"nosso número", 71, 11, "00000000002"},
                   {"dígito resto 1", 82, 1, "P"}, {"mora por dia", 161, 13, "0000000000015"}, {"tipo inscrição", 219, 2, "02"},
                   {"CNPJ", 221, 14, "11222333000181"}, {"sequencial", 395, 6, "000003"}});
    // The sequence counts every record from the header on, so the trailer of a file with two
    // titles is 4. The blanks fill everything between, positions 2 to 394.
    confere(l[3], {{"registro", 1, 1, "9"}, {"brancos", 2, 393, QString(393, u' ')}, {"sequencial", 395, 6, "000004"}});
    testsupport::guardaArtefato(QStringLiteral("boleto/remessa-400-Bradesco.REM"), (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

TEST(Remessa400, ItauFieldsWhereTheManualPlacesThem)
{
    boleto::Cobranca c = comDoisTitulos(TipoCobranca::cobItau, "110", "12345678", "12345679");
    c.LayoutRemessa = boleto::LayoutRemessa::c400;
    const QStringList l = c.linhasRemessa(17, kGeracao);
    ASSERT_EQ(l.size(), 4);
    for (const QString &linha : l)
        EXPECT_EQ(linha.size(), 400);
    // Agency, two zeros, account and DAC stand side by side here, while the CNAB 240 field of the
    // same account has blanks between the parts and longer padding.
    confere(l[0], {{"literal", 3, 7, "REMESSA"}, {"agência", 27, 4, "0057"}, {"zeros", 31, 2, "00"}, {"conta", 33, 5, "12345"},
                   {"DAC", 38, 1, "7"}, {"empresa", 47, 30, QStringLiteral("LOJA MODELO COMERCIO LTDA").leftJustified(30)},
                   {"banco", 77, 3, "341"}, {"nome do banco", 80, 15, "BANCO ITAU SA  "}, {"data", 95, 6, "010325"},
                   {"sequencial", 395, 6, "000001"}});
    // Itaú repeats the company's CNPJ, agency and account in the detail, and the payer's name has
    // 30 positions where Bradesco's has 40. The nosso número goes in its eight digits, without
    // check digit.
    confere(l[1], {{"registro", 1, 1, "1"}, {"tipo inscrição", 2, 2, "02"}, {"CNPJ", 4, 14, "11222333000181"},
                   {"agência", 18, 4, "0057"}, {"conta", 24, 5, "12345"}, {"DAC", 29, 1, "7"}, {"nosso número", 63, 8, "12345678"},
                   {"carteira", 84, 3, "110"}, {"código carteira", 108, 1, "I"}, {"ocorrência", 109, 2, "01"},
                   {"vencimento", 121, 6, "210225"}, {"valor", 127, 13, "0000000123456"}, {"banco", 140, 3, "341"},
                   {"espécie", 148, 2, "01"}, {"CPF", 221, 14, "00012345678909"},
                   {"nome", 235, 30, QStringLiteral("JOSE DA CONCEICAO ARAUJO").leftJustified(30)},
                   {"logradouro", 275, 40, QStringLiteral("RUA DAS ACACIAS, 120").leftJustified(40)},
                   {"bairro", 315, 12, "CENTRO      "}, {"CEP", 327, 8, "90010150"}, {"cidade", 335, 15, "PORTO ALEGRE   "},
                   {"UF", 350, 2, "RS"}, {"sequencial", 395, 6, "000002"}});
    confere(l[3], {{"registro", 1, 1, "9"}, {"sequencial", 395, 6, "000004"}});
    testsupport::guardaArtefato(QStringLiteral("boleto/remessa-400-Itau.REM"), (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

TEST(Remessa400, BankWithoutItIsToldToUse240)
{
    boleto::Cobranca c = comDoisTitulos(TipoCobranca::cobSicred, "1", "3", "4");
    c.LayoutRemessa = boleto::LayoutRemessa::c400;
    // Caught by hand because the message matters as well as the type; if nothing is thrown,
    // ADD_FAILURE marks the test as failed.
    try {
        c.linhasRemessa(1, kGeracao);
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Layout CNAB 400 não disponível para o banco cobSicred: use o CNAB 240."));
    }
}

TEST(GerarRemessa, WritesTheFileIntoTheRemittanceFolder)
{
    testsupport::TempDir dir;
    // GerarRemessa receives only the file number, not a moment as linhasRemessa does, so the clock
    // is held at kGeracao for the call.
    base::ClockOverride relogio(kGeracao);
    boleto::Cobranca c = comDoisTitulos(TipoCobranca::cobBradesco, "09", "75896452", "2");
    c.DirArqRemessa = dir.path();
    const QString arquivo = c.GerarRemessa(42);
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QDir(dir.path()).absolutePath());
    QFile f(arquivo);
    // Opened without the text flag: on Windows that flag would turn CR LF into LF and the line end
    // checks below would fail.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Splitting at LF leaves the CR on each piece, which the loop below checks, and an empty piece
    // at the end.
    QList<QByteArray> linhas = bytes.split('\n');
    linhas.removeLast();  // after the last line end
    ASSERT_EQ(linhas.size(), 10);
    for (const QByteArray &l : linhas) {
        EXPECT_TRUE(l.endsWith('\r'));
        // 240 positions plus the CR. These are bytes, so an accented letter written in UTF-8 would
        // make the line too long.
        EXPECT_EQ(l.size(), 241);
    }
    // mid() counts from 0, so 157 is position 158 of the layout, the file number.
    EXPECT_EQ(linhas[0].mid(157, 6), "000042");
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/") + QFileInfo(arquivo).fileName(), arquivo);

    // The folder is never created, so the call has to fail with an error and not return a path.
    c.DirArqRemessa = dir.file(QStringLiteral("nao-existe"));
    EXPECT_THROW(c.GerarRemessa(43), base::Error);
}

TEST(Remessa, TitleMissingRequiredDataIsRefusedByName)
{
    // Each case spoils one field of an otherwise complete title. std::function lets lambdas of
    // different types share the array. A name made only of blanks counts as missing, and a
    // document of 10 digits is neither a CPF (11) nor a CNPJ (14).
    const struct {
        const char *nome;
        std::function<void(boleto::Titulo &)> estraga;
        const char *mensagem;
    } casos[] = {
        {"sem vencimento", [](boleto::Titulo &t) { t.Vencimento = QDate(); }, "Título 2: data de vencimento não informada."},
        {"valor zero", [](boleto::Titulo &t) { t.ValorDocumento = 0; }, "Título 2: valor do documento deve ser maior que zero."},
        {"sem pagador", [](boleto::Titulo &t) { t.Sacado.NomeSacado = QStringLiteral("  "); }, "Título 2: nome do pagador não informado."},
        {"documento de 10 dígitos", [](boleto::Titulo &t) { t.Sacado.CNPJCPF = QStringLiteral("1234567890"); },
         "Título 2: CPF/CNPJ do pagador inválido: \"1234567890\"."},
        {"nosso número com letra", [](boleto::Titulo &t) { t.NossoNumero = QStringLiteral("7A"); }, "Nosso Número inválido: \"7A\""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Built anew for each case, since the damage stays in the title and would otherwise add
        // up.
        boleto::Cobranca c = comDoisTitulos(TipoCobranca::cobBradesco, "09", "75896452", "2");
        // Document number, nosso número and place in the list are then all 2, the number the
        // messages give.
        c.ListadeBoletos()[1].NumeroDocumento = QStringLiteral("2");
        caso.estraga(c.ListadeBoletos()[1]);
        // The same spoiled collection goes through both layouts: the message must not depend on
        // the layout, and a refused call must leave the object usable for the next.
        for (const auto layout : {boleto::LayoutRemessa::c240, boleto::LayoutRemessa::c400}) {
            c.LayoutRemessa = layout;
            try {
                c.linhasRemessa(1, kGeracao);
                ADD_FAILURE() << "no error";
            } catch (const base::Error &e) {
                EXPECT_EQ(e.message().toStdString(), caso.mensagem);
            }
        }
    }
}

TEST(Remessa, CnpjWithLettersGoesAsItIs)
{
    boleto::Cobranca c = comDoisTitulos(TipoCobranca::cobBradesco, "09", "75896452", "2");
    // Punctuation is dropped and letters are raised to capitals: 12.abc.345/01de-35 becomes
    // 12ABC34501DE35. Those 14 characters fill the CNAB 400 field and take one leading zero in the
    // 15 positions of segment Q.
    c.ListadeBoletos()[1].Sacado.CNPJCPF = QStringLiteral("12.abc.345/01de-35");
    const QStringList l240 = c.linhasRemessa(1, kGeracao);
    confere(l240[6], {{"tipo inscrição", 18, 1, "2"}, {"CNPJ", 19, 15, "012ABC34501DE35"}});
    c.LayoutRemessa = boleto::LayoutRemessa::c400;
    const QStringList l400 = c.linhasRemessa(1, kGeracao);
    confere(l400[2], {{"tipo inscrição", 219, 2, "02"}, {"CNPJ", 221, 14, "12ABC34501DE35"}});
}

} // namespace
