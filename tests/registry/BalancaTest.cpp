// Scale load files from a real database: which products are exported, at which price and sale
// type, and the Toledo MGV6 item file written for them compared byte for byte with records built
// here from the maker's published ITENSMGV.TXT layout.
#include "ProdutoFixture.h"

#include "registry/Balanca.h"
#include "registry/ui/BalancaForm.h"
#include "registry/ui/ComandosRegistry.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Artifacts.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringConverter>

using namespace registry;
using devices::LoadFileSaleKind;

namespace registrytest {
namespace {

// Today is 15/03/2026 in every test.
const QDateTime kAgora(QDate(2026, 3, 15), QTime(10, 0));

// Products are stored with `pesado` and reach a test by one of two routes: `itens` has the screen
// fill a load in memory, for checks of price, sale type and selection, while btnGerarClick writes
// the file into a folder. Both routes depend on the frozen date, because it decides whether a
// promotion price applies.
class Balanca : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        relogio = std::make_unique<base::ClockOverride>(kAgora);
        tela = std::make_unique<TfrmBalanca>(*dados);
    }
    // A product with scale code `prefixo`, price `preco` and, when given, a promotion.
    void pesado(int codigo, const QString &descricao, const QString &preco, const QString &prefixo = QStringLiteral("1"),
                const QString &promo = {}, const QDate &inicio = {}, const QDate &fim = {}, int empresa = 1)
    {
        // The prices are text with a decimal point, unlike the comma that Currency::fromString
        // gets in the expected values. A null `prefixo`, an empty promotion price and an invalid
        // date are each stored as NULL.
        produto(codigo, descricao,
                {{"PR_VENDA", preco},
                 {"PREFIXO_BALANCA", prefixo.isNull() ? QVariant() : QVariant(prefixo)},
                 {"PRECO_PROMO_VAREJO", promo.isEmpty() ? QVariant() : QVariant(promo)},
                 {"INICIO_PROMOCAO", inicio.isValid() ? QVariant(inicio) : QVariant()},
                 {"FIM_PROMOCAO", fim.isValid() ? QVariant(fim) : QVariant()}},
                empresa);
    }
    void tipoBalanca(const QVariant &tipo)
    {
        // "matching (EMPRESA)" updates the row of company 1 when there is one and inserts it
        // otherwise, so a test can change the setting again and again.
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, TIPO_BALANCA) values (1, :T) matching (EMPRESA)"),
                {{"T", tipo}});
    }
    QList<devices::ScaleLoadItem> itens()
    {
        // Each call fills a load of its own, so items of an earlier call cannot be counted again.
        devices::ScaleLoadFiles carga;
        tela->montaCarga(carga);
        return carga.Produtos;
    }
    // Declared before the screen and therefore destroyed after it: members go in reverse order,
    // and the date stays frozen for as long as the screen exists.
    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<TfrmBalanca> tela;
};

TEST_F(Balanca, PromotionPrice_OnlyWhileTodayIsWithinItsDaysBothIncluded)
{
    const QDate hoje = kAgora.date();
    const struct {
        const char *nome;
        QDate inicio, fim;
        const char *preco;
    } casos[] = {
        {"yesterday to tomorrow", hoje.addDays(-1), hoje.addDays(1), "7,5"},
        {"starts tomorrow", hoje.addDays(1), hoje.addDays(5), "10"},
        {"ended yesterday", hoje.addDays(-5), hoje.addDays(-1), "10"},
        {"first day", hoje, hoje.addDays(5), "7,5"},
        {"last day", hoje.addDays(-5), hoje, "7,5"},
        {"no dates", {}, {}, "10"},
    };
    // Codes are given in the order of the table, starting at 1, and the export comes back in code
    // order. That is what lets lista[i] be compared with casos[i] below.
    int codigo = 1;
    for (const auto &c : casos)
        pesado(codigo++, QString::fromUtf8(c.nome).toUpper(), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("7.5"), c.inicio,
               c.fim);
    const QList<devices::ScaleLoadItem> lista = itens();
    // It has to be an ASSERT: the loop indexes `casos` with the size of `lista`, and a longer list
    // would read past the table.
    ASSERT_EQ(lista.size(), int(std::size(casos)));
    for (int i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(casos[i].nome);
        EXPECT_EQ(lista[i].Codigo, i + 1);
        // The promotion price is 7,5 and the normal one 10. Both limits count, so a promotion that
        // starts or ends on 15/03/2026 gives 7,5, and one without dates does not apply at all.
        EXPECT_EQ(lista[i].ValorVenda, base::Currency::fromString(QString::fromLatin1(casos[i].preco)));
        EXPECT_EQ(lista[i].Validade, 0);
        EXPECT_EQ(lista[i].Setor.Codigo, 1);
        EXPECT_EQ(lista[i].ModeloEtiqueta, 1);
    }
}

