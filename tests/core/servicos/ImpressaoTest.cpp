// The receipt-printer service on a captured printer port: the model table, the terminal's
// defaults, the tags, the cut only where the text asks, and the path of a terminal without an
// ESC/POS printer.
#include "ServicosFixture.h"

#include "core/CamposDataset.h"
#include "core/DMImpressao.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"

#include <QFile>
#include <QImage>

using namespace core;

namespace servicostest {
namespace {

const QString kRecibo = QStringLiteral("<ce><n>LOJA EXEMPLO</n></ce>\n</linha_simples>\nCAFÉ EXPRESSO        1 x 5,50\n"
                                       "<ad>TOTAL R$ 5,50</ad>\n</linha_dupla>\n</corte>");

class ImpressaoTest : public ServicosTest {
protected:
    // Prints `texto` on a captured printer with these terminal columns; the bytes that arrived.
    QByteArray imprime(const QVariantMap &colunas, const QString &texto = kRecibo)
    {
        testsupport::CapturingPrinter impressora;
        QVariantMap c{{"TIPOIMPRESSORA", "2"}, {"PORTA", impressora.port()}};
        for (auto it = colunas.begin(); it != colunas.end(); ++it)
            c.insert(it.key(), it.value());
        terminal(c);
        TDMImpressao servico(*dados);
        servico.ConfiguraImpressora(QString());
        servico.ImprimeLogo();
        servico.ImprimeTexto(texto);
        // What the service sent: the same text rendered alone tells how many bytes to wait for.
        // The text's job comes last: wait until it has arrived whole.
        const QByteArray esperado = servico.DAZuPosPrinter1.render(texto);
        servico.DAZuPosPrinter1.Desativar();
        QByteArray chegou = impressora.waitForBytes(esperado.size());
        while (!chegou.endsWith(esperado)) {
            const QByteArray mais = impressora.waitForBytes(chegou.size() + 1);
            if (mais.size() == chegou.size())
                break;
            chegou = mais;
        }
        return chegou;
    }
};

TEST_F(ImpressaoTest, ElginAndEpson_SameBytes)
{
    const QByteArray elgin = imprime({{"MODELO", "ELGIN"}, {"COLUNAS", 48}});
    const QByteArray epson = imprime({{"MODELO", "EPSON"}, {"COLUNAS", 48}});
    EXPECT_EQ(elgin, epson);
    EXPECT_TRUE(elgin.startsWith("\x1b@")); // an ESC/POS job
    testsupport::guardaArtefato(QStringLiteral("core/recibo-elgin.bin"), elgin);
    // Byte for byte the receipt the golden file holds (ESC/POS reset, code page 850, bold and
    // centring commands, 48-column rules, 5 lines fed and a full cut).
    QFile golden(QStringLiteral(SERVICOS_GOLDEN_DIR "/recibo-elgin.bin"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(elgin, golden.readAll());
}

TEST_F(ImpressaoTest, ModelTable_NamesComparedExactly)
{
    const QByteArray texto = imprime({{"MODELO", "TEXTO"}});
    const struct {
        const char *modelo;
        bool comoTexto;
    } casos[] = {{"elgin", true}, {"Epson", true}, {"QUALQUER", true}, {"", true}, {"EPSON", false}, {"BEMATECH", false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.modelo);
        const QByteArray bytes = imprime({{"MODELO", QString::fromLatin1(k.modelo)}});
        EXPECT_EQ(bytes == texto, k.comoTexto);
    }
    // Plain text: no escape sequence at all, the tags decoded into text.
    EXPECT_FALSE(texto.contains('\x1b'));
    EXPECT_TRUE(texto.contains("LOJA EXEMPLO"));
    EXPECT_FALSE(texto.contains("<n>"));
}

TEST_F(ImpressaoTest, EmptyColumns_42DashRule_AndDefaultsForTextNotANumber)
{
    TDMImpressao servico(*dados);
    const QByteArray bytes = imprime({{"MODELO", "EPSON"}, {"COLUNAS", QVariant()}, {"LINHAS_ENTRE_CUPOM", "X"}},
                                     QStringLiteral("</linha_simples>"));
    EXPECT_TRUE(bytes.contains(QByteArray(42, '-')));
    EXPECT_FALSE(bytes.contains(QByteArray(43, '-')));
    testsupport::CapturingPrinter impressora;
    terminal({{"TIPOIMPRESSORA", "2"}, {"PORTA", impressora.port()}, {"MODELO", "EPSON"}, {"COLUNAS", QVariant()},
              {"LINHAS_ENTRE_CUPOM", "X"}, {"ESPACO_ENTRE_LINHAS", QVariant()}, {"L1", QVariant()}, {"L3", QVariant()}});
    servico.ConfiguraImpressora(QString());
    EXPECT_EQ(servico.DAZuPosPrinter1.ColunasFonteNormal(), 42);
    EXPECT_EQ(servico.DAZuPosPrinter1.LinhasEntreCupons(), 5);
    EXPECT_EQ(servico.DAZuPosPrinter1.EspacoEntreLinhas(), 0);
    EXPECT_EQ(servico.DAZuPosPrinter1.ConfigLogo().keyCode1, 32);
    EXPECT_EQ(servico.DAZuPosPrinter1.ConfigLogo().factorX, 1);
}

TEST_F(ImpressaoTest, CutOnlyWhereTheTextSaysSo)
{
    TDMImpressao servico(*dados);
    const QByteArray corte = servico.DAZuPosPrinter1.render(QStringLiteral("</corte>")).mid(
        servico.DAZuPosPrinter1.render(QString()).size());
    ASSERT_FALSE(corte.isEmpty());
    const QByteArray com = imprime({{"MODELO", "EPSON"}});
    const QByteArray sem = imprime({{"MODELO", "EPSON"}}, QStringLiteral("SEM CORTE\n</linha_dupla>"));
    EXPECT_TRUE(com.contains("\x1dV")); // ESC/POS paper cut
    EXPECT_FALSE(sem.contains("\x1dV"));
}

TEST_F(ImpressaoTest, Port_TerminalsInLowerCase_CallersAsGiven)
{
    TDMImpressao servico(*dados);
    terminal({{"TIPOIMPRESSORA", "2"}, {"PORTA", "COM3"}, {"MODELO", "EPSON"}});
    try {
        servico.ConfiguraImpressora(QString());
    } catch (const std::exception &) {
        // This computer may have no third serial port; the port's name is what is checked.
    }
    EXPECT_EQ(servico.DAZuPosPrinter1.Porta(), QStringLiteral("com3"));
    servico.DAZuPosPrinter1.Desativar();
    testsupport::CapturingPrinter cozinha;
    servico.ConfiguraImpressora(cozinha.port());
    EXPECT_EQ(servico.DAZuPosPrinter1.Porta(), cozinha.port());
    EXPECT_TRUE(servico.DAZuPosPrinter1.Ativo());
    servico.DAZuPosPrinter1.Desativar();
}

TEST_F(ImpressaoTest, TerminalWithoutEscPos_NothingConfigured_PrintFails)
{
    for (const char *tipo : {"1", "3", ""}) {
        SCOPED_TRACE(tipo);
        terminal({{"TIPOIMPRESSORA", QString::fromLatin1(tipo)}, {"PORTA", "COM3"}, {"MODELO", "EPSON"}});
        TDMImpressao servico(*dados);
        servico.ConfiguraImpressora(QString());
        servico.ImprimeLogo();
        EXPECT_FALSE(servico.DAZuPosPrinter1.Ativo());
        EXPECT_TRUE(servico.DAZuPosPrinter1.Porta().isEmpty());
        // Callers check first and say "Erro ao imprimir!"; the print itself refuses.
        EXPECT_THROW(servico.ImprimeTexto(kRecibo), base::Error);
    }
}

TEST_F(ImpressaoTest, Logo_PrintedCentredBeforeTheText_MissingFileSilently)
{
    const QString logo = pasta.path() + QStringLiteral("/logo.png");
    QImage imagem(16, 8, QImage::Format_RGB32);
    imagem.fill(Qt::black);
    ASSERT_TRUE(imagem.save(logo));
    executa(QStringLiteral("update vendas_parametros set logomarca = :l"), {{"l", logo}});
    core::reabre(dados->qryConfig);
    const QByteArray comLogo = imprime({{"MODELO", "EPSON"}}, QStringLiteral("X"));
    executa(QStringLiteral("update vendas_parametros set logomarca = :l"), {{"l", pasta.path() + QStringLiteral("/nao-existe.png")}});
    core::reabre(dados->qryConfig);
    const QByteArray semLogo = imprime({{"MODELO", "EPSON"}}, QStringLiteral("X"));
    EXPECT_GT(comLogo.size(), semLogo.size());
    EXPECT_TRUE(comLogo.contains("\x1dv0")); // raster image
    EXPECT_TRUE(comLogo.endsWith(semLogo));
}

} // namespace
} // namespace servicostest
