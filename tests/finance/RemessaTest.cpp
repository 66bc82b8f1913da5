// Remittances on the real engine: which receivables a remittance ties, the CNAB file written with
// its recorded titles and marks in one unit, the refusals that leave nothing behind, cancelling,
// the bank's processed mark and the report.
#include "CobrancaFixture.h"

#include "finance/DtmCBR.h"
#include "finance/Remessa.h"
#include "finance/ui/RemessaForm.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Execute.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/Cadastros.h"
#include "support/Modal.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace financetest {
namespace {

// Drives the remittance editor and list against a real database, then checks the tables and the
// output folder. A receivable belongs to a remittance through ID_CBR_REMESSA_UUID, which the
// editor writes into CRECEBER; the rows of CBR_REMESSA_TITULOS come later, with the generated
// file. The usual order is to insert slips with boleto(), store a remittance with
// remessaComTitulos(), which gives its id, and open a list with Abre() before acting on its
// current row. Editors and lists share the fixture's dados and dtm, so what one of them loads can
// be read from dtm. Expected dialogs are queued in dialogos before the call that shows them.
class Remessa : public CobrancaTest {};

TEST_F(Remessa, IncluirTitulos_TiesOnlyTheCompanysOpenSlipsNotYetSent)
{
    // The slips differ from plain slip 1 by one condition apiece: another company, SITUACAO P,
    // TIPO T, sent without a resend mark, sent with one, and tied to another remittance. Slip 6
    // shows that REMESSA 'S' alone does not exclude a receivable, since REMESSA_REENVIAR 'S'
    // brings it back.
    boleto(1, 101);
    boleto(2, 102, {{"FKEMPRESA", 2}});
    boleto(3, 103, {{"SITUACAO", "P"}});
    boleto(4, 104, {{"TIPO", "T"}});
    boleto(5, 105, {{"REMESSA", "S"}, {"REMESSA_REENVIAR", "N"}});
    boleto(6, 106, {{"REMESSA", "S"}, {"REMESSA_REENVIAR", "S"}});
    boleto(7, 107, {{"ID_CBR_REMESSA_UUID", "{OUTRA}"}});
    finance::TfrmREMESSAcadastro editor(*dados, *dtm);
    editor.Novo();
    // Novo() has already given the unsaved record its key, and ligados() uses it to find the
    // receivables that were tied.
    const QString uuid = dtm->tabCBR_REMESSA.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).asString();
    ASSERT_TRUE(editor.IncluirTitulos());
    EXPECT_EQ(ligados(uuid), (QStringList{"1", "6"}));
    EXPECT_EQ(dtm->qryREMESSA_TITULOS.recordCount(), 2);

    // A second editor finds nothing left.
    finance::TfrmREMESSAcadastro outro(*dados, *dtm);
    // The first editor never confirmed its remittance, yet its key already sits on slips 1 and 6.
    // That is enough to keep a second editor from taking them.
    outro.Novo();
    dialogos->expect(Kind::Information, {}, QStringLiteral("Não foram encontrados Titulos em condição para envio para remessa!"));
    EXPECT_FALSE(outro.IncluirTitulos());
}

TEST_F(Remessa, LeavingANewRemittanceUnsavedFreesItsTitlesToBeSentAgain)
{
    boleto(1, 101);
    // Slip 2 starts with 'N', so the count of 2 further down is reached only if the resend flag is
    // really written; clearing the key alone would leave it at 1.
    boleto(2, 102, {{"REMESSA_REENVIAR", "N"}});
    finance::TfrmREMESSAcadastro editor(*dados, *dtm);
    editor.Novo();
    const QString uuid = dtm->tabCBR_REMESSA.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).asString();
    ASSERT_TRUE(editor.IncluirTitulos());
    editor.Cancelar();
    editor.Fecha();
    // The link lives in CRECEBER and not in the dropped record, so it has to be cleared there. A
    // key left behind would tie the slips to a remittance that does not exist.
    EXPECT_TRUE(ligados(uuid).isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRECEBER where REMESSA_REENVIAR = 'S' and REMESSA = 'N'")), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_REMESSA from CBR_REMESSA")), 0);
}

