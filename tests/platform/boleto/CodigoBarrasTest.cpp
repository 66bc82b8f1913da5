// Nosso número check digits, due-date factor, barcode and digitable line of each bank.
//
// No bank or FEBRABAN document can be fetched on this machine, so the expected values below were
// worked out by hand from the published rules (FEBRABAN's barcode layout for bank slips: field
// order, modulo-11 general digit with weights 2..9 and 1 for results 0, 10 and 11, modulo-10 field
// digits; FEBRABAN's notice on the due-date factor reaching 9999 on 21/02/2025 and restarting at
// 1000 on 22/02/2025; each bank's collection manual for its free field and nosso número digit),
// in a separate script, not with this code. The nosso número digits marked "manual example" are
// the worked examples these manuals print, as remembered: they were not checked against the
// documents themselves.
#include "BoletoFixtures.h"

#include "platform/base/Error.h"
#include "platform/boleto/Febraban.h"

#include <gtest/gtest.h>

using namespace boletotest;
using boleto::TipoCobranca;

namespace {

TEST(FatorVencimento, CountsFromTheBaseDateAndRestartsOn22February2025)
{
    const struct {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(2000, 7, 3), 1000},   // FEBRABAN: factor 1000 is 03/07/2000
        {QDate(2000, 7, 4), 1001},
        {QDate(2025, 1, 15), 9962},
        {QDate(2025, 2, 21), 9999},  // the last day of the first cycle
        {QDate(2025, 2, 22), 1000},  // the restart
        {QDate(2025, 2, 23), 1001},
        {QDate(2025, 3, 10), 1016},
        {QDate(), 0},                // no due date: payable on presentation
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.data.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        EXPECT_EQ(boleto::fatorVencimento(c.data), c.fator);
    }
    EXPECT_THROW(boleto::fatorVencimento(QDate(2000, 7, 2)), base::Error);
}

TEST(Modulos, FebrabanExamples)
{
    // Modulo 10 of the first field "0019000000" -> 9 (sum 21 of the weighted digits).
    EXPECT_EQ(boleto::modulo10(QStringLiteral("001900000")), 9);
    EXPECT_EQ(boleto::modulo10(QStringLiteral("0000000000")), 0);
    // Products above 9 are summed digit by digit: 9*2 = 18 -> 1+8.
    EXPECT_EQ(boleto::modulo10(QStringLiteral("9")), 1);
}

struct DigitoCaso {
    const char *nome;
    TipoCobranca tipo;
    const char *nossoNumero;
    const char *carteira;
    const char *impresso;
};
void PrintTo(const DigitoCaso &c, std::ostream *os) { *os << c.nome; }

class DigitoNossoNumero : public testing::TestWithParam<DigitoCaso> {};

TEST_P(DigitoNossoNumero, IsTheBanksCheckDigit)
{
    const DigitoCaso &c = GetParam();
    boleto::Cobranca cobranca = cobrancaPara(c.tipo);
    boleto::Titulo t = titulo(QString::fromLatin1(c.nossoNumero), QDate(2025, 1, 15), "10,00", QString::fromLatin1(c.carteira));
    EXPECT_EQ(cobranca.MontarCampoNossoNumero(t).toStdString(), c.impresso);
}

