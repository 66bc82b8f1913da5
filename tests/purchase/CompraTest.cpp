// The purchases list: the bound filters, change and cancel refused over paid instalments,
// cancellation and re-opening moving stock, cash and variants, and the month close with its mail.
#include "CompraFixture.h"

#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"

#include "core/Dados.h"
#include "platform/base/ZipArchive.h"
#include "platform/security/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace purchasetest {
namespace {

using Compras = CompraTest;
using Modo = purchase::TfrmCadCompra::Modo;

// Drives the purchases list as a user would: filter, import, change, cancel, reopen and close the
// month. Purchases are typed through the editor or inserted directly, and some are then marked
// closed by SQL to skip the closing dialogs. The list works on its current row, so FormShow has to
// load it before a button is clicked. Windows the list would open are replaced by callbacks, and
// results are checked in the database, in the zip file and on a local mail server.
TEST_F(Compras, FiltersAreBoundAndTheTabsChooseTheStatus)
{
    compraDigitada({{2, QStringLiteral("1"), QStringLiteral("10")}});
    lista->FormShow();
    EXPECT_EQ(lista->qryLista.recordCount(), 1);
    // Makes the supplier's name the searched column.
    lista->TitleClick(4);
    // The quotes must be taken as part of the text. No supplier has such a name, so the list is
    // empty; were the text pasted into the SQL, the condition could match every row.
    lista->edtLoc = QStringLiteral("DISTRIBUIDORA' or '1'='1");
    lista->Localiza();
    EXPECT_EQ(lista->qryLista.recordCount(), 0);
    lista->edtLoc = QStringLiteral("DISTRIB");
    lista->Localiza();
    EXPECT_EQ(lista->qryLista.recordCount(), 1);
    EXPECT_EQ(lista->lblTotal, QStringLiteral("10,00"));
    // Tab 0 lists every status and tab 1 the open purchases, so the single open one shows only
    // there. The supplier filter stays in force throughout, and going back to tab 0 last shows
    // that the status condition does not linger.
    for (const auto &[aba, linhas] : {std::pair{1, 1}, {2, 0}, {3, 0}, {0, 1}}) {
        lista->aba = aba;
        lista->Localiza();
        EXPECT_EQ(lista->qryLista.recordCount(), linhas) << aba;
    }
}

TEST_F(Compras, LerXmlOpensTheImportThenDropsTheStagedNote)
{
    NotaFornecedor n;
    n.numero = 9001;
    bool aberto = false;
    // Takes the place of the import window: the note is staged while the callback runs, and the
    // list must empty both staging tables once it returns.
    lista->abreXml = [&] {
        importa(arquivo(n, QStringLiteral("nota.xml")));
        aberto = true;
    };
    lista->FormShow();
    lista->cxLerXMLClick();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from XML_MASTER;")), QStringLiteral("0"));
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from XML_DETAIL;")), QStringLiteral("0"));
}

TEST_F(Compras, APaidInstalmentBlocksChangeAndCancel)
{
    const int id = compraDigitada({{2, QStringLiteral("2"), QStringLiteral("10")}});
    // Marked closed directly, so that no payables other than the one inserted below exist.
    executa(QStringLiteral("update COMPRA set STATUS = 'F' where ID = :I"), {{"I", id}});
    // An instalment of 20 with 10 already paid; that payment is what blocks both actions.
    executa(QStringLiteral("insert into CPAGAR (CODIGO, FKFORNECE, DOC, VALOR, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_COMPRA, DATA, DTVENCIMENTO) "
                           "values (900, 50, '1/1', 20, 10, 10, 'A', 1, :C, '2026-09-01', '2026-10-01')"),
            {{"C", id}});
    // With supervisor rights granted, the refusals can only come from the paid instalment.
    dados->eSupervisor = true;
    lista->abreEditor = [](Modo, int) { ADD_FAILURE() << "the editor opened"; };
    lista->FormShow();
    dialogos->expectWarning(QStringLiteral("Compra não pode ser alterada!"));
    lista->cxAlterarClick();
    dialogos->expectWarning(QStringLiteral("Compra não pode ser cancelada!"));
    lista->cxCancelarClick();
    // Status, payable and stock are all read again, since a refusal must leave no partial
    // reversal.
    EXPECT_EQ(isql(QStringLiteral("select STATUS, (select count(*) from CPAGAR where FK_COMPRA = %1) from COMPRA where ID = %1;").arg(id)),
              QStringList({QStringLiteral("F 1")}));
    EXPECT_EQ(qtdAtual(2), Currency(2));
}

TEST_F(Compras, CancellingReversesStockCashAndVariantsAndReopeningPutsTheStockBack)
{
    executa(QStringLiteral("update PRODUTO set GRADE = 'S' where CODIGO = 3"));
    // The variant starts at 0, as does the product, so both must show the same 2 after the
    // purchase.
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (31, 3, 'AZUL P', 0)"));
    editor->Novo();
    editor->compra.FORNECEDOR = 50;
    purchase::TfrmCadCompra::Item i = editor->NovoItem();
    editor->EscolheProduto(i, 3);
    i.FK_GRADE_PRODUTO = 31;
    i.QTD = Currency(2);
    i.VL_UNITARIO = Currency(5);
    ASSERT_TRUE(editor->GravaItem(i));
    const int id = editor->compra.ID;
    executa(QStringLiteral("update COMPRA set STATUS = 'F' where ID = :I"), {{"I", id}});
    // Unlike the instalment in the previous test, nothing has been paid on this one, so cancelling
    // may delete it.
    executa(QStringLiteral("insert into CPAGAR (CODIGO, FKFORNECE, DOC, VALOR, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_COMPRA, DATA, DTVENCIMENTO) "
                           "values (900, 50, '1/1', 10, 0, 10, 'A', 1, :C, '2026-09-01', '2026-10-01')"),
            {{"C", id}});
    executa(QStringLiteral("insert into CAIXA (CODIGO, DOC, SAIDA, ENTRADA, EMPRESA, FKCOMPRA) values (901, 'CO.1', 5, 0, 1, :C)"), {{"C", id}});
    EXPECT_EQ(qtdAtual(3), Currency(2));
    EXPECT_EQ(grade(31), Currency(2));

    lista->FormShow();
    // A closed purchase needs a supervisor: refused, nothing happens.
    dados->eSupervisor = false;
    // The approval window answers through the shared flag vAutorizar, not through a return value.
    lista->aprovaSupervisor = [this] { dados->vAutorizar = false; };
    lista->cxCancelarClick();
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(id)), QStringLiteral("F"));
    lista->aprovaSupervisor = [this] { dados->vAutorizar = true; };
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR COMPRA?"));
    dialogos->expectInformation(QStringLiteral("Compra Cancelada com Sucesso!"));
    lista->cxCancelarClick();
    // One row shows the whole outcome: status 'C', no payables and no cash entries left.
    EXPECT_EQ(isql(QStringLiteral("select STATUS, (select count(*) from CPAGAR where FK_COMPRA = %1), (select count(*) from CAIXA where FKCOMPRA = %1) "
                                  "from COMPRA where ID = %1;")
                       .arg(id)),
              QStringList({QStringLiteral("C 0 0")}));
    // The 2 units come off the product and its variant alike, 2 - 2 = 0.
    EXPECT_EQ(qtdAtual(3), Currency(0));
    EXPECT_EQ(grade(31), Currency(0));
    // A second cancellation stops at this message; otherwise the stock would be reversed twice.
    dialogos->expectInformation(QStringLiteral("Compra já está Cancelada!"));
    lista->cxCancelarClick();

    int aberta = 0;
    lista->abreEditor = [&](Modo m, int c) {
        EXPECT_EQ(m, Modo::Alterar);
        aberta = c;
    };
    // Changing a cancelled purchase reopens it. The callback only records its arguments, so the
    // status 'A' and the restored stock of 2 are the work of the list itself.
    lista->cxAlterarClick();
    EXPECT_EQ(aberta, id);
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(id)), QStringLiteral("A"));
    EXPECT_EQ(qtdAtual(3), Currency(2));
    EXPECT_EQ(grade(31), Currency(2));
}

