// The sales list on sales finished through the sale screens: the tabs and the search, the
// cancel's guards, the cancel putting back only what the sale moved in one unit (a failure in
// its stock step leaves the sale as it was), another sale's title staying in the remittance,
// the change only of open and saved orders, caixa.txt against its golden file on the captured
// receipt printer, and the A4 reprint and mail with their variables.
#include "VendasFixture.h"

#include "orders/CadDevolucao.h"
#include "orders/PedidoVenda.h"

#include "core/CamposDataset.h"
#include "core/DMImpressao.h"
#include "core/FrmEmail.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"
#include "support/RecordingReport.h"
#include "support/TempDir.h"

#include "platform/base/Paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TfrmPedidoVenda;

namespace {

// Each test finishes real sales through vendaFinalizada, builds the list form with lista() and
// calls its methods directly, without a window. Dialogs are scripted on dialogos, so an answer or
// message has to be queued before the call that raises it. Outcomes are read back with isqlValor
// and saldo, so a check does not depend on what the form itself still shows.
class PedidoVenda : public VendasTest {
protected:
    void SetUp() override
    {
        VendasTest::SetUp();
        dados->aMenu = QStringLiteral("MnListadeVendas");
    }
    // Runs the form's opening sequence by hand: FormCreate, the cancel button's visibility, then
    // FormShow. The caller owns the form, which keeps working on the fixture's dados and estoque,
    // so it must not outlive the test.
    std::unique_ptr<TfrmPedidoVenda> lista()
    {
        auto l = std::make_unique<TfrmPedidoVenda>(*dados, *estoque);
        l->FormCreate();
        l->btnCancelarVisivel = true;
        l->FormShow();
        return l;
    }
    // Runs the list's query again first, so changes made by direct SQL since the last call are
    // seen, then moves to the sale and opens its items. A failed ASSERT returns from this helper
    // alone: the calling test carries on with whatever row is current.
    void posiciona(TfrmPedidoVenda &l, int venda)
    {
        l.Filtrar();
        ASSERT_TRUE(l.qryVendas.locate(QStringLiteral("CODIGO"), venda));
        l.AbreItens();
    }
    // The path of a cancel that goes through: the question answered with yes, then the success
    // message. Cancelar works on the current row, hence posiciona before it.
    void cancela(TfrmPedidoVenda &l, int venda)
    {
        posiciona(l, venda);
        dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR PEDIDO?"));
        dialogos->expectInformation(QStringLiteral("Pedido de Venda Cancelado Com Sucesso!"));
        l.Cancelar();
    }
    // The folder macro is joined to "/" by the compiler, so it must be defined as a string
    // literal. A file that does not open is reported by EXPECT, since ASSERT cannot be used in a
    // function that returns a value; the empty text returned then fails the caller's comparison
    // too.
    QString golden(const char *nome)
    {
        QFile f(QStringLiteral(RIDA_ORDERS_DADOS "/") + QString::fromLatin1(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(PedidoVenda, Tabs_StatusKindAndSearch)
{
    // Totals of 10 and 50, which give the 60,00 expected in lblTotal and leave room for a value
    // search between them.
    const int a = vendaFinalizada({{11, "1"}}, {{Dinheiro, "10"}});
    const int b = vendaFinalizada({{14, "1"}}, {{Dinheiro, "50"}});
    // NECF is set by hand to put one sale on each side of the tab split: 2 for b, 1 for a.
    executa(QStringLiteral("update VENDAS_MASTER set NECF = 2 where CODIGO = :V"), {{"V", b}});
    executa(QStringLiteral("update VENDAS_MASTER set NECF = 1 where CODIGO = :V"), {{"V", a}});
    auto l = lista();
    EXPECT_EQ(l->qryVendas.recordCount(), 2);
    EXPECT_EQ(core::campo(l->qryVendas, "CODIGO").asInteger(), b) << "the first click on \"Número\" lists the highest first";
    EXPECT_EQ(l->lblTotal, QStringLiteral("60,00"));
    EXPECT_EQ(core::campo(l->qryVendas, "VIRTUAL_SITUACAO").asString(), QStringLiteral("FECHADO"));
    EXPECT_EQ(core::campo(l->qryVendas, "VIRTUAL_TIPO").asString(), QStringLiteral("VENDA"));
    l->abaTipo = 1; // "Cupom": NECF 2 and more
    l->Filtrar();
    ASSERT_EQ(l->qryVendas.recordCount(), 1);
    EXPECT_EQ(core::campo(l->qryVendas, "CODIGO").asInteger(), b);
    l->abaTipo = 0; // "Pedidos": NECF 1 and less
    l->Filtrar();
    ASSERT_EQ(l->qryVendas.recordCount(), 1);
    EXPECT_EQ(core::campo(l->qryVendas, "CODIGO").asInteger(), a);
    // Kind 2 filters nothing out, as the name search further down finds both sales under it. The
    // empty result here therefore comes from the status tab alone.
    l->abaTipo = 2;
    l->abaSituacao = 4; // "Cancelado"
    l->Filtrar();
    EXPECT_EQ(l->qryVendas.recordCount(), 0);
    l->abaSituacao = 0;
    // Clicking a title also chooses the column that the search text applies to. On the total,
    // "20,5" keeps the sale of 50 and drops the one of 10, so it works as a lower bound and not as
    // an exact match; the decimal sign is a comma.
    l->TitleClick(4);
    l->busca.edtLoc = QStringLiteral("20,5");
    l->Filtrar();
    ASSERT_EQ(l->qryVendas.recordCount(), 1);
    EXPECT_EQ(core::campo(l->qryVendas, "CODIGO").asInteger(), b);
    l->TitleClick(2);
    l->busca.edtLoc = QStringLiteral("MARIA");
    l->Filtrar();
    EXPECT_EQ(l->qryVendas.recordCount(), 2);
    // Twice on "Total": the largest first, a third click ascending again.
    l->TitleClick(4);
    l->TitleClick(4);
    EXPECT_EQ(core::campo(l->qryVendas, "CODIGO").asInteger(), b);
    l->TitleClick(4);
    EXPECT_EQ(core::campo(l->qryVendas, "CODIGO").asInteger(), a);
}

TEST_F(PedidoVenda, CancelGuards_PartReceipt_NfceNotCancelled_FinalisedReturn)
{
    // Two units at 50 make 100, split into two titles of 50. Both must still be there after the
    // three refusals below.
    const int venda = vendaFinalizada({{14, "2"}}, {{Crediario, "100"}}, parcelasDe({"50", "50"}));
    auto l = lista();
    posiciona(*l, venda);
    // Receives 10 of the first title's 50 and nothing of the second: a part receipt on a single
    // title is enough to hold the cancel.
    executa(QStringLiteral("update CRECEBER set VRECEBIDO = 10 where CODIGO = (select min(CODIGO) from CRECEBER where FK_VENDA = :V)"),
            {{"V", venda}});
    dialogos->expectInformation(QStringLiteral("Venda não pode ser cancelada!\rExistem parcelas recebidas desta venda!"));
    l->Cancelar();
    // Each obstacle is taken away before the next is put up, so each message can be traced to one
    // guard.
    executa(QStringLiteral("update CRECEBER set VRECEBIDO = 0 where FK_VENDA = :V"), {{"V", venda}});
    executa(QStringLiteral("insert into NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, FKEMPRESA) values (1, :V, 'T', 1)"), {{"V", venda}});
    dialogos->expectInformation(QStringLiteral("Existe NFC-e emitida para esta venda!"));
    l->Cancelar();
    // A note in status 'C' no longer holds the cancel, so the last refusal can come from nothing
    // but the return.
    executa(QStringLiteral("update NFCE_MASTER set SITUACAO = 'C'"));
    // An open return moved nothing: it does not hold the cancel; a finalised one does.
    orders::TfrmCadDevolucao d(*dados, *estoque);
    d.novo();
    d.ImportarVenda(venda);
    d.qryItens.first();
    // One of the two units goes back, at 50: a return of part of the sale counts as much as a full
    // one.
    ASSERT_TRUE(d.gravaLinha(int(core::campo(d.qryItens, "CODIGO").asInteger()), Currency(1), Currency(50)));
    EXPECT_FALSE(l->VendaTemDevolucao(venda));
    d.tipo = orders::kTrocaMercadoria;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    d.Finalizar();
    EXPECT_TRUE(l->VendaTemDevolucao(venda));
    dialogos->expectInformation(QStringLiteral("Existe Devolução para esta venda!"));
    l->Cancelar();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = %1").arg(venda)), "F");
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CRECEBER where FK_VENDA = %1").arg(venda)), "2");
}

TEST_F(PedidoVenda, Cancel_PutsBackWhatTheSaleMoved_KitComponentsSerial_AndIsOneUnit)
{
    // Product 13 is a kit of one 11 and one 12. Product 11 thus goes from 20 to 17 (2 sold and 1
    // in the kit), 12 from 20 to 19 and 14 from 10 to 9. The money is 20 + 25 + 50 = 95.
    const int venda = vendaFinalizada({{11, "2"}, {13, "1"}, {14, "1"}}, {{Dinheiro, "95"}});
    ASSERT_EQ(saldo(11), Currency(17));
    ASSERT_EQ(saldo(12), Currency(19));
    ASSERT_EQ(saldo(14), Currency(9));
    // The towel's line was cancelled on its own at the counter after its stock came back.
    executa(QStringLiteral("update VENDAS_DETALHE set SITUACAO = 'C' where FKVENDA = :V and ID_PRODUTO = 14"), {{"V", venda}});
    // Puts the balance back from 9 to 10 by hand; a cancel that ignored the line's own status
    // would take it to 11.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 10 where CODIGO = 14"));
    // The serial is tied to the sale from both sides: DOC_SAIDA here and ID_SERIAL on the sale's
    // line below.
    executa(QStringLiteral("insert into PRODUTO_SERIAL (CODIGO, ID_PRODUTO, DOC_SAIDA, SITUACAO) values (1, 11, :V, 'V')"), {{"V", venda}});
    executa(QStringLiteral("update VENDAS_DETALHE set ID_SERIAL = 1 where FKVENDA = :V and ID_PRODUTO = 11"), {{"V", venda}});
    auto l = lista();

    // The kit's second component refuses to come back: nothing of the cancel may stay.
    executa(QStringLiteral("create exception E_TESTE 'estoque bloqueado'"));
    // The trigger stops product 12 alone, so work done before it, such as the stock of product 11,
    // can succeed and then has to be undone with the rest.
    executa(QStringLiteral("create trigger T_TESTE for PRODUTO before update as begin if (new.CODIGO = 12) then exception E_TESTE; end"));
    posiciona(*l, venda);
    // No success message is queued, because the exception leaves Cancelar before that point.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR PEDIDO?"));
    EXPECT_ANY_THROW(l->Cancelar());
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = %1").arg(venda)), "F");
    EXPECT_EQ(saldo(11), Currency(17));
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CONTAS_MOVIMENTO where FKVENDA = %1").arg(venda)), "1");
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from PRODUTO_SERIAL where CODIGO = 1")), "V");
    // The trigger refers to the exception, so it has to be dropped first.
    executa(QStringLiteral("drop trigger T_TESTE"));
    executa(QStringLiteral("drop exception E_TESTE"));

    cancela(*l, venda);
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = %1").arg(venda)), "C");
    EXPECT_EQ(saldo(11), Currency(20)) << "2 sold and 1 in the kit";
    EXPECT_EQ(saldo(12), Currency(20));
    EXPECT_EQ(saldo(13), Currency()) << "a kit's own stock never moves";
    EXPECT_EQ(saldo(14), Currency(10)) << "the line cancelled on its own gives nothing back";
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CONTAS_MOVIMENTO where FKVENDA = %1").arg(venda)), "0");
    // A released serial has a null SITUACAO, which coalesce turns into 'livre' to make it visible
    // in the result.
    EXPECT_EQ(isqlValor(QStringLiteral("select coalesce(SITUACAO, 'livre') from PRODUTO_SERIAL where CODIGO = 1")), "livre");
    // Without another posiciona the form stays on the same sale, and Cancelar must notice the new
    // status and stop before asking its question.
    dialogos->expectInformation(QStringLiteral("Pedido de Venda já está CANCELADO!"));
    l->Cancelar();
}

TEST_F(PedidoVenda, Cancel_AnotherSalesTitleStaysInTheRemittance_FileStays)
{
    const int venda = vendaFinalizada({{14, "1"}}, {{Crediario, "50"}}, parcelasDe({"50"}));
    const int outra = vendaFinalizada({{11, "1"}}, {{Crediario, "10"}}, parcelasDe({"10"}));
    testsupport::TempDir pasta;
    const QString arquivo = pasta.path() + QStringLiteral("/CB181201.REM");
    {
        // The inner block closes the file before the cancel runs, so its content is on disk by
        // then.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("01REMESSA");
    }
    executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) values (1, 1, '{R}', 'N')"));
    // There is no where clause on purpose: the titles of both sales go into remittance {R}, and
    // the cancel of one must leave the other's link, the remittance's status and the file alone.
    executa(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = '{R}', REMESSA_ARQUIVO = :A, REMESSA = 'S'"), {{"A", arquivo}});
    auto l = lista();
    dados->eSupervisor = true;
    cancela(*l, venda);
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CRECEBER where FK_VENDA = %1").arg(venda)), "0");
    EXPECT_EQ(isqlValor(QStringLiteral("select ID_CBR_REMESSA_UUID from CRECEBER where FK_VENDA = %1").arg(outra)), "{R}");
    EXPECT_EQ(isqlValor(QStringLiteral("select CANCELADA from CBR_REMESSA")), "N");
    EXPECT_TRUE(QFile::exists(arquivo));
}

TEST_F(PedidoVenda, FinishedSaleCancelledByANonSupervisor_AsksApproval)
{
    const int venda = vendaFinalizada({{11, "1"}}, {{Dinheiro, "10"}});
    dados->eSupervisor = false;
    auto l = lista();
    int pedidos = 0;
    // Plays a supervisor who refuses: the answer goes back through dados->vAutorizar, and the
    // counter shows that approval was asked exactly once.
    l->aprovaSupervisor = [&] {
        ++pedidos;
        dados->vAutorizar = false;
    };
    posiciona(*l, venda);
    // No question is queued: the refused approval ends the cancel before "Tem certeza" would come
    // up.
    l->Cancelar();
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = %1").arg(venda)), "F");
}

TEST_F(PedidoVenda, Alterar_OpensTheOrderEntryFormOnlyOnOpenOrSavedOrders)
{
    const int venda = vendaFinalizada({{11, "1"}}, {{Dinheiro, "10"}});
    auto l = lista();
    QList<std::tuple<int, int, QString>> abertos;
    // Takes the place of the order entry form and records what it would be opened with: the tag,
    // the sale's code and the customer's name.
    l->abreCadvenda = [&](int tag, int codigo, const QString &pessoa) { abertos.append({tag, codigo, pessoa}); };
    for (const char *s : {"F", "C", "A"}) {
        SCOPED_TRACE(s);
        executa(QStringLiteral("update VENDAS_MASTER set SITUACAO = :S where CODIGO = :V"), {{"S", s}, {"V", venda}});
        posiciona(*l, venda);
        dialogos->expectInformation(QStringLiteral("Não é possivel Alterar."));
        l->Alterar();
    }
    for (const char *s : {"X", "G"}) {
        executa(QStringLiteral("update VENDAS_MASTER set SITUACAO = :S where CODIGO = :V"), {{"S", s}, {"V", venda}});
        posiciona(*l, venda);
        l->Alterar();
    }
    // Two entries, from 'X' and 'G', also prove that the three refused statuses opened nothing.
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0], std::make_tuple(1, venda, QStringLiteral("MARIA DA SILVA")));
    l->Novo();
    ASSERT_EQ(abertos.size(), 3);
    // Tag 0 opens the form for a new order, while a change passes tag 1 with the sale's code.
    EXPECT_EQ(std::get<0>(abertos[2]), 0);
}

TEST_F(PedidoVenda, Bobina_CaixaTxtMatchesTheGoldenFileAndReachesThePrinter)
{
    testsupport::CapturingPrinter impressora;
    executa(QStringLiteral("update EMPRESA set FANTASIA='LOJA BOA VISTA', ENDERECO='RUA DAS FLORES', NUMERO='100', BAIRRO='CENTRO ', "
                           "CIDADE='TERESINA', UF='PI', FONE='(86) 3221-0000' where CODIGO=1"));
    terminalFlag(QStringLiteral("COLUNAS"), 42);
    terminalFlag(QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("2"));
    terminalFlag(QStringLiteral("MODELO"), QStringLiteral("EPSON"));
    // The port is the capturing device's own, so what the receipt sends can be compared byte by
    // byte.
    terminalFlag(QStringLiteral("PORTA"), impressora.port());
    core::TDMImpressao impressao(*dados);
    // 2 x 10 + 15 = 35, paid as 20 in cash and 15 on credit in two titles of 7.50, so the receipt
    // has both payment kinds and a list of instalments to print.
    const int venda = vendaFinalizada({{11, "2"}, {12, "1"}}, {{Dinheiro, "20"}, {Crediario, "15"}}, parcelasDe({"7.50", "7.50"}));
    executa(QStringLiteral("update VENDAS_MASTER set OBSERVACOES = 'ENTREGAR APOS AS 18H' where CODIGO = :V"), {{"V", venda}});
    auto l = lista();
    // The form gets a plain pointer. impressao is declared before l, so it is destroyed after the
    // form that uses it.
    l->impressao = &impressao;
    l->chkEndereco = true;
    posiciona(*l, venda);
    l->ImprimeBobina();
    QFile f(base::pathJoin(base::programFolder(), QStringLiteral("caixa.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Kept before the comparison, so a run that does not match still leaves its output to look at.
    testsupport::guardaArtefato(QStringLiteral("orders/caixa.txt"), bytes);
    const QString texto = QString::fromUtf8(bytes);
    // The golden file has a %1 where the sale's number goes, padded with zeros to four digits:
    // sale 7 is printed as 0007.
    EXPECT_EQ(texto, golden("pedido-caixa.txt").arg(venda, 4, 10, QLatin1Char('0')));
    const QByteArray esperado = impressao.DAZuPosPrinter1.render(texto);
    // Compares the end of what arrived, so bytes sent ahead of the receipt do not matter.
    EXPECT_TRUE(impressora.waitForBytes(esperado.size()).endsWith(esperado));
}

TEST_F(PedidoVenda, A4AndMail_TemplateDatasetsAndVariables)
{
    // 20 in cash and 30 on credit give the 50,00 of FPG and the two amounts of FFPG.
    const int venda = vendaFinalizada({{14, "1"}}, {{Dinheiro, "20"}, {Crediario, "30"}}, parcelasDe({"30"}));
    auto l = lista();
    posiciona(*l, venda);
    // Must exist before ImprimeA4, as the report's template, datasets and actions are read back
    // from its records.
    testsupport::RecordingReports gravado;
    l->chkEndereco = true;
    l->ImprimeA4();
    const testsupport::ReportRecord &r = gravado.last();
    // chkEndereco selects the delivery template here. The mail further down uses
    // RelPedidoVenda.fr3 although the option is still on.
    EXPECT_TRUE(r.templateName.endsWith(QStringLiteral("RelPedidoVendaEntrega.fr3"))) << r.templateName.toStdString();
    ASSERT_FALSE(r.preparations.empty());
    for (const char *ds : {"frxDBPV", "frxDBItens", "frxDBEmpresa", "frxDBCliente"})
        EXPECT_NE(r.last().dataset(QString::fromLatin1(ds)), nullptr) << ds;
    EXPECT_EQ(r.last().dataset(QStringLiteral("frxDBCliente"))->value(0, QStringLiteral("RAZAO")).toString(), QStringLiteral("MARIA DA SILVA"));
    QVariant fpg, ffpg;
    EXPECT_TRUE(l->frxReportGetValue(QStringLiteral("FPG"), fpg));
    EXPECT_EQ(fpg.toString(), QStringLiteral(" TOTAL:50,00"));
    EXPECT_TRUE(l->frxReportGetValue(QStringLiteral("FFPG"), ffpg));
    // Checks the start of the text alone; what follows "Parc: " is left open.
    EXPECT_TRUE(ffpg.toString().startsWith(QStringLiteral(" DINHEIRO:20,00  CREDIÁRIO:30,00  Parc: "))) << ffpg.toString().toStdString();

    bool mostrado = false;
    // Runs in place of the mail window, with the fields already filled in by Email(). The ASSERT
    // leaves just this lambda, and protects the access to LstAnexo[0] after it.
    l->mostraEmail = [&](core::TFrmEmail &e) {
        mostrado = true;
        EXPECT_EQ(e.vTipo, QStringLiteral("PDV"));
        EXPECT_EQ(e.vTituloAnexo, QStringLiteral("PDV N.%1").arg(venda));
        EXPECT_EQ(e.EdtAssunto, QStringLiteral("PEDIDO DE VENDA N.%1").arg(venda));
        EXPECT_EQ(e.edtMensagem, QStringLiteral("SEGUE EM ANEXO PEDIDO DE VENDA N.%1").arg(venda));
        ASSERT_EQ(e.LstAnexo.size(), 1);
        EXPECT_TRUE(e.LstAnexo[0].endsWith(QStringLiteral("Temp/PDV.PDF")));
    };
    l->Email();
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(gravado.last().templateName.endsWith(QStringLiteral("RelPedidoVenda.fr3")));
    // The mail's report is exported as a PDF, which is the attachment checked above.
    EXPECT_TRUE(gravado.last().actions.join(u',').contains(QStringLiteral("pdf"))) << gravado.last().actions.join(u',').toStdString();
    EXPECT_TRUE(l->btnImprimirHabilitado);
}

} // namespace
