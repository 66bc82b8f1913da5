// Return files built here from the layouts' positions (FEBRABAN CNAB 240 segments T and U; the CNAB
// 400 return details of Bradesco and Itaú, as their manuals place the fields; not checked against
// the documents, which are not on this machine) and read into titles, occurrences and amounts.
#include "BoletoFixtures.h"

#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace boletotest;
using boleto::TipoCobranca;
using boleto::TipoOcorrencia;

namespace {

// A line of `tamanho` blanks with fields put at the manual's 1-based positions.
class Linha {
public:
    // Parentheses matter: QString(n, char) repeats the blank n times.
    explicit Linha(int tamanho) : m_s(tamanho, u' ') {}
    // Overwrites as many characters as the text has, so the line keeps its length while the text
    // ends within it; a text running past the end would lengthen the line. Nothing is padded, so
    // callers pass numbers already at full width. Returning the object allows chaining, and a
    // later call wins over an earlier one at the same place.
    Linha &em(int posicao, const QString &texto)
    {
        m_s.replace(posicao - 1, texto.size(), texto);
        return *this;
    }
    QString s() const { return m_s; }

private:
    QString m_s;
};

// Every line, the last included, ends in CR LF, as in the files the remittance side writes.
// Latin-1 gives one byte per position.
QByteArray arquivo(const QStringList &linhas)
{
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Texts exactly as they stand in the line: a two-digit occurrence, amounts of 15 digits in cents,
// and ten positions of two-character reasons filled with blanks.
struct Titulo240 {
    const char *ocorrencia;
    const char *pago;
    const char *juros;
    const char *tarifa;
    const char *motivos;
};

// The T and U segments of one title with the given nosso número field.
QStringList segmentos(const QString &banco, int seq, const QString &campoNosso, const Titulo240 &t)
{
    // Segment T identifies the title and carries the fee and the reasons. Document and own number
    // are built from seq, so the first title gets DOC-1 and SEU-1 and a mixed-up title would show.
    const Linha tl = Linha(240).em(1, banco).em(4, "0001").em(8, "3").em(9, QString::number(seq).rightJustified(5, u'0'))
                         .em(14, "T").em(16, t.ocorrencia).em(38, campoNosso).em(58, "1").em(59, "DOC-" + QString::number(seq))
                         .em(74, "21022025").em(82, "000000000123456").em(97, "237").em(100, "012340").em(106, "SEU-" + QString::number(seq))
                         .em(133, "1").em(134, "000012345678909").em(149, "JOSE DA CONCEICAO ARAUJO")
                         .em(199, t.tarifa).em(214, t.motivos);
    // Segment U takes the next sequence number, which is why callers advance seq by 2. It repeats
    // the occurrence and brings interest, the paid amount at 78 and again at 93, then the dates of
    // occurrence and credit.
    const Linha ul = Linha(240).em(1, banco).em(4, "0001").em(8, "3").em(9, QString::number(seq + 1).rightJustified(5, u'0'))
                         .em(14, "U").em(16, t.ocorrencia).em(18, t.juros).em(33, "000000000000000").em(48, "000000000000000")
                         .em(63, "000000000000000").em(78, t.pago).em(93, t.pago).em(108, "000000000000000")
                         .em(123, "000000000000000").em(138, "04032025").em(146, "05032025");
    // T comes before U; the two lines together describe one title.
    return {tl.s(), ul.s()};
}

// The field is the same text the remittance test expects from the same bank, so the two tests
// together show that a number sent can be recognised when it returns.
struct Caso {
    const char *nome;
    TipoCobranca tipo;
    const char *campoNosso;  // 38-57 as the bank writes it
    const char *nossoNumero; // what the title gets back
};
// Makes GoogleTest print the bank's name instead of the bytes of the struct.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class Retorno240 : public testing::TestWithParam<Caso> {};

TEST_P(Retorno240, TitlesOccurrencesAndAmountsAreRead)
{
    const Caso &c = GetParam();
    boleto::Cobranca cobranca = cobrancaPara(c.tipo);
    const QString banco = QString::number(cobranca.numeroBanco()).rightJustified(3, u'0');
    QStringList l;
    // Position 143 is 2 for a return where a remittance has 1. The file date and the number 123
    // are read back below.
    l << Linha(240).em(1, banco).em(4, "0000").em(8, "0").em(143, "2").em(144, "05032025").em(152, "083000").em(158, "000123").s();
    l << Linha(240).em(1, banco).em(4, "0001").em(8, "1").em(9, "T").s();
    // Paid with interest: 1234,56 + 1,50 = 1236,06. The fee of 2,10 is a separate amount.
    l << segmentos(banco, 1, QString::fromLatin1(c.campoNosso), {"06", "000000000123606", "000000000000150", "000000000000210", "          "});
    l << segmentos(banco, 3, QString::fromLatin1(c.campoNosso), {"02", "000000000000000", "000000000000000", "000000000000000", "          "});
    // Two reasons, A1 and B2, written without a separator.
    l << segmentos(banco, 5, QString::fromLatin1(c.campoNosso), {"03", "000000000000000", "000000000000000", "000000000000000", "A1B2      "});
    // A code with no known meaning, to see that the title is kept and a warning raised.
    l << segmentos(banco, 7, QString::fromLatin1(c.campoNosso), {"99", "000000000000000", "000000000000000", "000000000000000", "          "});
    // Batch header, eight segments and batch trailer make 10; with the file header and trailer the
    // next line says 12.
    l << Linha(240).em(1, banco).em(4, "0001").em(8, "5").em(18, "000010").s();
    l << Linha(240).em(1, banco).em(4, "9999").em(8, "9").em(18, "000001").em(24, "000012").s();
    const QByteArray bytes = arquivo(l);
    // Saved before reading, so the file is there to look at even if lerRetorno throws.
    testsupport::guardaArtefato(QStringLiteral("boleto/retorno-240-%1.RET").arg(QLatin1String(c.nome)), bytes);

    cobranca.lerRetorno(bytes);
    EXPECT_EQ(cobranca.DataArquivo, QDate(2025, 3, 5));
    EXPECT_EQ(cobranca.NumeroArquivo, 123);
    const auto &t = cobranca.ListadeBoletos();
    // Stops here on a wrong count, since the checks below index up to t[3].
    ASSERT_EQ(t.size(), 4u) << "the unknown occurrence is kept, not dropped";
    // All four entries carry the same number and still stay four titles: the reader does not merge
    // occurrences of one title.
    for (const boleto::Titulo &x : t)
        EXPECT_EQ(x.NossoNumero.toStdString(), c.nossoNumero);

    EXPECT_EQ(t[0].OcorrenciaOriginal.Tipo, TipoOcorrencia::toRetornoLiquidado);
    // The number is checked besides the name, so inserting an enumerator that shifts the values
    // would fail here.
    EXPECT_EQ(int(t[0].OcorrenciaOriginal.Tipo), 205);
    EXPECT_EQ(t[0].NumeroDocumento, QStringLiteral("DOC-1"));
    EXPECT_EQ(t[0].SeuNumero, QStringLiteral("SEU-1"));
    EXPECT_EQ(t[0].Vencimento, QDate(2025, 2, 21));
    EXPECT_EQ(t[0].ValorDocumento, base::Currency::fromString("1234,56"));
    EXPECT_EQ(t[0].ValorPago, base::Currency::fromString("1236,06"));
    // In this layout the received amount is read from segment U and the fee is not taken off,
    // unlike in the CNAB 400 tests below.
    EXPECT_EQ(t[0].ValorRecebido, base::Currency::fromString("1236,06"));
    EXPECT_EQ(t[0].ValorMoraJuros, base::Currency::fromString("1,50"));
    EXPECT_EQ(t[0].ValorDespesaCobranca, base::Currency::fromString("2,10"));
    EXPECT_EQ(t[0].DataOcorrencia, QDate(2025, 3, 4));
    EXPECT_EQ(t[0].DataCredito, QDate(2025, 3, 5));
    // Comes from position 97 of segment T, so it is 237 whatever bank issued the file.
    EXPECT_EQ(t[0].Liquidacao.Banco, QStringLiteral("237"));
    EXPECT_EQ(t[0].Sacado.NomeSacado, QStringLiteral("JOSE DA CONCEICAO ARAUJO"));

    EXPECT_EQ(int(t[1].OcorrenciaOriginal.Tipo), 246) << "registration confirmed";
    EXPECT_TRUE(t[1].ValorRecebido.isZero());
    EXPECT_EQ(int(t[2].OcorrenciaOriginal.Tipo), 247) << "registration refused";
    // The field is cut every two characters and the blank rest is dropped, leaving two entries and
    // not five.
    EXPECT_EQ(t[2].MotivoRejeicaoComando, (QStringList{"A1", "B2"}));
    EXPECT_EQ(t[3].OcorrenciaOriginal.Tipo, TipoOcorrencia::toRetornoOcorrenciaDesconhecida);
    EXPECT_EQ(t[3].OcorrenciaOriginal.Codigo, QStringLiteral("99"));
    // Comparing the whole list also proves that the three known occurrences raise no warning.
    EXPECT_EQ(cobranca.avisosRetorno(),
              QStringList{QStringLiteral("Título %1: Ocorrência desconhecida: 99").arg(QLatin1String(c.nossoNumero))});
}

// The reader takes the number out of the bank's field and leaves its leading zeros. Bradesco: 009
// and five zeros are skipped and the final 6 dropped, giving 00075896452. Itaú: 110123456788 loses
// 110 and the last 8, giving 12345678.
INSTANTIATE_TEST_SUITE_P(Bancos, Retorno240, testing::Values(
    Caso{"BancoDoBrasil", TipoCobranca::cobBancoDoBrasil, "12345670000001758   ", "0000001758"},
    Caso{"Banrisul", TipoCobranca::cobBanrisul, "0000927422          ", "00009274"},
    Caso{"Santander", TipoCobranca::cobSantander, "00000005666124578002", "566612457800"},
    Caso{"Caixa", TipoCobranca::cobCaixaEconomica, "00014000000000000019", "000000000000019"},
    Caso{"Bradesco", TipoCobranca::cobBradesco, "00900000000758964526", "00075896452"},
    Caso{"Itau", TipoCobranca::cobItau, "110123456788        ", "12345678"},
    Caso{"Sicredi", TipoCobranca::cobSicred, "252000037           ", "00003"},
    Caso{"Sicoob", TipoCobranca::cobBancoSicoob, "000000058001014     ", "0000058"}),
    [](const testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// A CNAB 400 return detail with the fields Bradesco and Itaú both place alike.
Linha detalhe400(const QString &ocorrencia, const QString &pago, const QString &tarifa, int seq)
{
    // Amounts have 13 digits and years two. The line is returned by value so that each test can
    // chain the fields its bank places elsewhere, above all the nosso número. Callers start seq at
    // 2, the header being record 1.
    return Linha(400).em(1, "1").em(109, ocorrencia).em(111, "040325").em(117, "DOC-" + QString::number(seq))
        .em(147, "210225").em(153, "0000000123456").em(166, "237").em(169, "01234").em(174, "01").em(176, tarifa)
        .em(254, pago).em(267, "0000000000150").em(296, "050325").em(395, QString::number(seq).rightJustified(6, u'0'));
}

TEST(Retorno400, BradescoDetailsAreRead)
{
    boleto::Cobranca c = cobrancaPara(TipoCobranca::cobBradesco);
    c.LayoutRemessa = boleto::LayoutRemessa::c400;
    QStringList l;
    l << Linha(400).em(1, "02RETORNO01COBRANCA").em(77, "237BRADESCO").em(95, "050325").em(109, "00321").em(395, "000001").s();
    // Twelve positions from 71: the number 00075896452 and its check digit 6, which the title does
    // not keep.
    l << detalhe400("06", "0000000123606", "0000000000210", 2).em(38, "SEU-2").em(71, "000758964526").s();
    l << detalhe400("10", "0000000000000", "0000000000000", 3).em(71, "000758964526").s();
    // The meaning of 09 depends on the bank: it must become 120 here and 127 in the Itaú test.
    l << detalhe400("09", "0000000000000", "0000000000000", 4).em(71, "000758964526").s();
    l << detalhe400("77", "0000000000000", "0000000000000", 5).em(71, "000758964526").s();
    l << Linha(400).em(1, "9201237").em(18, "00000004").em(395, "000006").s();
    const QByteArray bytes = arquivo(l);
    testsupport::guardaArtefato(QStringLiteral("boleto/retorno-400-Bradesco.RET"), bytes);
    c.lerRetorno(bytes);
    EXPECT_EQ(c.DataArquivo, QDate(2025, 3, 5));
    EXPECT_EQ(c.NumeroArquivo, 321);
    const auto &t = c.ListadeBoletos();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].NossoNumero, QStringLiteral("00075896452"));
    EXPECT_EQ(t[0].SeuNumero, QStringLiteral("SEU-2"));
    EXPECT_EQ(t[0].NumeroDocumento, QStringLiteral("DOC-2"));
    EXPECT_EQ(int(t[0].OcorrenciaOriginal.Tipo), 205);
    EXPECT_EQ(t[0].ValorPago, base::Currency::fromString("1236,06"));
    EXPECT_EQ(t[0].ValorDespesaCobranca, base::Currency::fromString("2,10"));
    // Worked out by the reader in this layout: 1236,06 − 2,10 = 1233,96.
    EXPECT_EQ(t[0].ValorRecebido, base::Currency::fromString("1233,96")) << "paid less the fee";
    EXPECT_EQ(t[0].ValorMoraJuros, base::Currency::fromString("1,50"));
    EXPECT_EQ(t[0].DataOcorrencia, QDate(2025, 3, 4));
    EXPECT_EQ(t[0].DataCredito, QDate(2025, 3, 5));
    EXPECT_EQ(int(t[1].OcorrenciaOriginal.Tipo), 118) << "written off by the agency's instruction";
    EXPECT_EQ(int(t[2].OcorrenciaOriginal.Tipo), 120) << "written off through a file";
    EXPECT_EQ(t[3].OcorrenciaOriginal.Tipo, TipoOcorrencia::toRetornoOcorrenciaDesconhecida);
    EXPECT_EQ(c.avisosRetorno(), QStringList{QStringLiteral("Título 00075896452: Ocorrência desconhecida: 77")});
}

TEST(Retorno400, ItauDetailsAreRead)
{
    // LayoutRemessa is left at its default, yet the 400-position lines are read: the layout of a
    // return follows from the file.
    boleto::Cobranca c = cobrancaPara(TipoCobranca::cobItau);
    QStringList l;
    l << Linha(400).em(1, "02RETORNO01COBRANCA").em(27, "005700123457").em(77, "341BANCO ITAU SA").em(95, "050325")
             .em(109, "00045").em(395, "000001").s();
    // Carteira at 83, then the eight digits 12345678 and the check digit 8, which is dropped. The
    // payer's name stands only in this detail.
    l << detalhe400("06", "0000000123606", "0000000000210", 2).em(83, "110").em(86, "123456788").em(325, "JOSE DA CONCEICAO ARAUJO").s();
    l << detalhe400("09", "0000000000000", "0000000000000", 3).em(83, "110").em(86, "123456788").s();
    // Itaú's reasons start at 378, again two characters each: 0305 gives 03 and 05.
    l << detalhe400("03", "0000000000000", "0000000000000", 4).em(83, "110").em(86, "123456788").em(378, "0305    ").s();
    l << Linha(400).em(1, "9201341").em(395, "000005").s();
    c.lerRetorno(arquivo(l));
    EXPECT_EQ(c.NumeroArquivo, 45);
    const auto &t = c.ListadeBoletos();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].NossoNumero, QStringLiteral("12345678"));
    EXPECT_EQ(t[0].Carteira, QStringLiteral("110"));
    EXPECT_EQ(int(t[0].OcorrenciaOriginal.Tipo), 205);
    EXPECT_EQ(t[0].ValorRecebido, base::Currency::fromString("1233,96"));
    EXPECT_EQ(t[0].Sacado.NomeSacado, QStringLiteral("JOSE DA CONCEICAO ARAUJO"));
    EXPECT_EQ(int(t[1].OcorrenciaOriginal.Tipo), 127) << "simple write-off";
    EXPECT_EQ(int(t[2].OcorrenciaOriginal.Tipo), 247);
    EXPECT_EQ(t[2].MotivoRejeicaoComando, (QStringList{"03", "05"}));
    // Every code used here is known for Itaú, so there must be no warning.
    EXPECT_TRUE(c.avisosRetorno().isEmpty());
}