INSTANTIATE_TEST_SUITE_P(Bancos, DigitoNossoNumero, testing::Values(
    // Itaú manual example: agency 0057, account 12345, wallet 110, number 12345678 -> DAC 8.
    DigitoCaso{"ItauManual", TipoCobranca::cobItau, "12345678", "110", "110/12345678-8"},
    // Bradesco manual example: wallet 19, number 00000000002 -> 8.
    DigitoCaso{"BradescoManual", TipoCobranca::cobBradesco, "2", "19", "19/00000000002-8"},
    // Bradesco: a remainder of 1 gives the letter P (wallet 09, number 00000000002).
    DigitoCaso{"BradescoRestoUm", TipoCobranca::cobBradesco, "2", "09", "09/00000000002-P"},
    // Santander manual example: 566612457800 -> 2.
    DigitoCaso{"SantanderManual", TipoCobranca::cobSantander, "566612457800", "101", "566612457800-2"},
    // Banrisul manual example: 00009274 -> double digit 22.
    DigitoCaso{"BanrisulManual", TipoCobranca::cobBanrisul, "9274", "1", "00009274-22"},
    // Caixa: modality 1, issuer 4, sequence 19; modulo 11 of the 17 digits -> 7.
    DigitoCaso{"Caixa", TipoCobranca::cobCaixaEconomica, "19", "1", "14000000000000019-7"},
    // Sicredi: year 25, byte 2, sequence 00003, over cooperative 0100, station 68, beneficiary 12345 -> 7.
    DigitoCaso{"Sicredi", TipoCobranca::cobSicred, "3", "1", "25/200003-7"},
    // Sicoob: cooperative 4327, client 0001234567, number 0000058, weights 3197 -> 0.
    DigitoCaso{"Sicoob", TipoCobranca::cobBancoSicoob, "58", "1", "0000058-0"},
    // Banco do Brasil with a 7-digit agreement: agreement + 10 digits, no check digit.
    DigitoCaso{"BancoDoBrasilConvenio7", TipoCobranca::cobBancoDoBrasil, "1758", "17", "12345670000001758"},
    DigitoCaso{"BancoDoBrasilConvenio7Inteiro", TipoCobranca::cobBancoDoBrasil, "12345670000001758", "17", "12345670000001758"}),
    [](const testing::TestParamInfo<DigitoCaso> &info) { return std::string(info.param.nome); });

TEST(DigitoNossoNumero, BancoDoBrasilSixDigitAgreementUsesWeights9To2)
{
    boleto::Cobranca c = cobrancaPara(TipoCobranca::cobBancoDoBrasil);
    c.cedente().Convenio = QStringLiteral("123456");
    // 12345600058: weights 9..2 from the right, remainder 0 -> 0; 12345600001 -> 7; 12345600005 ->
    // remainder 10 -> X.
    EXPECT_EQ(c.MontarCampoNossoNumero(titulo("58", QDate(2025, 1, 15), "1", "17")), QStringLiteral("12345600058-0"));
    EXPECT_EQ(c.MontarCampoNossoNumero(titulo("1", QDate(2025, 1, 15), "1", "17")), QStringLiteral("12345600001-7"));
    EXPECT_EQ(c.MontarCampoNossoNumero(titulo("5", QDate(2025, 1, 15), "1", "17")), QStringLiteral("12345600005-X"));
}

struct CodigoCaso {
    const char *nome;
    TipoCobranca tipo;
    const char *nossoNumero;
    const char *carteira;
    QDate vencimento;
    const char *valor;
    const char *codigo;
    const char *linha;
};
void PrintTo(const CodigoCaso &c, std::ostream *os) { *os << c.nome; }

class CodigoDeBarras : public testing::TestWithParam<CodigoCaso> {};