TEST_F(Balanca, SaleType_FromTheCompanysScaleSetting)
{
    pesado(1, QStringLiteral("PAO"), QStringLiteral("10"));
    const struct {
        const char *nome;
        QVariant tipo;
        LoadFileSaleKind esperado;
    } casos[] = {
        {"1 weight", QStringLiteral("1"), LoadFileSaleKind::tpvPeso},
        {"2 unit", QStringLiteral("2"), LoadFileSaleKind::tpvUnidade},
        {"3 EAN-13", QStringLiteral("3"), LoadFileSaleKind::tpvEAN13},
        {"0", QStringLiteral("0"), LoadFileSaleKind::tpvPeso},
        {"empty", QStringLiteral(""), LoadFileSaleKind::tpvPeso},
        {"null", QVariant(), LoadFileSaleKind::tpvPeso},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The setting changes while the same screen object lives on, so the sale type must be read
        // again each time a load is built. Only "2" and "3" select another kind; the other values
        // in the table fall back to weight.
        tipoBalanca(c.tipo);
        const auto lista = itens();
        ASSERT_EQ(lista.size(), 1);
        EXPECT_EQ(lista[0].Tipo, c.esperado);
    }
}

TEST_F(Balanca, OnlyProductsWithAScaleCode_OfEveryCompany)
{
    pesado(3, QStringLiteral("QUEIJO KG"), QStringLiteral("40"), QString());
    // Being sold by the kilo is not enough: without a scale code the product stays out.
    executa(QStringLiteral("update PRODUTO set UNIDADE = 'KG' where CODIGO = 3"));
    pesado(4, QStringLiteral("PRESUNTO KG"), QStringLiteral("30"), QStringLiteral(""));
    pesado(9, QStringLiteral("MORTADELA"), QStringLiteral("20"), QStringLiteral("2"), {}, {}, {}, 2);
    pesado(2, QStringLiteral("SALAME"), QStringLiteral("50"), QStringLiteral("7"));
    QList<qint64> codigos;
    for (const auto &i : itens())
        codigos << i.Codigo;
    // 9 belongs to company 2 and is exported too. It was stored before 2, so the expected order
    // comes from the code and not from the insertion.
    EXPECT_EQ(codigos, (QList<qint64>{2, 9}));
}

// ITENSMGV.TXT of the Toledo MGV6, one record per item as the maker's layout gives it: 1-2
// department, 3 kind (0 weight, 1 unit, 2 EAN-13), 4-9 item code, 10-15 price in cents, 16-18
// validity days, 19-68 the description in two lines of 25, then the extra-information, image,
// nutrition codes (zeros), "1" print the validity date, "1" print the packing date, and zeros
// up to column 150; records end in CR LF, text in the Windows code page.
QByteArray registroMGV6(char tipo, int codigo, int centavos, const QString &descricao)
{
    // The pieces add up to 150 columns: 2 + 1 + 6 + 6 + 3 + 50 + 16 + 2 + 64. Code 1 at 990 cents
    // starts with 01, 0, 000001, 000990, 000. The description is padded with blanks to 50 and cut
    // there if longer, since a different width would shift every column after it.
    const QString r = QStringLiteral("01") + QLatin1Char(tipo) + QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0')) +
                      QStringLiteral("%1").arg(centavos, 6, 10, QLatin1Char('0')) + QStringLiteral("000") +
                      descricao.leftJustified(50, QLatin1Char(' '), true) + QString(16, QLatin1Char('0')) + QStringLiteral("11") +
                      QString(64, QLatin1Char('0'));
    // Latin-1 and the Windows code page share the codes of accented letters such as Ã and Ê. Each
    // takes one byte, so columns and bytes stay equal.
    auto cp1252 = QStringEncoder(QStringEncoder::Latin1);
    return QByteArray(cp1252(r)) + "\r\n";
}

