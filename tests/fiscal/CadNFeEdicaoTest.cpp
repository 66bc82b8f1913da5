// The NF-e editor's typing in its grids, its checks before a new item, the consumer box, several
// references, the instalments' bank slips against a local bank answering as Itaú's collection
// API, and the model filled from the header as the editor holds it.
#include "CadNFeFixture.h"

#include "core/DmForte.h"
#include "fiscal/ui/CadNFeForm.h"
#include "platform/ui/Grid.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Clock.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/Consultas.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"
#include "support/SimuladorBancoItau.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using base::Currency;
using cadnfetest::CadNFe;

// Follows one item through successive edits, each starting from what the one before left stored,
// so the order of the steps matters. Product 30 begins with 10 in stock: the five sold here leave
// 5.
TEST_F(CadNFe, TypingInTheGridRunsTheRulesAndMovesStockOfTheProductTyped)
{
    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    // NovoItem takes the product code and the quantity. GravaItem then stores the item, and its
    // CODIGO is the key by which the edits below find the row.
    fiscal::ItemNFe item = t.NovoItem(30, 5);
    t.GravaItem(item);
    ASSERT_EQ(estoquePorIsql(30), u"5.000"_s);

    // A quantity and a price typed: the total follows, the stock moves by the difference.
    t.EditaItem(item.CODIGO, {{u"QTD"_s, u"3"_s}});
    // The new price works on the quantity already stored by the edit above: 3 x 12.50 = 37.50. The
    // ICMS follows at 18%, so 37.50 gives 6.75. Stock moves for the quantity alone: going from 5
    // to 3 returns 2, and 5 becomes 7.
    t.EditaItem(item.CODIGO, {{u"PRECO"_s, u"12.50"_s}});
    auto itens = t.Itens();
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].TOTAL, Currency::fromString(u"37.50"_s));
    EXPECT_EQ(itens[0].VALOR_ICMS, Currency::fromString(u"6.75"_s));
    EXPECT_EQ(estoquePorIsql(30), u"7.000"_s);

    // Another product typed in the code column: the first gets its 3 back, the new one gives 3,
    // at the new product's price.
    executa(u"update PRODUTO set PR_VENDA = 8 where CODIGO = 31"_s);
    // The code is passed as a number here, while quantities and prices go in as text the way a
    // grid cell delivers them. The quantity of 3 survives the change of product, so the total is 3
    // x 8 = 24; product 30 climbs from 7 back to 10 and product 31 drops from 10 to 7.
    t.EditaItem(item.CODIGO, {{u"ID_PRODUTO"_s, 31}});
    itens = t.Itens();
    EXPECT_EQ(itens[0].ID_PRODUTO, 31);
    EXPECT_EQ(itens[0].TOTAL, Currency(24));
    EXPECT_EQ(estoquePorIsql(30), u"10.000"_s);
    EXPECT_EQ(estoquePorIsql(31), u"7.000"_s);

    // The tax grid: costs, the item's text and order number are stored with the item.
    t.EditaItem(item.CODIGO, {{u"FRETE"_s, u"6"_s}, {u"DESCRICAO_COMPLEMENTAR"_s, u"  LOTE 42  "_s}, {u"NPEDIDO"_s, u"77"_s}});
    // Joining the columns with '|' brings the whole row back as one line of isql output, and
    // last() skips the heading above it. Freight enters the tax base, 24 + 6 = 30, and the blanks
    // typed around the text are gone.
    const QStringList l = testsupport::isql(database().path(),
                                            u"select FRETE || '|' || BASE_ICMS || '|' || DESCRICAO_COMPLEMENTAR || '|' || NPEDIDO "
                                            "from NFE_DETALHE where CODIGO = %1;"_s.arg(item.CODIGO));
    EXPECT_EQ(l.last().trimmed(), u"6.00|30.00|LOTE 42|77"_s);
    // Freight raises the item's base but not the note's SUBTOTAL, which stays at the goods' 24.00.
    EXPECT_EQ(testsupport::isql(database().path(), u"select SUBTOTAL from NFE_MASTER where CODIGO = %1;"_s.arg(t.codigoNota))
                  .last()
                  .trimmed(),
              u"24.00"_s);

    // Unknown products and the computed columns are refused with nothing written.
    const struct {
        const char *coluna;
        QVariant valor;
    } recusados[] = {{"ID_PRODUTO", 999}, {"TOTAL", u"1"_s}, {"VALOR_ICMS_ST", u"1"_s}};
    // An edit that throws must leave both the item and the stock alone, so these are read again
    // after each refusal. A half-applied change of product would show up as a different ID_PRODUTO
    // or as product 31 moving away from 7.
    for (const auto &r : recusados) {
        SCOPED_TRACE(r.coluna);
        EXPECT_THROW(t.EditaItem(item.CODIGO, {{QString::fromLatin1(r.coluna), r.valor}}), base::Error);
        EXPECT_EQ(t.Itens()[0].ID_PRODUTO, 31);
        EXPECT_EQ(estoquePorIsql(31), u"7.000"_s);
    }
    EXPECT_THROW(t.NovoItem(999, 1), base::Error);
}

