// The IBPT import on a real database and real files: the file read into the preview (only the
// 8-digit NCM rows, the unreadable lines under "Erros", the count with thousands separators), the
// replacement of the table in one transaction (a "No", and a failure in the middle of the batch,
// leave it as it was, read back with isql-fb), and the download from an HTTP server on 127.0.0.1.
#include "ProdutoFixture.h"

#include "registry/IBPT.h"
#include "registry/LeitorIBPT.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/HttpTestServer.h"

#include <QFile>

using namespace registry;
using core::campo;

namespace registrytest {
namespace {

// Drives the IBPT import screen's logic against the test database, with CSV files built in memory.
// arquivoIBPT makes the contents, le writes them to the temporary folder and has a new screen read
// them, and the tests then check the preview, the messages and the stored rows. Dialog answers are
// queued in dialogos before the click that raises the dialog. The table is read back through isql,
// outside the screen's own connection, so only committed rows count.
const char kCabecalho[] = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
                          "vigenciafim;chave;versao;fonte\r\n";
// It has all 13 fields, so it passes the field count and fails only on the word "treze" in
// nacionalfederal. The line end is left off because a test compares this text with the start of
// memoErros.
const char kMalformada[] = "02011000;;0;CARCACAS DE BOVINO;treze;15.45;18.00;0.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT";

// A state file: `ncms` goods rows (the first one with an exception code and a quoted description
// holding the separator), three service codes of nine characters and one malformed line.
QByteArray arquivoIBPT(int ncms)
{
    QByteArray b(kCabecalho);
    // Splitting this row at each semicolon without honouring the quotes would give 14 fields
    // instead of 13, and the row would land among the errors.
    b += "01012100;01;0;\"CAVALOS; REPRODUTORES DE RACA PURA\";13.45;15.45;18.00;0.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;"
         "IBPT/empresometro.com.br\r\n";
    // Starts at 1 because the quoted row above already counts as one: arquivoIBPT(3) gives
    // 01012100, 10000001 and 10000002. The codes stay at eight digits, and i = 500 gives 10000500,
    // the code one test has refused.
    for (int i = 1; i < ncms; ++i)
        b += QStringLiteral("%1;;0;PRODUTO %2;4.20;6.10;12.00;0.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT/empresometro.com.br\r\n")
                 .arg(10000000 + i)
                 .arg(i)
                 .toUtf8();
    // The third code has dots but is still nine characters long, so it is no 8-digit NCM either.
    for (const char *servico : {"010101000", "010102000", "0107.0.00"})
        b += QByteArray(servico) + ";;1;SERVICO DE TESTE;13.45;15.45;0.00;2.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT\r\n";
    b += QByteArray(kMalformada) + "\r\n";
    // Three fields only, which gives the second kind of error: the wrong field count.
    b += "LINHA CORTADA;;0\r\n";
    return b;
}

class IBPT : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        executa(QStringLiteral("delete from IBPT"));
        for (const char *antigo : {"99990001", "99990002"})
            executa(QStringLiteral("insert into IBPT (CODIGO, DESCRICAO, NACIONALFEDERAL) values (:C, 'ANTIGO', '1.00')"),
                    {{QStringLiteral("C"), QString::fromLatin1(antigo)}});
        // Committed so that isql sees the two old rows, and so that a rollback inside the import
        // returns to them instead of removing them too.
        dados->Conexao.commit();
    }
    // Each call truncates and rewrites the same file. The data is sure to be on disk only after
    // the return, when f is destroyed and closes the file.
    QString grava(const QByteArray &conteudo)
    {
        const QString caminho = pasta.file(QStringLiteral("TabelaIBPTaxSP.csv"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Replaces the screen held in tela, so a reference from an earlier call is dangling after the
    // next one. The test that reads twice goes on through tela for that reason.
    TfrmIBPT &le(const QByteArray &conteudo)
    {
        tela = std::make_unique<TfrmIBPT>(*dados);
        tela->edArquivo = grava(conteudo);
        tela->btnAtualizarClick();
        return *tela;
    }
    // An uncommitted change made by the screen would not show here, which is what makes it a check
    // of the transaction.
    QStringList tabela() { return isql(QStringLiteral("select CODIGO from IBPT order by CODIGO;")); }

    std::unique_ptr<TfrmIBPT> tela;
};

TEST_F(IBPT, Reading_PreviewsOnlyTheNcmRowsAndListsTheBadLines)
{
    // One quoted row plus 1000 generated ones: the smallest round case that needs a thousands
    // separator, 1.001.
    TfrmIBPT &t = le(arquivoIBPT(1001));
    EXPECT_EQ(t.tmpCadastro.recordCount(), 1001);
    EXPECT_EQ(t.lblQuantidade, QStringLiteral("1.001")) << "the count with thousands separators";
    EXPECT_TRUE(t.confirmaHabilitado);
    EXPECT_TRUE(t.fatosVisiveis);
    EXPECT_EQ(t.lblVersao, QStringLiteral("26.1.A"));
    EXPECT_EQ(t.lblVigencia, QStringLiteral("01/01/2026 a 31/03/2026"));
    EXPECT_EQ(t.lblChave, QStringLiteral("9A8B7C"));
    EXPECT_EQ(t.lblFonte, QStringLiteral("IBPT/empresometro.com.br"));
    db::MemTable &p = t.tmpCadastro;
    EXPECT_EQ(campo(p, "NCM").asString(), QStringLiteral("01012100")) << "back on the first row";
    EXPECT_EQ(campo(p, "Descricao").asString(), QStringLiteral("CAVALOS; REPRODUTORES DE RACA PURA"));
    EXPECT_EQ(campo(p, "Ex").asInteger(), 1);
    // The file writes 13.45 with a point; the expected amount is given in the comma form, so this
    // checks that the point was read as the decimal mark.
    EXPECT_EQ(campo(p, "AliqFedNacional").asCurrency(), base::Currency::fromString(QStringLiteral("13,45")));
    EXPECT_EQ(campo(p, "AliqEstadual").asCurrency(), base::Currency(18));
    EXPECT_EQ(campo(p, "VigenciaFim").asString(), QStringLiteral("31/03/2026"));
    // Runs after the checks of the first row, because it moves the cursor to the end.
    for (p.first(); !p.eof(); p.next())
        ASSERT_EQ(campo(p, "NCM").asString().size(), 8) << "no service code is previewed";
    // Each entry is the line as read, then the reason on the next line. This one comes first
    // because the malformed row stands before the cut one in the file.
    EXPECT_TRUE(t.memoErros.startsWith(QString::fromLatin1(kMalformada) + QStringLiteral("\nAlíquota inválida em nacionalfederal")))
        << t.memoErros.toStdString();
    // The cut line has 3 fields of 13. The empty line at the end separates the entries.
    EXPECT_TRUE(t.memoErros.contains(QStringLiteral("LINHA CORTADA;;0\nQuantidade de campos inválida: 3 (esperados 13)\n\n")));
    EXPECT_EQ(tabela(), (QStringList{"99990001", "99990002"})) << "reading writes nothing";
}

TEST_F(IBPT, Reading_RefusesOtherFilesWithTheirMessages)
{
    dialogos->expectError(QStringLiteral("Erro ao abrir o arquivo IBPT. Verifique o formato e tente novamente."));
    // Commas instead of semicolons, so the header is not the expected one and the file is refused
    // as a whole.
    TfrmIBPT &t = le("NCM,DESCRICAO\n01012100,CAVALOS\n");
    EXPECT_FALSE(t.fatosVisiveis);
    dialogos->expectInformation(QStringLiteral("O arquivo IBPT foi carregado, mas não contém registros para importar."));
    // Here the header is right but the only row is unreadable: the file loads with nothing to
    // import, which is a different message.
    le(QByteArray(kCabecalho) + kMalformada);
    // No file named and none chosen in the open dialog.
    tela->edArquivo.clear();
    // The empty string stands for a dialog closed without a choice.
    dialogos->expect(Kind::OpenFile, QString());
    dialogos->expectInformation(QStringLiteral("Nenhum arquivo selecionado ou arquivo não encontrado!"));
    tela->btnAtualizarClick();
    dialogos->expect(Kind::OpenFile, QString());
    dialogos->expectInformation(QStringLiteral("Arquivo Inválido!"));
    tela->btnArquivoClick();
}

TEST_F(IBPT, Confirm_NoLeavesTheTableAndYesReplacesItWhole)
{
    TfrmIBPT &t = le(arquivoIBPT(3));
    dialogos->expect(Kind::ConfirmaSimNao, false, QStringLiteral("Confirma a importação dos registros do arquivo?"));
    t.btnConfirmaClick();
    EXPECT_FALSE(t.fechar);
    EXPECT_EQ(tabela(), (QStringList{"99990001", "99990002"}));

    // The same screen is confirmed again without a new reading, so a "No" must keep the preview as
    // it was.
    dialogos->expect(Kind::ConfirmaSimNao, true);
    dialogos->expectInformation(QStringLiteral("NCMS inseridos com sucesso! "));
    t.btnConfirmaClick();
    EXPECT_TRUE(t.fechar);
    EXPECT_EQ(tabela(), (QStringList{"01012100", "10000001", "10000002"}));
    // last() takes the data row below the isql heading. The values come back without padding: 01
    // as 1, 18.00 as 18 and 0.00 as 0.
    EXPECT_EQ(isql(QStringLiteral("select EX, TIPO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL, VIGENCIAINICIO, "
                                  "VIGENCIAFIM, CHAVE, VERSAO from IBPT where CODIGO = '01012100';"))
                  .last(),
              QStringLiteral("1 0 13.45 15.45 18 0 01/01/2026 31/03/2026 9A8B7C 26.1.A"));
}

TEST_F(IBPT, Confirm_AFailureInTheMiddleOfTheBatchKeepsTheOldTable)
{
    // A real refusal of the database at the 500th row.
    executa(QStringLiteral("create exception E_IBPT_TESTE 'linha recusada'"));
    // The trigger lets the 500 rows before this code go in first, so the old rows have been
    // deleted and part of the new ones written if the import works in file order.
    executa(QStringLiteral("create trigger IBPT_TESTE for IBPT before insert as begin "
                           "if (new.CODIGO = '10000500') then exception E_IBPT_TESTE; end"));
    // Firebird puts the exception and the trigger into effect at commit, and a rollback by the
    // import can then no longer undo them.
    dados->Conexao.commit();
    TfrmIBPT &t = le(arquivoIBPT(1000));
    dialogos->expect(Kind::ConfirmaSimNao, true);
    dialogos->expectError(QStringLiteral("Erro ao gravar registros: "));
    t.btnConfirmaClick();
    EXPECT_FALSE(t.fechar);
    EXPECT_TRUE(t.confirmaHabilitado);
    EXPECT_EQ(tabela(), (QStringList{"99990001", "99990002"}));
    // The trigger goes first because it depends on the exception, and Firebird refuses to drop an
    // object still in use by another.
    executa(QStringLiteral("drop trigger IBPT_TESTE"));
    executa(QStringLiteral("drop exception E_IBPT_TESTE"));
    dados->Conexao.commit();
}

TEST_F(IBPT, Download_FetchesTheStatesFileKeepsItAndReadsIt)
{
    testsupport::HttpTestServer servidor;
    const QByteArray arquivo = arquivoIBPT(2);
    // Only the exact path gets the file; a wrongly joined address or another state's name gets a
    // 404.
    servidor.setHandler([&](const testsupport::RecordedRequest &r) {
        return r.path() == "/tabelas/TabelaIBPTaxSP.csv" ? testsupport::HttpReply::text(200, arquivo)
                                                         : testsupport::HttpReply::text(404, "nao");
    });
    // The state is part of the file name asked for: SP gives TabelaIBPTaxSP.csv.
    executa(QStringLiteral("update EMPRESA set UF = 'SP' where CODIGO = 1"));
    tela = std::make_unique<TfrmIBPT>(*dados);
    dialogos->expectInformation(QStringLiteral("Favor informar a URL para download do arquivo."));
    tela->btnDownloadClick();
    EXPECT_TRUE(servidor.requests().isEmpty());

    // Spaces at both ends and a closing slash: the address must be trimmed and the file name
    // joined with a single slash, or the handler above answers 404.
    tela->edURL = QStringLiteral(" ") + servidor.baseUrl() + QStringLiteral("/tabelas/ ");
    tela->btnDownloadClick();
    const QString guardado = base::pathJoin(base::programFolder(), QStringLiteral("IBPT"), QStringLiteral("TabelaIBPTaxSP.csv"));
    EXPECT_EQ(tela->edArquivo, guardado);
    QFile f(guardado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), arquivo);
    testsupport::guardaArquivoArtefato(QStringLiteral("ibpt/TabelaIBPTaxSP.csv"), guardado);
    // The download goes straight on to the reading, with no click on the update button.
    EXPECT_EQ(tela->tmpCadastro.recordCount(), 2);

    // A missing file: the server's answer, nothing read.
    tela->edURL = servidor.baseUrl() + QStringLiteral("/outra/");
    dialogos->expectError(QStringLiteral("404"));
    tela->btnDownloadClick();
    // The field held the path of the first download until now. Left there, it would pass for the
    // file just asked for.
    EXPECT_TRUE(tela->edArquivo.isEmpty());
}

} // namespace
} // namespace registrytest