TEST_F(Balanca, ToledoMgv6File_EqualsTheRecordsOfThePublishedLayout)
{
    tipoBalanca(QStringLiteral("1"));
    // The promotion runs from yesterday to tomorrow, so the record must carry 990 cents and not
    // 1290.
    pesado(1, QStringLiteral("PÃO FRANCÊS"), QStringLiteral("12.9"), QStringLiteral("1"), QStringLiteral("9.9"),
           kAgora.date().addDays(-1), kAgora.date().addDays(1));
    // At 42 characters this description passes the first line of 25, which ends inside COBERTURA.
    // The text must run on into the second line without a break or padding between them.
    pesado(25, QStringLiteral("BOLO DE CENOURA COM COBERTURA DE CHOCOLATE"), QStringLiteral("18.5"));
    pesado(7, QStringLiteral("SEM BALANCA"), QStringLiteral("1"), QString());
    testsupport::TempDir pasta;
    tela->cbxModelo = TfrmBalanca::modelos().indexOf(QStringLiteral("modToledoMGV6"));
    tela->edtDiretorio = pasta.path();
    // The answer is queued before the click, because the message appears while btnGerarClick is
    // still running.
    dialogos->expectInformation(QStringLiteral("Arquivo gerado com sucesso!"));
    ASSERT_TRUE(tela->btnGerarClick());
    QFile f(pasta.file(QStringLiteral("ITENSMGV.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    // Kept before the comparison, so the written bytes can be looked at when it fails.
    testsupport::guardaArtefato(QStringLiteral("registry/balanca/ITENSMGV.TXT"), escrito);
    // Two records only, in code order: product 7 has no scale code and leaves no trace in the
    // file.
    EXPECT_EQ(escrito, registroMGV6('0', 1, 990, QStringLiteral("PÃO FRANCÊS")) +
                           registroMGV6('0', 25, 1850, QStringLiteral("BOLO DE CENOURA COM COBERTURA DE CHOCOLATE")));
    EXPECT_EQ(tela->status, QStringLiteral("Gerando arquivo ITENSMGV.TXT..."));
    EXPECT_EQ(tela->progresso, tela->progressoMaximo);
}

TEST_F(Balanca, NoFolder_ErrorShownWithItsText)
{
    pesado(1, QStringLiteral("PAO"), QStringLiteral("10"));
    // With no folder the screen reports the error in a dialog and returns false instead of letting
    // an exception out.
    tela->edtDiretorio.clear();
    dialogos->expectError(QStringLiteral("Ocorreu o seguinte erro:\n"));
    EXPECT_FALSE(tela->btnGerarClick());
}

TEST_F(Balanca, Window_MakesFolderAndGenerateAsTheUserDoesIt)
{
    pesado(1, QStringLiteral("PAO"), QStringLiteral("10"));
    ui::TabelaComandos tabela;
    // The window's command is looked up under its menu name, which shows that it is registered and
    // that it opens as a modal window.
    registryui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnBalanca"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Modal);

    testsupport::TempDir pasta;
    registryui::BalancaForm f(*tela);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações de Balança"));
    EXPECT_EQ(f.cbxModelo->count(), 11);
    EXPECT_EQ(f.cbxModelo->currentText(), QStringLiteral("modFilizola"));
    EXPECT_EQ(f.edtDiretorio->text(), QString());
    // The simulated folder dialog answers with the temporary folder; the form then has to copy
    // that path into its edit box.
    dialogos->expect(Kind::Folder, pasta.path(), QStringLiteral("Selecione o diretório onde serão gerados os arquivos:"));
    f.btnDiretorio->click();
    EXPECT_EQ(f.edtDiretorio->text(), pasta.path());
    // The combo is filled in the order of the enum, so a model's numeric value serves as its
    // index.
    f.cbxModelo->setCurrentIndex(int(devices::LoadFileModel::modToledoMGV6));
    dialogos->expectInformation(QStringLiteral("Arquivo gerado com sucesso!"));
    f.btnGerar->click();
    EXPECT_TRUE(QFile::exists(pasta.file(QStringLiteral("ITENSMGV.TXT"))));
    EXPECT_EQ(f.ProgressBar1->value(), f.ProgressBar1->maximum());
    testsupport::screenshot(&f, QStringLiteral("registry-Balanca"));
}

TEST(BalancaModelos, ElevenMakesInTheComponentsOrder)
{
    const QStringList m = TfrmBalanca::modelos();
    // Without the fixture no database is opened, as modelos() is static. The ASSERT guards the
    // at() below, which needs the index to exist.
    ASSERT_EQ(m.size(), 11);
    EXPECT_EQ(m.first(), "modFilizola");
    // Converting between a model and its place in the list relies on this agreement; a name
    // inserted in only one of the two would select another maker's format.
    EXPECT_EQ(m.at(int(devices::LoadFileModel::modToledoMGV6)), "modToledoMGV6");
    EXPECT_EQ(m.last(), "modTriunfoRdc429");
}

} // namespace
} // namespace registrytest