// PodeIncluirItem is the check run before an item is added. It answers false together with a
// message, or true with none, so each case pairs a header with the message it must bring.
TEST_F(CadNFe, ANewItemNeedsAnActiveCfopAndARecipient)
{
    // Deactivating 5405 lets the table show that an existing but inactive CFOP gets the same
    // answer as an empty or unknown one.
    executa(u"update CFOP set ATIVO = 'N' where CODIGO = 5405"_s);
    const struct {
        const char *cfop;
        int cliente;
        const char *mensagem;
    } casos[] = {{"", 7, "CFOP não encontrado!"},       {"9999", 7, "CFOP não encontrado!"},
                 {"5405", 7, "CFOP não encontrado!"},   {"5102", 0, "Cliente não encontrado!"},
                 {"5102", 555, "Cliente não encontrado!"}, {"5102", 7, nullptr}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cfop);
        fiscal::TfrmCadNFe t = novaNota();
        t.cabecalho[u"CFOP"_s] = QString::fromLatin1(caso.cfop);
        t.cabecalho[u"ID_CLIENTE"_s] = caso.cliente;
        // The expected dialog has to be announced before the call that opens it. For the accepted
        // case nothing is announced.
        if (caso.mensagem)
            dialogos->expectInformation(QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(t.PodeIncluirItem(), caso.mensagem == nullptr);
    }
}

// AtualizaConsumidor derives CONSUMIDOR_FINAL from the recipient's document: a CPF of 11 digits
// gives S, a CNPJ of 14 characters gives N. The cases cover documents with and without
// punctuation, and a CNPJ containing letters, which a count of digits alone would get wrong.
TEST_F(CadNFe, TheConsumerBoxFollowsTheRecipientsDocument)
{
    const struct {
        int codigo;
        const char *cnpj, *consumidor;
    } casos[] = {{40, "529.982.247-25", "S"}, {41, "52998224725", "S"}, {42, "11.222.333/0001-81", "N"},
                 {43, "12.ABC.345/01DE-35", "N"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cnpj);
        // TIPO is 'FÍSICA' in all four rows, even for those with a CNPJ, so a rule that looked at
        // the kind of person instead of the document would fail here.
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                "DT_CADASTRO) values (1, :c, 'FÍSICA', 'PESSOA', :d, 'SP', '2', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02')"_s,
                {{u"c"_s, caso.codigo}, {u"d"_s, QString::fromLatin1(caso.cnpj)}});
        fiscal::TfrmCadNFe t = novaNota();
        t.cabecalho[u"ID_CLIENTE"_s] = caso.codigo;
        // The box starts with the opposite of the expected value, so a method that did nothing
        // could not pass. Comparing with QLatin1String compares the text; two plain char pointers
        // would compare addresses.
        t.cabecalho[u"CONSUMIDOR_FINAL"_s] = caso.consumidor == QLatin1String("S") ? u"N"_s : u"S"_s;
        t.AtualizaConsumidor();
        EXPECT_EQ(t.cabecalho.value(u"CONSUMIDOR_FINAL"_s).toString(), QString::fromLatin1(caso.consumidor));
    }
    // Without a recipient the box is left as it is.
    fiscal::TfrmCadNFe t = novaNota();
    // S is the value to lose here: falling back to N when no recipient is found would be noticed.
    t.cabecalho[u"ID_CLIENTE"_s] = 0;
    t.cabecalho[u"CONSUMIDOR_FINAL"_s] = u"S"_s;
    t.AtualizaConsumidor();
    EXPECT_EQ(t.cabecalho.value(u"CONSUMIDOR_FINAL"_s).toString(), u"S"_s);
}