TEST_F(Remessa, GerarRemessa_WritesTheFileRecordsItsTitlesAndMarksThemSent)
{
    boleto(1, 123);
    boleto(2, 124);
    const qint64 id = remessaComTitulos();
    ASSERT_GT(id, 0);
    finance::TfrmREMESSAmanutencao lista(*dados, *dtm);
    lista.Abre();
    // GerarRemessa() takes no id and works on the list's current row, so the test first makes sure
    // that this row is the remittance just stored.
    ASSERT_EQ(lista.idAtual(), id);
    EXPECT_TRUE(lista.podeAlterar());
    dialogos->expect(Kind::Warning, {}, QStringLiteral("Arquivo de Remessa Gerado com Sucesso!"));
    // The returned path is the same text that is later expected in LOCAL_ARQUIVO, in
    // REMESSA_ARQUIVO and at the end of the refusal message.
    const QString arquivo = lista.GerarRemessa();
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/remessa-banco-do-brasil.rem"), arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // Read by the layout's own positions: every line of 240, segment P carrying the nosso número
    // (the agreement and the wallet before the slip number: 17 and 123) and the instruction code.
    int segmentosP = 0;
    for (QByteArray l : linhas) {
        // A line break at the end of the file makes split() give an empty last element, which is
        // no record.
        if (l.isEmpty())
            continue;
        // Splitting at the line feed leaves the carriage return on the line, and it would count as
        // a 241st character. Without one, chop(0) changes nothing.
        l.chop(l.endsWith('\r') ? 1 : 0);
        ASSERT_EQ(l.size(), 240) << l.constData();
        // mid() counts from 0: 7 is column 8, the record type, where 3 means a detail record, and
        // 13 is column 14, the segment letter.
        if (l.mid(7, 1) == "3" && l.mid(13, 1) == "P") {
            ++segmentosP;
            // The seven digits 1234567 are followed by 17123 filled with zeros to ten, 0000017123.
            // That makes 17 characters in a field of 20, hence startsWith() and not equality.
            EXPECT_TRUE(l.mid(37, 20).startsWith(segmentosP == 1 ? "12345670000017123" : "12345670000017124")) << l.mid(37, 20).constData();
        }
    }
    EXPECT_EQ(segmentosP, 2);
    // The component still holds its titles after the generation. Here the number is seen before
    // the layout adds the agreement and the zeros: 17123.
    const boleto::Titulo &t = dtm->DAZuBoleto1.ListadeBoletos().front();
    EXPECT_EQ(t.NossoNumero, QStringLiteral("17123"));
    EXPECT_EQ(t.Instrucao1, QStringLiteral("50")) << "' 5 ' gives 50";
    EXPECT_EQ(t.Instrucao2, QStringLiteral("00"));
    EXPECT_EQ(t.Sacado.CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(t.Sacado.Pessoa, boleto::TipoPessoa::pJuridica);

    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_TITULOS from CBR_REMESSA_TITULOS where ID_CBR_REMESSA = :R"), {{"R", id}}), 2);
    // The payer's document and postal code are recorded with the title as bare digits; the report
    // below prints the same document with its mask.
    EXPECT_EQ(valor(QStringLiteral("select CLI_CNPJCPF from CBR_REMESSA_TITULOS where ID_CBR_TITULOS = 1")).toString(),
              QStringLiteral("11222333000181"));
    EXPECT_EQ(valor(QStringLiteral("select CLI_ENDCEP from CBR_REMESSA_TITULOS where ID_CBR_TITULOS = 1")).toString(), QStringLiteral("64000100"));
    EXPECT_EQ(valor(QStringLiteral("select LOCAL_ARQUIVO from CBR_REMESSA where ID_CBR_REMESSA = :R"), {{"R", id}}).toString(), arquivo);
    // Only the first record is compared. left(240) also drops the carriage return from the file's
    // line, and fromLatin1() turns bytes into characters one for one.
    EXPECT_EQ(valor(QStringLiteral("select ARQUIVO from CBR_REMESSA where ID_CBR_REMESSA = :R"), {{"R", id}}).toString().left(240),
              QString::fromLatin1(linhas.first().left(240)));
    // The four marks must stand together on the same row, so a slip that lacks just one of them
    // brings the count down to 1.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRECEBER where REMESSA = 'S' and REMESSA_REENVIAR = 'N' and REMESSA_ARQUIVO = :A "
                                         "and REMESSA_DATA = :D"),
                          {{"A", arquivo}, {"D", kHoje}}),
              2);
    // A second run is refused with the path of the existing file added to the message.
    EXPECT_EQ(erro([&] { lista.GerarRemessa(); }), QStringLiteral("Arquivo de Remessa já foi gerado!") + arquivo);

    // The report of the remittance: its header and a line per title.
    testsupport::RecordingReports relatorios;
    lista.Imprimir();
    const report::Table *itens = relatorios.last().last().dataset(QStringLiteral("frxDBItens"));
    ASSERT_TRUE(itens);
    ASSERT_EQ(itens->rowCount(), 2);
    EXPECT_EQ(itens->value(0, QStringLiteral("DOC")).toString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(itens->value(0, QStringLiteral("CLIENTE")).toString(), QStringLiteral("ANA PAGADORA DA SILVA"));
    const report::Table *cabecalho = relatorios.last().last().dataset(QStringLiteral("frxDBRemessa"));
    ASSERT_TRUE(cabecalho);
    EXPECT_EQ(cabecalho->value(0, QStringLiteral("CONTA")).toString(), QStringLiteral("001 00001 123456"));
    EXPECT_EQ(cabecalho->value(0, QStringLiteral("ARQUIVO")).toString(), arquivo);
}