TEST(Retorno, FileFromTheReturnFolderIsRead)
{
    testsupport::TempDir dir;
    boleto::Cobranca c = cobrancaPara(TipoCobranca::cobItau);
    QFile f(dir.file(QStringLiteral("CN05030.RET")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Header and trailer hold only a few fields, and the detail has no carteira; the file must
    // still be read. The number field 000000013 is 00000001 with check digit 3.
    f.write(arquivo({Linha(400).em(1, "02RETORNO").em(77, "341").em(95, "050325").em(109, "00007").s(),
                     detalhe400("02", "0000000000000", "0000000000000", 2).em(86, "000000013").s(),
                     Linha(400).em(1, "9").s()}));
    // Closing flushes the buffer; LerRetorno opens the file by its path and might otherwise find
    // it incomplete.
    f.close();
    // Folder and file name are set apart, and LerRetorno has to join them.
    c.DirArqRetorno = dir.path();
    c.NomeArqRetorno = QStringLiteral("CN05030.RET");
    c.LerRetorno();
    ASSERT_EQ(c.ListadeBoletos().size(), 1u);
    EXPECT_EQ(c.ListadeBoletos().front().NossoNumero, QStringLiteral("00000001"));
    EXPECT_EQ(c.NumeroArquivo, 7);
}

TEST(Retorno, FilesThatAreNotThisBanksReturnAreRefused)
{
    // Lines are numbered from 1 in the messages. The length of the first line must be 240 or 400,
    // and the others are then held to it: 399 after a 400 is refused. A file with just a line end
    // counts as empty, not as a line of no positions.
    const struct {
        const char *nome;
        QByteArray bytes;
        QString mensagem;
    } casos[] = {
        {"outro banco", arquivo({Linha(240).em(1, "237").em(8, "0").s()}),
         QStringLiteral("Arquivo de retorno é do banco 237, não do banco configurado (341).")},
        {"linha curta", arquivo({Linha(400).em(1, "02RETORNO").em(77, "341").s(), Linha(399).s()}),
         QStringLiteral("Arquivo de retorno inválido: a linha 2 tem 399 posições (esperado 400).")},
        {"tamanho errado", arquivo({Linha(300).s()}),
         QStringLiteral("Arquivo de retorno inválido: a linha 1 tem 300 posições (esperado 240 ou 400).")},
        {"vazio", QByteArray("\r\n"), QStringLiteral("Arquivo de retorno vazio.")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        boleto::Cobranca c = cobrancaPara(TipoCobranca::cobItau);
        // A title already in the list, to show that a refused file neither clears the list nor
        // adds to it.
        c.CriarTituloNaLista();
        try {
            c.lerRetorno(caso.bytes);
            ADD_FAILURE() << "no error";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        EXPECT_EQ(c.ListadeBoletos().size(), 1u) << "the list is left as it was";
        // Blanks in the case name become hyphens for the file name: "linha curta" is kept as
        // retorno-linha-curta.RET.
        testsupport::guardaArtefato(QStringLiteral("invalid/boleto/retorno-%1.RET").arg(QString::fromLatin1(caso.nome).replace(u' ', u'-')), caso.bytes);
    }
}

} // namespace