// The editor has one current reference, held in codigoReferencia and referencia, over the list of
// stored ones. GravaReferencia writes the current one, NovaReferencia starts another,
// AbreReferencia switches to a stored one, and ExcluiReferencia has to leave a valid one current.
TEST_F(CadNFe, ANoteKeepsSeveralReferencesAndTheModelCarriesThemAll)
{
    const QString a = u"35260311222333000181550010000000991000000990"_s;
    const QString b = u"35260311222333000181550010000000981000000985"_s;
    fiscal::TfrmCadNFe t = novaNota();
    t.cabecalho[u"FINALIDADE"_s] = u"3"_s;
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 1);
    t.GravaItem(item);
    t.GravaReferencia(a);
    // Without this step the second key would be saved while the first reference is still the
    // current one; the differing codes checked below show that two rows were made.
    t.NovaReferencia();
    t.GravaReferencia(b);
    // Each entry pairs the row's code with its key, in the order in which the keys were saved.
    const auto refs = t.ReferenciasNota();
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].second, a);
    EXPECT_EQ(refs[1].second, b);
    EXPECT_NE(refs[0].first, refs[1].first);
    t.AbreReferencia(refs[0].first);
    EXPECT_EQ(t.referencia, a);
    ASSERT_TRUE(t.Gravar());

    nfe::TDAZuNFe componente;
    // A second editor opens the note by its code, so the references put in the model must come
    // from the database and not from what t still has in memory.
    fiscal::TfrmCadNFe aberta(*dados);
    aberta.Abre(t.codigoNota);
    // PreencheNFe adds the note to the component's list and returns a reference to it, so
    // componente has to live for as long as nota is read.
    nfe::NotaFiscal &nota = aberta.PreencheNFe(componente.NotasFiscais(), u"100"_s);
    ASSERT_EQ(nota.NFe().Ide.NFref.Count(), 2);
    EXPECT_EQ(nota.NFe().Ide.NFref[0].refNFe, a);
    EXPECT_EQ(nota.NFe().Ide.NFref[1].refNFe, b);

    // The first reference was the one last opened. Once it is deleted the editor moves to the
    // remaining one, so a later GravaReferencia does not aim at a row that is gone.
    t.ExcluiReferencia(refs[0].first);
    EXPECT_EQ(t.Referencias(), QStringList{b});
    EXPECT_EQ(t.codigoReferencia, refs[1].first);
    EXPECT_EQ(t.referencia, b);
}

// Shows where PreencheNFe takes its data from: header fields come from cabecalho in memory, saved
// or not, while totals and items come from what is stored. Filling the model must not save the
// header either.
TEST_F(CadNFe, TheModelIsFilledFromTheHeaderAsTheEditorHoldsIt)
{
    fiscal::TfrmCadNFe t = novaNota();
    t.cabecalho[u"OBSCONTRIBUINTE"_s] = u"GRAVADO"_s;
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 1);
    t.GravaItem(item);
    // Typed on the screen, not saved yet.
    t.cabecalho[u"OBSCONTRIBUINTE"_s] = u"DIGITADO NA TELA"_s;
    // These fields also check the translation into the model's types: movement E becomes tnEntrada
    // and payment code 16 becomes fpRegimeEspecial.
    t.cabecalho[u"MOVIMENTO"_s] = u"E"_s;
    t.cabecalho[u"DATA_SAIDA"_s] = QDate(2026, 5, 6);
    t.cabecalho[u"TPPAG"_s] = 16;
    nfe::TDAZuNFe componente;
    nfe::NotaFiscal &nota = t.PreencheNFe(componente.NotasFiscais(), u"100"_s);
    EXPECT_TRUE(nota.NFe().InfAdic.infCpl.contains(u"DIGITADO NA TELA"_s)) << nota.NFe().InfAdic.infCpl.toStdString();
    EXPECT_EQ(nota.NFe().Ide.tpNF, dfe::tnEntrada);
    EXPECT_EQ(nota.NFe().Ide.dSaiEnt.date(), QDate(2026, 5, 6));
    EXPECT_EQ(nota.NFe().pag[0].tPag, docfiscal::fpRegimeEspecial);
    // The stored totals and items are the ones the model carries.
    EXPECT_EQ(nota.NFe().Total.ICMSTot.vProd, Currency(20));
    ASSERT_EQ(nota.NFe().Det.Count(), 1);
    // The old text is still in the table, so filling the model wrote nothing of the screen's
    // header back.
    EXPECT_EQ(testsupport::isql(database().path(), u"select cast(OBSCONTRIBUINTE as varchar(100)) from NFE_MASTER where CODIGO = %1;"_s.arg(t.codigoNota))
                  .last()
                  .trimmed(),
              u"GRAVADO"_s);
    // An editor without a saved note has nothing to fill.
    fiscal::TfrmCadNFe nova = novaNota();
    // Emptying the list first makes the count below tell whether the refused call left a note
    // behind. The reference nota came from this list and is not read after this point.
    componente.NotasFiscais().Clear();
    EXPECT_THROW(nova.PreencheNFe(componente.NotasFiscais(), u"101"_s), base::Error);
    EXPECT_EQ(componente.NotasFiscais().Count(), 0);
}