TEST_F(Remessa, AFailedGenerationLeavesNoFileNoTitleRowsAndCanRunAgain)
{
    // Ten digits are neither a CPF (11) nor a CNPJ (14), so slip 2 fails while slip 1 is good. The
    // failure has to undo the work on the good one as well.
    testsupport::makePessoa(dados->Conexao, {.codigo = 21, .razao = QStringLiteral("DOC CURTO"), .cnpj = QStringLiteral("1234567890")});
    // Committed now, so that a rollback in the failed generation cannot take away the client that
    // the second attempt needs.
    dados->Conexao.commit();
    boleto(1, 123);
    boleto(2, 124, {}, 21);
    const qint64 id = remessaComTitulos();
    finance::TfrmREMESSAmanutencao lista(*dados, *dtm);
    lista.Abre();
    const QString mensagem = erro([&] { lista.GerarRemessa(); });
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Ocorreu erro na geraçao do arquivo da remessa:\r\n\r\n"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Erro com CPF/CNPJ Cliente: \r\n1234567890 | DOC CURTO")));
    // From here on the places a generation writes to are checked in turn: the folder, the title
    // rows, the path on the remittance and the sent flag on the receivables.
    EXPECT_EQ(QDir(pastas.file(QStringLiteral("remessa"))).entryList(QDir::Files), QStringList());
    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_TITULOS from CBR_REMESSA_TITULOS")), 0);
    EXPECT_TRUE(valor(QStringLiteral("select LOCAL_ARQUIVO from CBR_REMESSA where ID_CBR_REMESSA = :R"), {{"R", id}}).isNull());
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRECEBER where REMESSA = 'S'")), 0);

    // Eleven digits make the document a CPF. The same list object then succeeds without a new
    // Abre(), so the failure must not leave it in a state that blocks a retry.
    executa(QStringLiteral("update PESSOA set CNPJ = '98765432100' where CODIGO = 21"));
    dialogos->expect(Kind::Warning);
    EXPECT_FALSE(lista.GerarRemessa().isEmpty());
    EXPECT_EQ(dtm->DAZuBoleto1.ListadeBoletos()[1].Sacado.Pessoa, boleto::TipoPessoa::pFisica);
}