// The line read back into the barcode, independently of the component: fields 1 to 3 without
// their digits give positions 1-4 and 20-44, field 4 the general digit, field 5 factor and value.
QString codigoDaLinha(const QString &formatada)
{
    const QString l = QString(formatada).remove(u'.').remove(u' ');
    return l.left(4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}

TEST_P(CodigoDeBarras, AndDigitableLineFollowTheBankAndFebraban)
{
    const CodigoCaso &c = GetParam();
    boleto::Cobranca cobranca = cobrancaPara(c.tipo);
    if (QLatin1String(c.nome).startsWith(QLatin1String("BancoDoBrasil6"))) {
        cobranca.cedente().Convenio = QStringLiteral("123456");
        cobranca.cedente().Conta = QStringLiteral("12345");
    }
    const boleto::Titulo t = titulo(QString::fromLatin1(c.nossoNumero), c.vencimento, QString::fromLatin1(c.valor),
                                    QString::fromLatin1(c.carteira));
    const QString codigo = cobranca.MontarCodigoBarras(t);
    EXPECT_EQ(codigo.toStdString(), c.codigo);
    EXPECT_EQ(codigo.size(), 44);
    const QString linha = cobranca.MontarLinhaDigitavel(t);
    EXPECT_EQ(linha.toStdString(), c.linha);
    EXPECT_EQ(QString(linha).remove(u'.').remove(u' ').size(), 47);
    EXPECT_EQ(codigoDaLinha(linha), codigo);
}

INSTANTIATE_TEST_SUITE_P(Bancos, CodigoDeBarras, testing::Values(
    CodigoCaso{"BancoDoBrasil7Antes", TipoCobranca::cobBancoDoBrasil, "1758", "17", QDate(2025, 1, 15), "1234,56",
               "00191996200001234560000001234567000000175817", "00190.00009 01234.567004 00001.758176 1 99620000123456"},
    CodigoCaso{"BancoDoBrasil7Depois", TipoCobranca::cobBancoDoBrasil, "1758", "17", QDate(2025, 3, 10), "87,65",
               "00192101600000087650000001234567000000175817", "00190.00009 01234.567004 00001.758176 2 10160000008765"},
    CodigoCaso{"BancoDoBrasil6Antes", TipoCobranca::cobBancoDoBrasil, "58", "17", QDate(2025, 1, 15), "1234,56",
               "00199996200001234561234560005812340001234517", "00191.23454 60005.812346 00012.345179 9 99620000123456"},
    CodigoCaso{"BancoDoBrasil6Depois", TipoCobranca::cobBancoDoBrasil, "58", "17", QDate(2025, 3, 10), "87,65",
               "00191101600000087651234560005812340001234517", "00191.23454 60005.812346 00012.345179 1 10160000008765"},
    CodigoCaso{"BanrisulAntes", TipoCobranca::cobBanrisul, "9274", "1", QDate(2025, 1, 15), "1234,56",
               "04191996200001234562111029000150000092744028", "04192.11107 29000.150002 00927.440289 1 99620000123456"},
    CodigoCaso{"BanrisulDepois", TipoCobranca::cobBanrisul, "9274", "1", QDate(2025, 3, 10), "87,65",
               "04194101600000087652111029000150000092744028", "04192.11107 29000.150002 00927.440289 4 10160000008765"},
    CodigoCaso{"SantanderAntes", TipoCobranca::cobSantander, "566612457800", "101", QDate(2025, 1, 15), "1234,56",
               "03399996200001234569123456756661245780020101", "03399.12347 56756.661247 57800.201014 9 99620000123456"},
    CodigoCaso{"SantanderDepois", TipoCobranca::cobSantander, "566612457800", "101", QDate(2025, 3, 10), "87,65",
               "03391101600000087659123456756661245780020101", "03399.12347 56756.661247 57800.201014 1 10160000008765"},
    CodigoCaso{"CaixaAntes", TipoCobranca::cobCaixaEconomica, "19", "1", QDate(2025, 1, 15), "1234,56",
               "10497996200001234560055077000100040000000190", "10490.05505 77000.100048 00000.001909 7 99620000123456"},
    CodigoCaso{"CaixaDepois", TipoCobranca::cobCaixaEconomica, "19", "1", QDate(2025, 3, 10), "87,65",
               "10491101600000087650055077000100040000000190", "10490.05505 77000.100048 00000.001909 1 10160000008765"},
    CodigoCaso{"BradescoAntes", TipoCobranca::cobBradesco, "75896452", "09", QDate(2025, 1, 15), "1234,56",
               "23799996200001234561172090007589645204030050", "23791.17209 90007.589642 52040.300502 9 99620000123456"},
    CodigoCaso{"BradescoDepois", TipoCobranca::cobBradesco, "75896452", "09", QDate(2025, 3, 10), "87,65",
               "23791101600000087651172090007589645204030050", "23791.17209 90007.589642 52040.300502 1 10160000008765"},
    CodigoCaso{"ItauAntes", TipoCobranca::cobItau, "12345678", "110", QDate(2025, 1, 15), "1234,56",
               "34191996200001234561101234567880057123457000", "34191.10121 34567.880058 71234.570001 1 99620000123456"},
    CodigoCaso{"ItauDepois", TipoCobranca::cobItau, "12345678", "110", QDate(2025, 3, 10), "87,65",
               "34194101600000087651101234567880057123457000", "34191.10121 34567.880058 71234.570001 4 10160000008765"},
    CodigoCaso{"SicrediAntes", TipoCobranca::cobSicred, "3", "1", QDate(2025, 1, 15), "1234,56",
               "74898996200001234561125200003701006812345103", "74891.12529 00003.701000 68123.451038 8 99620000123456"},
    CodigoCaso{"SicrediDepois", TipoCobranca::cobSicred, "3", "1", QDate(2025, 3, 10), "87,65",
               "74891101600000087651125200003701006812345103", "74891.12529 00003.701000 68123.451038 1 10160000008765"},
    CodigoCaso{"SicoobAntes", TipoCobranca::cobBancoSicoob, "58", "1", QDate(2025, 1, 15), "1234,56",
               "75699996200001234561432701123456700000580001", "75691.43279 01123.456707 00005.800016 9 99620000123456"},
    CodigoCaso{"SicoobDepois", TipoCobranca::cobBancoob, "58", "1", QDate(2025, 3, 10), "87,65",
               "75691101600000087651432701123456700000580001", "75691.43279 01123.456707 00005.800016 1 10160000008765"}),
    [](const testing::TestParamInfo<CodigoCaso> &info) { return std::string(info.param.nome); });

TEST(Cobranca, OtherCollectionTypesAreRefusedByName)
{
    for (const TipoCobranca tipo : {TipoCobranca::cobNenhum, TipoCobranca::cobHSBC, TipoCobranca::cobBancoInter,
                                    TipoCobranca::cobCaixaSicob, TipoCobranca::cobBancoSulcredi}) {
        boleto::Cobranca c = cobrancaPara(tipo);
        c.CriarTituloNaLista() = titulo("1", QDate(2025, 3, 10), "10,00", "1");
        const QString esperado = QStringLiteral("Banco não suportado: ") + boleto::nomeTipoCobranca(tipo);
        SCOPED_TRACE(esperado.toStdString());
        try {
            c.MontarCodigoBarras(c.ListadeBoletos().front());
            ADD_FAILURE() << "no error";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), esperado);
        }
        try {
            c.linhasRemessa(1, QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
            ADD_FAILURE() << "no error for the remittance";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), esperado);
        }
    }
}