namespace {

const QString kId = u"cliente-itau-nfe"_s;
const QString kSegredo = u"segredo-nfe"_s;

// A note of 100.00 in three instalments for a recipient with an address, and the slip
// parameters pointing at the local bank.
class CadNFeBoleto : public CadNFe {
protected:
    void SetUp() override
    {
        // The base class prepares the database and the editor's data, which the statements below
        // rely on. An ASSERT failing in SetUp keeps the test body from running, so the tests can
        // use banco and nota without checking them for null.
        CadNFe::SetUp();
        // The local bank has to be running before the configuration is written, because its two
        // URLs go into that file. It is given the same client id and secret that are stored in the
        // slip parameters.
        banco = std::make_unique<testsupport::SimuladorBancoItau>(kId, kSegredo);
        executa(u"delete from BOLETO_PARAMETROS"_s);
        executa(u"insert into BOLETO_PARAMETROS (CODIGO, FK_EMPRESA, LAYOUT, MS_LOCAL_PAGAMENTO, ESPECIE_DOCTO, ACEITE, CARTEIRA, "
                "IMP_VERSO_FATURA, WEBSERVICE_CLIENT_ID, WEBSERVICE_CLIENT_SECRET, WEBSERVICE_INDICADOR_PIX) values (1, 1, "
                "'lPadrao', 'PAGAVEL EM QUALQUER BANCO', 'DM', 'SIM', '109', 'N', :id, :s, 'N')"_s,
                {{u"id"_s, security::protectSecret(kId)}, {u"s"_s, security::protectSecret(kSegredo)}});
        // Opening with WriteOnly truncates the file, so no setting from an earlier test remains.
        // The file is closed before anything makes a slip, which also flushes it to disk.
        QFile ini(core::TdmForte::arquivoConfiguracao());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(u"[Banco]\r\nTipoCobranca=cobItau\r\n[Cedente]\r\nNome=LOJA EXEMPLO LTDA\r\nAgencia=1234\r\nConta=56789\r\n"
                  "[WebService]\r\nAmbiente=tawsHomologacao\r\nUrlToken=%1\r\nUrlServico=%2\r\n"_s.arg(banco->urlToken(), banco->urlBoletos())
                      .toUtf8());
        ini.close();
        executa(u"update PESSOA set ENDERECO = 'RUA DAS FLORES', NUMERO = '12', BAIRRO = 'CENTRO', MUNICIPIO = 'SAO PAULO', "
                "CEP = '01001000' where CODIGO = 7"_s);
        nota = std::make_unique<fiscal::TfrmCadNFe>(novaNota());
        // The emission date is the same day as the fixture's fixed clock, so the instalments do
        // not depend on the day the tests are run.
        nota->cabecalho[u"INDPAG"_s] = 1;
        nota->cabecalho[u"DATA_EMISSAO"_s] = QDate(2026, 10, 20);
        ASSERT_TRUE(nota->GravaCabecalho());
        fiscal::ItemNFe item = nota->NovoItem(30, 5);
        nota->GravaItem(item);
        // Five units at 20 make 100.00. Split in three that is 33.33, 33.33 and 33.34: the cent
        // left by rounding goes to the last instalment.
        ASSERT_TRUE(nota->GerarParcelas(3));
    }
    // Codes of the note's instalments in the order they were created, so index 0 is the first
    // instalment and index 2 the one with the odd cent.
    std::vector<int> faturas()
    {
        std::vector<int> r;
        for (const QVariantList &linha : testsupport::linhas(dados->Conexao, u"select CODIGO from NFE_FATURA where FKNFE = %1 order by CODIGO"_s
                                                                                 .arg(nota->codigoNota)))
            r.push_back(linha.value(0).toInt());
        return r;
    }
    // A missing path comes back as an empty string instead of null, so a test can treat "no slip
    // yet" as one case.
    QString caminho(int fatura)
    {
        return valor(u"select coalesce(PATH_PDF_BOLETO, '') from NFE_FATURA where CODIGO = :c"_s, {{u"c"_s, fatura}}).toString();
    }