TEST_F(Compras, SeptemberCloseZipsOnlySeptembersNotesAndMailsThem)
{
    NotaFornecedor a, b, c;
    a.numero = 101;
    b.numero = 102;
    c.numero = 103;
    const QString xa = QString::fromUtf8(xmlNota(a)), xb = QString::fromUtf8(xmlNota(b)), xc = QString::fromUtf8(xmlNota(c));
    // The entry dates sit on the edges of the period: early September, its last day and the first
    // day of October.
    fechada(1, QDate(2026, 9, 2), chave(a), xa);
    fechada(2, QDate(2026, 9, 30), chave(b), xb);
    fechada(3, QDate(2026, 10, 1), chave(c), xc); // another month
    // Purchase 2 falls within September but is open again, so it must stay out of the archive;
    // only 1 and 4 qualify.
    executa(QStringLiteral("update COMPRA set STATUS = 'A' where ID = 2"));
    NotaFornecedor d;
    d.numero = 104;
    fechada(4, QDate(2026, 9, 10), chave(d), QString::fromUtf8(xmlNota(d)));
    // An earlier run's file in the month's folder does not survive.
    lista->dtInicio = QDate(2026, 9, 1);
    lista->dtFim = QDate(2026, 10, 1);
    const QString pasta = lista->PastaMes();
    QDir().mkpath(pasta);
    QFile velho(pasta + QStringLiteral("/velho-nfe.xml"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<velho/>");
    velho.close();

    // The period still ends in October, and a range reaching into a second month is refused.
    dialogos->expectWarning(QStringLiteral("Período Inválido"));
    EXPECT_FALSE(lista->BitBtn1Click());
    lista->dtFim = QDate(2026, 9, 30);
    lista->FormShow();
    // Gives the closing's details, among them the archive path, before the archive is built. The
    // month carries no leading zero in the file name.
    const purchase::TfrmCompra::FechamentoMes f = lista->FechaMes();
    EXPECT_TRUE(f.Arquivo.endsWith(QStringLiteral("/Xml_Compra/9_2026.zip"))) << f.Arquivo.toStdString();
    dialogos->expectInformation(QStringLiteral("Compactação concluída!"));
    ASSERT_TRUE(lista->BitBtn1Click());

    QProcess unzip;
    // Lists the bare entry names with the external unzip program, which must be installed. This
    // checks that another tool can read the archive, and that neither the old file nor purchases 2
    // and 3 are in it.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), f.Arquivo});
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({chave(a) + QStringLiteral("-nfe.xml"), chave(d) + QStringLiteral("-nfe.xml")}));
    base::ZipArchive zip(f.Arquivo);
    // Extracts beside the month's folder, not inside it, so the files read back cannot be confused
    // with the ones that were zipped.
    const QString saida = pasta + QStringLiteral("-lido");
    QDir().mkpath(saida);
    for (std::size_t k = 0; k < zip.entries().size(); ++k) {
        const QString alvo = saida + u'/' + zip.entries()[k].name;
        zip.extract(k, alvo);
        QFile lido(alvo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        // The first 44 characters of an entry name are the access key, which leads back to the
        // purchase and so to the XML expected.
        const QString guardado = umValor(QStringLiteral("select ID from COMPRA where CHAVE = '%1';").arg(zip.entries()[k].name.left(44)));
        const QString esperado = guardado == QLatin1String("1") ? xa : QString::fromUtf8(xmlNota(d));
        EXPECT_EQ(QString::fromUtf8(lido.readAll()), esperado) << zip.entries()[k].name.toStdString();
    }
    QFile z(f.Arquivo);
    ASSERT_TRUE(z.open(QIODevice::ReadOnly));
    testsupport::guardaArtefato(QStringLiteral("purchase/") + testsupport::nomeDoCaso() + QStringLiteral("-9_2026.zip"), z.readAll());

    // A local server receives the mail; its port is known only once it runs, so the settings are
    // written afterwards.
    testsupport::SmtpTestServer servidor;
    // Creates or changes the company's settings row. The sender is written in mixed case on
    // purpose for the check below, and the password is stored in protected form.
    executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSENHA, EMAILSSL) "
                           "values (1, '127.0.0.1', :P, 'Loja@Teste.com.br', :S, 'N') matching (EMPRESA)"),
            {{"P", QString::number(servidor.port())}, {"S", security::protectSecret(QStringLiteral("senha-do-email"))}});
    purchase::TfrmCompra::FechamentoMes semEmail = f;
    // Only the accountant's address is removed, so that alone causes the warning.
    semEmail.EmailContador.clear();
    dialogos->expectWarning(QStringLiteral("Informe E-mail do Contador!"));
    lista->Button1Click(semEmail);
    purchase::TfrmCompra::FechamentoMes envio = f;
    envio.EmailContador = QStringLiteral("Contador@Escritorio.com.br");
    dialogos->expectInformation(QStringLiteral("E-mail Enviado Com Sucesso!"));
    lista->Button1Click(envio);
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    // Exactly one message also proves that the attempt without an address sent nothing. The
    // assertion must stop the test here, as the lines below index the first message.
    ASSERT_EQ(recebidas.size(), 1);
    // Both addresses were entered in mixed case and reach the server in lower case.
    EXPECT_EQ(recebidas[0].rcptTo, QList<QByteArray>{"contador@escritorio.com.br"});
    EXPECT_EQ(recebidas[0].mailFrom, QByteArray("loja@teste.com.br"));
    EXPECT_TRUE(recebidas[0].data.contains("9_2026.zip"));
    EXPECT_TRUE(recebidas[0].data.contains("Subject: XML REF.202609")); // the current purchase's entry month
    testsupport::guardaArtefato(QStringLiteral("purchase/") + testsupport::nomeDoCaso() + QStringLiteral("-mail.eml"), recebidas[0].data);
}

} // namespace
} // namespace purchasetest