TEST(Cobranca, CollectionTypeNamesReadBackAsStored)
{
    const QStringList &nomes = boleto::nomesTipoCobranca();
    ASSERT_EQ(nomes.size(), 62);
    EXPECT_EQ(nomes.first(), QStringLiteral("cobNenhum"));
    EXPECT_EQ(nomes.last(), QStringLiteral("cobBancoSulcredi"));
    for (const QString &n : nomes)
        EXPECT_EQ(boleto::nomeTipoCobranca(boleto::tipoCobrancaPorNome(n)), n);
    EXPECT_THROW(boleto::tipoCobrancaPorNome(QStringLiteral("cobBancoQualquer")), base::Error);
}

TEST(Cobranca, NossoNumeroThatIsNotANumberIsRefused)
{
    boleto::Cobranca c = cobrancaPara(TipoCobranca::cobBradesco);
    try {
        c.MontarCodigoBarras(titulo("12A", QDate(2025, 3, 10), "10,00", "09"));
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nosso Número inválido: \"12A\""));
    }
    EXPECT_THROW(c.MontarCodigoBarras(titulo("123456789012", QDate(2025, 3, 10), "10,00", "09")), base::Error)
        << "twelve digits do not fit Bradesco's eleven";
    EXPECT_EQ(c.MontarCodigoBarras(titulo("000075896452", QDate(2025, 1, 15), "1234,56", "009")),
              QStringLiteral("23799996200001234561172090007589645204030050"))
        << "zeros on the left are no part of the number or the wallet";
}

} // namespace