    // Members are destroyed in reverse order: dm and nota go first, then the bank they talk to,
    // and the fixed clock last. As members they are also created before SetUp runs, so dm exists
    // before the configuration file is written.
    const base::ClockOverride relogio{QDateTime(QDate(2026, 10, 20), QTime(14, 30, 0))};
    std::unique_ptr<testsupport::SimuladorBancoItau> banco;
    std::unique_ptr<fiscal::TfrmCadNFe> nota;
    core::TdmForte dm;
};

} // namespace

// Making a slip leaves three traces: a PDF on disk, its path in NFE_FATURA and one row in
// BOLETO_GERENCIADOR. The later calls depend on those traces to find that there is nothing left to
// do.
TEST_F(CadNFeBoleto, EachInstalmentGetsARegisteredSlipItsPdfAndItsRegisterRowOnce)
{
    const std::vector<int> f = faturas();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(nota->GerarBoletos(dm), 3);
    for (int codigo : f) {
        SCOPED_TRACE(codigo);
        const QString pdf = caminho(codigo);
        // The file name carries the instalment's code padded to nine digits: code 12 would give
        // Boleto_000000012_.
        EXPECT_TRUE(pdf.contains(u"Boleto_%1_"_s.arg(QString::number(codigo).rightJustified(9, u'0')))) << pdf.toStdString();
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(contaLinhas(u"select * from BOLETO_GERENCIADOR where FK_NFE_FATURA = :f"_s, {{u"f"_s, codigo}}), 1);
    }
    // The bank received the instalment's value and due date; the last one carries the remainder.
    const QJsonObject ultimo = banco->ultimoBoleto();
    // Two spellings of the amount are accepted: with a decimal point, 33.34, or as hundredths
    // filled with zeros to 17 digits.
    EXPECT_TRUE(QJsonDocument(ultimo).toJson().contains("33.34") || QJsonDocument(ultimo).toJson().contains("00000000000003334"))
        << QJsonDocument(ultimo).toJson().toStdString();
    testsupport::guardaArquivoArtefato(u"fiscal/boleto-nfe-fatura.pdf"_s, caminho(f[0]));
    // Nothing is made twice: every instalment has its slip.
    EXPECT_EQ(nota->GerarBoletos(dm), 0);
    // Asking for a single instalment obeys the same rule as the batch: it returns false, and the
    // register stays at three rows.
    EXPECT_FALSE(nota->GerarBoleto(dm, f[1]));
    EXPECT_EQ(contaLinhas(u"select * from BOLETO_GERENCIADOR"_s), 3);

    // "Imprimir Boleto" rebuilds the instalment's slip and prints it.
    testsupport::RecordingReports relatorios;
    EXPECT_TRUE(nota->ImprimirBoleto(dm, f[1]));
    EXPECT_TRUE(relatorios.last().actions.join(u',').contains(u"print"_s)) << relatorios.last().actions.join(u',').toStdString();
    // The list holds just the slip being printed, not the three made earlier. The second
    // instalment is recognised by its padded code and by 33.33, the amount without the odd cent.
    ASSERT_EQ(dm.DAZuBoleto.ListadeBoletos().size(), 1u);
    EXPECT_EQ(dm.DAZuBoleto.ListadeBoletos().front().NumeroDocumento, QString::number(f[1]).rightJustified(9, u'0'));
    EXPECT_EQ(dm.DAZuBoleto.ListadeBoletos().front().ValorDocumento, Currency::fromString(u"33.33"_s));
}

// A refusal by the bank must leave no path and no register row. That is what allows the same
// instalment to be tried again later instead of being taken for one that already has its slip.
TEST_F(CadNFeBoleto, ARefusedSlipSaysWhichInstalmentAndLeavesItWithoutPath)
{
    const std::vector<int> f = faturas();
    banco->setResposta(testsupport::SimuladorBancoItau::Resposta::Rejeita);
    // Two messages come up in this order: the general failure first, then the one naming the
    // instalment.
    dialogos->expectError(u"Falha ao registrar Boleto."_s);
    dialogos->expectError(u"Falha ao registrar Boleto da \r\nFatura: %1"_s.arg(f[0]));
    EXPECT_FALSE(nota->GerarBoleto(dm, f[0]));
    EXPECT_EQ(caminho(f[0]), QString());
    EXPECT_EQ(contaLinhas(u"select * from BOLETO_GERENCIADOR"_s), 0);
    // An instalment without a slip prints nothing.
    testsupport::RecordingReports relatorios;
    EXPECT_FALSE(nota->ImprimirBoleto(dm, f[0]));
    EXPECT_TRUE(relatorios.records().empty());
    // Accepted again: the same instalment gets its slip.
    banco->setResposta(testsupport::SimuladorBancoItau::Resposta::Aceita);
    EXPECT_TRUE(nota->GerarBoleto(dm, f[0]));
    EXPECT_FALSE(caminho(f[0]).isEmpty());
}