TEST_F(Remessa, GerarRemessa_RefusesAnotherBankAndARemittanceWithoutTitles)
{
    boleto(1, 123);
    const qint64 id = remessaComTitulos();
    finance::TfrmREMESSAmanutencao lista(*dados, *dtm);
    executa(QStringLiteral("update CBR_REMESSA set IDBANCO = 237 where ID_CBR_REMESSA = :R"), {{"R", id}});
    lista.Abre();
    EXPECT_TRUE(erro([&] { lista.GerarRemessa(); }).contains(QStringLiteral("Banco gerado nesta remessa difere da configuração selecionada!")));
    // IDBANCO is still 237 here, so the text about missing titles has to appear even though the
    // bank differs too. Abre() runs again to load the changed data.
    executa(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = null"));
    lista.Abre();
    EXPECT_TRUE(erro([&] { lista.GerarRemessa(); })
                    .contains(QStringLiteral("Não foram encontrados Títulos para Geração da Remessa, favor verificar!")));
    EXPECT_EQ(QDir(pastas.file(QStringLiteral("remessa"))).entryList(QDir::Files), QStringList());
}

TEST_F(Remessa, CancellingAGeneratedRemittanceFreesItsTitlesToBeSentAgain)
{
    boleto(1, 123);
    const qint64 id = remessaComTitulos();
    finance::TfrmREMESSAmanutencao lista(*dados, *dtm);
    lista.Abre();
    dialogos->expect(Kind::Warning);
    lista.GerarRemessa();
    // The first argument is the answer given to the question: false declines and must leave the
    // remittance listed, true goes through with it.
    dialogos->expectQuestion(false, QStringLiteral("Deseja realmente efetuar a exclusão da remessa selecionada?"));
    lista.CancelarRemessa();
    EXPECT_EQ(lista.qryDefault.recordCount(), 1) << "not confirmed";
    dialogos->expectQuestion(true);
    lista.CancelarRemessa();
    EXPECT_EQ(lista.qryDefault.recordCount(), 0);
    // Cancelling keeps the row and flags it, which takes it out of the list; the receivable loses
    // its key.
    EXPECT_EQ(valor(QStringLiteral("select CANCELADA from CBR_REMESSA where ID_CBR_REMESSA = :R"), {{"R", id}}).toString(), QStringLiteral("S"));
    // The next remittance needs both changes. A key left in place, or a sent slip with
    // REMESSA_REENVIAR 'N', would be passed over by IncluirTitulos().
    EXPECT_TRUE(valor(QStringLiteral("select ID_CBR_REMESSA_UUID from CRECEBER where CODIGO = 1")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select REMESSA_REENVIAR from CRECEBER where CODIGO = 1")).toString(), QStringLiteral("S"));

    // Free to go in the next remittance.
    finance::TfrmREMESSAcadastro editor(*dados, *dtm);
    editor.Novo();
    EXPECT_TRUE(editor.IncluirTitulos());
}

TEST_F(Remessa, ProcessedByTheBankLeavesOnlyPrinting)
{
    boleto(1, 123);
    const qint64 id = remessaComTitulos();
    finance::TfrmREMESSAmanutencao lista(*dados, *dtm);
    lista.Abre();
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente marcar esta Remessa como Processada pelo Banco ?"));
    // No file was generated for this remittance, so it is the bank's mark alone that makes
    // podeAlterar() turn false.
    lista.Processada();
    EXPECT_EQ(lista.idAtual(), id);
    EXPECT_FALSE(lista.podeAlterar());
    EXPECT_EQ(valor(QStringLiteral("select DATA_PROC_BANCO from CBR_REMESSA where ID_CBR_REMESSA = :R"), {{"R", id}}).toDateTime(),
              QDateTime(kHoje, QTime(9, 30)));
}

// A database of a release where the remittance held two characters of the wallet variation.
TEST_F(Remessa, UpgradeWidensTheCodesARemittanceCopiesFromTheSettings)
{
    executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CONVENIO) values (1, 3, '{A}', '123')"));
    // The old shape is rebuilt by dropping the column and adding it with two characters. Dropping
    // loses its content, so '01' is stored afterwards to show that the upgrade keeps existing
    // values.
    executa(QStringLiteral("ALTER TABLE CBR_REMESSA DROP MODALIDADE"));
    executa(QStringLiteral("ALTER TABLE CBR_REMESSA ADD MODALIDADE CHAR(2)"));
    executa(QStringLiteral("update CBR_REMESSA set MODALIDADE = '01'"));
    // Releases the data module and its datasets before the tables are altered; dtm must not be
    // used in this test after this point.
    dtm.reset();
    atualizaDesde(66);
    EXPECT_EQ(valor(QStringLiteral("select trim(MODALIDADE) || '/' || CONVENIO from CBR_REMESSA")).toString(), QStringLiteral("01/123"));
    // The update is itself the check: values of 3, 15 and 20 characters do not fit narrower
    // columns.
    executa(QStringLiteral("update CBR_REMESSA set MODALIDADE = '019', CONVENIO = '123456789012345', CODIGO_CEDENTE = '12345678901234567890'"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select VERSAO from SCHEMA_VERSAO where VERSAO = 66")), 1);
}

// The windows offscreen: F2 opens the editor, "Incluir Títulos" ties the slips, F5 stores the
// remittance and its file is written at once; the generated remittance's keys stay until the bank
// processed it; F7 leaves only printing.
TEST_F(Remessa, Windows_NewRemittanceFromF2ToItsFile)
{
    direitoTela(QStringLiteral("MnBoletoRemessa"), QStringLiteral("SSSS"));
    dados->aMenu = QStringLiteral("MnBoletoRemessa");
    boleto(1, 123);
    boleto(2, 124);
    financeui::RemessaForm f(*dados, *dtm);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Remessa Manutenção"));
    EXPECT_TRUE(f.btnNovo->isVisible());
    EXPECT_FALSE(f.btnAlterar->isEnabled()) << "no remittance yet";
    EXPECT_EQ(f.btnRemessa->text(), QStringLiteral("F6 |  Remessa"));

    bool editorVisto = false;
    // Registered before F2 is pressed, because a modal editor holds up that key press until it
    // closes. The block runs in the meantime, and editorVisto proves that it ran; otherwise its
    // checks could be skipped unnoticed.
    testsupport::quandoModal<financeui::RemessaCadastroForm>([&](financeui::RemessaCadastroForm *e) {
        editorVisto = true;
        EXPECT_EQ(e->windowTitle(), QStringLiteral("REMESSA - Inclusão"));
        EXPECT_FALSE(e->btnConfirmar->isVisible()) << "nothing tied yet";
        e->btnIncluirTitulos->click();
        EXPECT_EQ(dtm->qryREMESSA_TITULOS.recordCount(), 2);
        EXPECT_TRUE(e->btnConfirmar->isVisible());
        EXPECT_TRUE(e->btnLimpar->isVisible());
        testsupport::screenshot(e, QStringLiteral("finance-remessa-cadastro"));
        // Queued just before F5, since storing the remittance goes straight on to write the file
        // and show this message.
        dialogos->expect(Kind::Warning, {}, QStringLiteral("Arquivo de Remessa Gerado com Sucesso!"));
        testsupport::tecla(*e, Qt::Key_F5);
    });
    testsupport::tecla(f, Qt::Key_F2);
    ASSERT_TRUE(editorVisto);
    ASSERT_EQ(f.logica().qryDefault.recordCount(), 1);
    const QString arquivo = core::campo(f.logica().qryDefault, "LOCAL_ARQUIVO").asString();
    EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRECEBER where REMESSA = 'S'")), 2);
    // A written file does not lock the remittance; the same button turns off only after F7 has set
    // the bank's mark.
    EXPECT_TRUE(f.btnAlterar->isEnabled());
    testsupport::screenshot(&f, QStringLiteral("finance-remessa-lista"));

    dialogos->expectQuestion(true, QStringLiteral("Processada pelo Banco"));
    testsupport::tecla(f, Qt::Key_F7);
    EXPECT_FALSE(f.btnAlterar->isEnabled());
    EXPECT_FALSE(f.btnRemessa->isEnabled());
    EXPECT_TRUE(f.btnImprimir->isEnabled());
}

} // namespace
} // namespace financetest
