// The backup screen's logic: the proposed file, the places, and a backup that gbak restores.
#include "AtualizacaoFixture.h"

#include "core/Backup.h"

#include "platform/base/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace core;

namespace upgradetest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

class BackupTest : public BancoNovoTest {
protected:
    void SetUp() override
    {
        BancoNovoTest::SetUp();
        conecta();
        tela = std::make_unique<TfrmBackup>(*dados);
    }
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmBackup> tela;
};

TEST_F(BackupTest, FileName_CarriesDayMonthYearAndTime)
{
    EXPECT_EQ(TfrmBackup::nomeArquivo(QDateTime(QDate(2026, 12, 16), QTime(15, 30, 5))),
              QStringLiteral("16 12 2026 15 30 05.fbk"));
    EXPECT_NE(TfrmBackup::nomeArquivo(QDateTime(QDate(2026, 12, 16), QTime(15, 30, 5))),
              TfrmBackup::nomeArquivo(QDateTime(QDate(2027, 12, 16), QTime(15, 30, 5))));
}

TEST_F(BackupTest, Show_ProposesTheBackupFolderOfTheProgramAndTheDatabaseAsOrigin)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 16), QTime(15, 30, 5)));
    tela->FormShow();
    EXPECT_EQ(tela->edtbanco, banco.path());
    ASSERT_FALSE(tela->locais.isEmpty());
    EXPECT_EQ(tela->locais.first(), QStringLiteral("/"));
    EXPECT_EQ(tela->ComboBox1, QStringLiteral("/"));
    EXPECT_EQ(tela->Edit2, pasta.path() + QStringLiteral("/backup/16 12 2026 15 30 05.fbk"));
    EXPECT_EQ(tela->destino(), tela->Edit2);
    EXPECT_TRUE(QFileInfo(pasta.path() + QStringLiteral("/backup")).isDir());

    tela->ComboBox1Change(QStringLiteral("/media/pendrive"));
    EXPECT_EQ(tela->Edit2, QStringLiteral("/16 12 2026 15 30 05.fbk"));
    EXPECT_EQ(tela->destino(), QStringLiteral("/media/pendrive/16 12 2026 15 30 05.fbk"));
}

TEST_F(BackupTest, DatabaseOnAServer_ProposesAFileBesideItOnThatServer)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    const db::ConnectionParams original = dados->Conexao.params();
    dados->Conexao.params().server = QStringLiteral("192.168.0.10");
    dados->Conexao.params().database = QStringLiteral("C:\\Dados\\LOJA.FDB");
    tela->FormShow();
    dados->Conexao.setParams(original);
    EXPECT_EQ(tela->locais, QStringList{QStringLiteral("/")});
    EXPECT_EQ(tela->Edit2, QStringLiteral("C:\\Dados\\02 01 2026 03 04 05.fbk"));
    EXPECT_EQ(tela->destino(), tela->Edit2);
}

TEST_F(BackupTest, Run_WritesABackupThatGbakRestoresWithTheSameRows)
{
    executa(QStringLiteral("insert into MARCA (CODIGO, DESCRICAO, ATIVO) values (77, 'MARCA DO BACKUP', 'S')"));
    tela->FormShow();
    int avisos = 0;
    tela->aoMudar = [&] { ++avisos; };
    tela->CxExecutarClick();
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(tela->destino()));
    EXPECT_GT(tela->Memo.size(), 2);
    EXPECT_EQ(tela->Memo.last(), QStringLiteral("Backup concluído com sucesso!"));
    EXPECT_GT(avisos, tela->Memo.size()); // each progress line reached the window as it came
    EXPECT_TRUE(tela->CxExecutarEnabled);

    const QString restaurado = pasta.file(QStringLiteral("restaurado.fdb"));
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), tela->destino(), restaurado});
    ASSERT_TRUE(gbak.waitForFinished(120000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();

    db::Connection copia;
    db::ConnectionParams p;
    p.database = restaurado;
    copia.setParams(p);
    copia.connect();
    for (const char *tabela : {"MARCA", "PESSOA", "CIDADE", "CFOP", "CST_ICMS"}) {
        SCOPED_TRACE(tabela);
        std::vector<db::Row> linhas;
        copia.run(QStringLiteral("select count(*) from ") + QString::fromLatin1(tabela), {}, &linhas);
        EXPECT_EQ(linhas.at(0).at(0).toInt(), contagem(QString::fromLatin1(tabela)));
    }
    std::vector<db::Row> marca;
    copia.run(QStringLiteral("select DESCRICAO from MARCA where CODIGO = 77"), {}, &marca);
    ASSERT_EQ(marca.size(), 1u);
    EXPECT_EQ(marca[0][0].toString(), QStringLiteral("MARCA DO BACKUP"));
}

TEST_F(BackupTest, Run_TargetFolderMissingOnAnotherPlace_IsMade)
{
    tela->FormShow();
    tela->ComboBox1Change(pasta.file(QStringLiteral("pendrive")));
    tela->CxExecutarClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(tela->destino()));
}

TEST_F(BackupTest, Run_FailureShowsTheServiceTextAndEnablesTheButtonAgain)
{
    tela->FormShow();
    tela->edtbanco = pasta.file(QStringLiteral("nao-existe.fdb"));
    dialogs.expect(Kind::Error, {}, QStringLiteral("Erro a gerar backup\n"));
    tela->CxExecutarClick();
    EXPECT_TRUE(tela->CxExecutarEnabled);
    EXPECT_FALSE(QFileInfo::exists(tela->destino()));
}

TEST_F(BackupTest, Run_WithABlankField_DoesNothing)
{
    tela->FormShow();
    tela->Edit2 = QStringLiteral("  ");
    tela->CxExecutarClick();
    EXPECT_TRUE(tela->Memo.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(tela->CxExecutarEnabled);
}

} // namespace
} // namespace upgradetest