// Drives the form as a user would and checks the outcome in three places: the widgets, the editor
// t that the form works on, and the database. The steps build on each other, so a changed amount
// early on alters the totals expected further down.
TEST_F(CadNFe, WindowTypesInTheGridsAndTotalsAndKeepsTheCardAndTheReferences)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    fiscal::TfrmCadNFe t = novaNota();
    fiscalui::CadNFeForm f(*dados, t);
    f.show();
    QApplication::processEvents();
    // The header shows the recipient by its list text, its state and CNPJ, and the CFOP list.
    EXPECT_EQ(f.cbCliente->currentText(), u"CLIENTE DE SAO PAULO | 11.222.333/0001-81"_s);
    EXPECT_EQ(f.lblUf->text(), u"SP"_s);
    EXPECT_TRUE(f.cbCfop->currentText().startsWith(u"5102 - VENDA"_s)) << f.cbCfop->currentText().toStdString();
    for (const char *produto : {"30", "31"}) {
        // Typing a code and pressing the button adds one unit of that product, so the note starts
        // with two items of 20.00.
        f.edtProduto->setText(QString::fromLatin1(produto));
        f.btnIncluir->click();
    }
    ASSERT_EQ(t.Itens().size(), 2u);
    // A quantity typed in the item grid: the rules run and stock follows.
    QAbstractItemModel *m = f.gridItens->model();
    // Columns are found by their titles, so reordering the grid does not break the test. A title
    // that is not found leaves -1, which the assertions on the needed columns catch.
    int qtd = -1, produto = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == u"Qtd.")
            qtd = c;
        if (m->headerData(c, Qt::Horizontal).toString() == u"Produto")
            produto = c;
    }
    ASSERT_GE(qtd, 0);
    ASSERT_GE(produto, 0);
    EXPECT_EQ(m->index(0, produto).data().toString(), u"PRODUTO 30 (R$ 20,00)"_s);
    // setData is the path a finished cell edit takes, so the editor's rules run behind it: 4 x 20
    // = 80, and stock goes from 10 to 6.
    ASSERT_TRUE(m->setData(m->index(0, qtd), u"4"_s));
    QApplication::processEvents();
    EXPECT_EQ(t.Itens()[0].TOTAL, Currency(80));
    EXPECT_EQ(estoquePorIsql(30), u"6.000"_s);
    // The tax grid's freight of the second item.
    QAbstractItemModel *im = f.gridImpostos->model();
    int frete = -1, valorDeson = -1;
    for (int c = 0; c < im->columnCount(); ++c) {
        if (im->headerData(c, Qt::Horizontal).toString() == u"Frete")
            frete = c;
        if (im->headerData(c, Qt::Horizontal).toString() == u"Valor Deson")
            valorDeson = c;
    }
    ASSERT_GE(frete, 0);
    EXPECT_FALSE(im->flags(im->index(1, valorDeson)) & Qt::ItemIsEditable);
    // The row matters: index 1 is the second item, whose base grows from 20 to 25 while the first
    // item is left alone.
    ASSERT_TRUE(im->setData(im->index(1, frete), u"5"_s));
    QApplication::processEvents();
    EXPECT_EQ(t.Itens()[1].FRETE, Currency(5));
    EXPECT_EQ(t.Itens()[1].BASE_ICMS, Currency(25));

    // Costs typed on "Totais" are spread at F2; the card group and the reason are stored.
    f.edtDesconto->setText(u"10,00"_s);
    f.cbTpPag->setCurrentIndex(2);
    f.cbTpIntegra->setCurrentIndex(1);
    f.edtCnpjCartao->setText(u"01.027.058/0001-91"_s);
    f.cbBandeira->setCurrentIndex(9);
    f.edtAutorizacao->setText(u"AUT123"_s);
    f.edtMotivoContingencia->setText(u"SEFAZ FORA DO AR"_s);
    f.btnGravar->click();
    const QStringList l = testsupport::isql(database().path(),
                                            u"select DESCONTO || '|' || TPPAG || '|' || TPINTEGRA || '|' || CNPJ_CARTAO || '|' || TPBANDEIRA "
                                            "|| '|' || NUMERO_AUTORIZACAO || '|' || MOTIVO_CONTIGENCIA from NFE_MASTER where CODIGO = %1;"_s
                                                .arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), u"10.00|2|1|01.027.058/0001-91|9|AUT123|SEFAZ FORA DO AR"_s);
    // How the discount is divided between the items is left open; what must hold is that the
    // shares add up to exactly 10, with no cent lost in rounding.
    EXPECT_EQ(t.Itens()[0].DESCONTO + t.Itens()[1].DESCONTO, Currency(10));
    // F2 spreads the header's own costs, so the freight typed on the item gives way to the
    // header's (none): 100.00 - 10.00.
    EXPECT_TRUE(f.lblTotais->text().contains(u"Total: 90,00"_s)) << f.lblTotais->text().toStdString();
    f.pgRodape->setCurrentIndex(0);
    f.pgCentro->setCurrentIndex(1);
    testsupport::screenshot(&f, u"fiscal-CadNFe-impostos-totais"_s);

    // Two referenced keys through the tab.
    f.pgRodape->setCurrentWidget(f.edtReferencia->parentWidget());
    f.edtReferencia->setText(u"35260311222333000181550010000000991000000990"_s);
    // QLineEdit emits editingFinished on Enter or loss of focus, not on setText, so the test emits
    // it to have the typed key stored.
    emit f.edtReferencia->editingFinished();
    f.btnNovaReferencia->click();
    f.edtReferencia->setText(u"35260311222333000181550010000000981000000985"_s);
    emit f.edtReferencia->editingFinished();
    EXPECT_EQ(t.ReferenciasNota().size(), 2u);
    EXPECT_EQ(f.lstReferencias->count(), 2);
    // Selecting a row loads that reference into the field, which still held the second key.
    f.lstReferencias->setCurrentRow(0);
    EXPECT_EQ(f.edtReferencia->text(), u"35260311222333000181550010000000991000000990"_s);
    f.cbIndPag->setCurrentIndex(1);
    f.edtParcelas->setText(u"2"_s);
    // Generating two instalments from the total of 90.00 gives 45.00 each, and the sum shown
    // starts out equal to the note's total.
    f.btnGerar->click();
    f.pgCentro->setCurrentIndex(2);
    EXPECT_TRUE(f.lblSomaParcelas->text().endsWith(u"90,00"_s)) << f.lblSomaParcelas->text().toStdString();
    // An instalment typed in its grid is stored; a value of 0 is refused.
    QAbstractItemModel *pm = f.gridParcelas->model();
    int valor = -1;
    for (int c = 0; c < pm->columnCount(); ++c)
        if (pm->headerData(c, Qt::Horizontal).toString() == u"Valor")
            valor = c;
    ASSERT_GE(valor, 0);
    // The edited amount is not spread over the other instalments: the second stays at 45.00, so
    // the sum may drop to 85.00 although the note totals 90.00.
    ASSERT_TRUE(pm->setData(pm->index(0, valor), u"40"_s));
    dialogos->expectError(u"Informe o valor da parcela."_s);
    // The refusal reaches the grid as false from setData, besides the message, and the cell's
    // stored value remains.
    EXPECT_FALSE(pm->setData(pm->index(1, valor), u"0"_s));
    QApplication::processEvents();
    const QStringList valores = testsupport::isql(database().path(), u"select VALOR from NFE_FATURA where FKNFE = %1 order by CODIGO;"_s
                                                                             .arg(t.codigoNota));
    ASSERT_GE(valores.size(), 2);
    // The last two lines are the instalments, after the heading isql prints; removing blanks drops
    // the padding of the column.
    EXPECT_EQ(valores.mid(valores.size() - 2).join(u'|').remove(u' '), u"40.00|45.00"_s);
    EXPECT_TRUE(f.lblSomaParcelas->text().endsWith(u"85,00"_s)) << f.lblSomaParcelas->text().toStdString();
    testsupport::screenshot(&f, u"fiscal-CadNFe-pagamento-referencias"_s);
}

// No save button is pressed after the texts are typed: closing the window alone has to write them.
// The note must already be stored for that, which including the first item takes care of.
TEST_F(CadNFe, LeavingTheWindowSavesTheTypedHeaderOfAStoredOpenNote)
{
    fiscal::TfrmCadNFe t = novaNota();
    fiscalui::CadNFeForm f(*dados, t);
    f.show();
    f.edtProduto->setText(u"30"_s);
    f.btnIncluir->click();
    ASSERT_NE(t.codigoNota, 0);
    f.edtNPedido->setText(u"PED-9"_s);
    f.edtObsContribuinte->setText(u"ENTREGAR PELA MANHA"_s);
    // Escape is sent to the form itself, so this goes through its own key handling and closing.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    const QStringList l = testsupport::isql(database().path(),
                                            u"select NPEDIDO || '|' || cast(OBSCONTRIBUINTE as varchar(60)) from NFE_MASTER "
                                            "where CODIGO = %1;"_s.arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), u"PED-9|ENTREGAR PELA MANHA"_s);
}

// The form edits the fixture's note, which already has three instalments without slips, and the
// grid has to show the new state without being opened again.
TEST_F(CadNFeBoleto, WindowMakesTheSlipsShowsThemInTheGridAndPrintsOneFromThePopUp)
{
    fiscalui::CadNFeForm f(*dados, *nota);
    f.show();
    f.pgCentro->setCurrentIndex(2);
    QApplication::processEvents();
    QAbstractItemModel *m = f.gridParcelas->model();
    ASSERT_EQ(m->rowCount(), 3);
    int boleto = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == u"Boleto")
            boleto = c;
    ASSERT_GE(boleto, 0);
    EXPECT_EQ(m->index(0, boleto).data().toString(), u"NÃO"_s);
    f.btnGerarBoletos->click();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m->index(r, boleto).data().toString(), u"SIM"_s) << r;
    testsupport::screenshot(&f, u"fiscal-CadNFe-boletos"_s);
    testsupport::RecordingReports relatorios;
    // The action works on the grid's current row, so a row has to be selected before it is
    // triggered; row 2 is the last instalment.
    f.gridParcelas->setCurrentIndex(m->index(2, 0));
    f.acImprimirBoleto->trigger();
    EXPECT_TRUE(relatorios.last().actions.join(u',').contains(u"print"_s));
    // The window works on the program's slip module, or on one of its own without it: never this test's.
    EXPECT_EQ(dm.DAZuBoleto.ListadeBoletos().size(), 0u);
}

// Choosing from a list must do more than select a name: the recipient brings its code, state, CFOP
// and consumer box, and the carrier brings its plate and RNTC.
TEST_F(CadNFe, WindowTakesTheRecipientAndTheCarrierFromTheirLists)
{
    // Both rows are inserted before the form is built, so its lists can include them. The
    // recipient is from BA, another state than the SP recipient of the other tests, and has a CPF.
    executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
            "DT_CADASTRO) values (1, 8, 'FÍSICA', 'JOSE DA BAHIA', '529.982.247-25', 'BA', '2', 'S', 'N', 'N', 'N', 'N', 'N', "
            "'S', '2026-01-02')"_s);
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PLACA, UFPLACA, RNTC, ATIVO, EMPRESA) "
            "values (5, 'TRANSPORTES RAPIDO', 'XYZ9A87', 'MG', '12345678', 'S', 1)"_s);
    fiscal::TfrmCadNFe t = novaNota();
    // The CFOP is emptied because a proposal is expected when none is set; a new note from the
    // fixture comes with 5102.
    t.cabecalho[u"CFOP"_s] = QString();
    fiscalui::CadNFeForm f(*dados, t);
    f.show();
    // The list entries carry the person's code as data, so the search is by code and does not
    // depend on how the list is sorted.
    const int jose = f.cbCliente->findData(8);
    ASSERT_GE(jose, 0);
    EXPECT_EQ(f.cbCliente->itemText(jose), u"JOSE DA BAHIA | 529.982.247-25"_s);
    f.cbCliente->setCurrentIndex(jose);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the signal that starts the form's handling is emitted by hand.
    emit f.cbCliente->activated(jose);
    EXPECT_EQ(f.edtCliente->text(), u"8"_s);
    EXPECT_EQ(f.lblUf->text(), u"BA"_s);
    EXPECT_EQ(t.cabecalho.value(u"CFOP"_s).toString(), u"6102"_s); // none set: proposed for another state
    EXPECT_TRUE(f.chkConsumidor->isChecked());                    // a CPF
    const int transp = f.cbTransportador->findData(5);
    ASSERT_GE(transp, 0);
    f.cbTransportador->setCurrentIndex(transp);
    emit f.cbTransportador->activated(transp);
    EXPECT_EQ(f.edtTransportador->text(), u"5"_s);
    EXPECT_EQ(f.edtPlaca->text(), u"XYZ9A87"_s);
    // The RNTC is read from the header and not from a field on the screen, which shows that the
    // carrier's data reached the note itself.
    EXPECT_EQ(t.cabecalho.value(u"RNTC"_s).toString(), u"12345678"_s);
}
