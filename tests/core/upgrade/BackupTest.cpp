// The backup screen's logic: the proposed file, the places, and a backup that gbak restores.
#include "AtualizacaoFixture.h"

#include "core/Backup.h"

#include "platform/base/Clock.h"
#include "platform/db/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace core;

namespace upgradetest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Runs backups at two levels: through the screen, with FormShow and then CxExecutarClick, and
// straight through db::backupDatabase for what happens to the files. Both work on the fixture's
// own database and write below its temporary folder. Messages go to the scripted dialogs, so a
// test announces an expected one before the click and otherwise checks that none was shown. The
// tests look at the target's folder as much as at the result, because a failed or finished run
// must leave no temporary file of its own there.
class BackupTest : public BancoNovoTest {
protected:
    void SetUp() override
    {
        // The order matters: the connection needs the program folder set up by the base class, and
        // the screen keeps working on the data module that conecta makes.
        BancoNovoTest::SetUp();
        conecta();
        tela = std::make_unique<TfrmBackup>(*dados);
    }
    // The files left in the folder of `arquivo`.
    static QStringList arquivosAoLado(const QString &arquivo)
    {
        // Hidden files are listed too, so a leftover under a dotted name would also be seen. A
        // folder that does not exist gives an empty list.
        return QFileInfo(arquivo).dir().entryList(QDir::Files | QDir::Hidden);
    }
    db::ConnectionParams parametros() const
    {
        // Login and other settings are those of the connected module; only the database is named
        // by the test database's own path.
        db::ConnectionParams p = dados->Conexao.params();
        p.database = banco.path();
        return p;
    }
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmBackup> tela;
};

TEST_F(BackupTest, FileName_CarriesDayMonthYearAndTime)
{
    // Each part below ten gets a leading zero: second 5 becomes "05".
    EXPECT_EQ(TfrmBackup::nomeArquivo(QDateTime(QDate(2026, 12, 16), QTime(15, 30, 5))),
              QStringLiteral("16 12 2026 15 30 05.fbk"));
    // Without the year, a backup made on the same day and time a year later would take the older
    // one's name.
    EXPECT_NE(TfrmBackup::nomeArquivo(QDateTime(QDate(2026, 12, 16), QTime(15, 30, 5))),
              TfrmBackup::nomeArquivo(QDateTime(QDate(2027, 12, 16), QTime(15, 30, 5))));
}

TEST_F(BackupTest, Show_ProposesTheBackupFolderOfTheProgramAndTheDatabaseAsOrigin)
{
    // The clock is fixed because FormShow builds the proposed name from the current time.
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 16), QTime(15, 30, 5)));
    tela->FormShow();
    EXPECT_EQ(tela->edtbanco, banco.path());
    ASSERT_FALSE(tela->locais.isEmpty());
    EXPECT_EQ(tela->locais.first(), QStringLiteral("/"));
    EXPECT_EQ(tela->ComboBox1, QStringLiteral("/"));
    EXPECT_EQ(tela->Edit2, pasta.path() + QStringLiteral("/backup/16 12 2026 15 30 05.fbk"));
    // With "/" as the place, the path in Edit2 is already complete and is the target as it stands.
    EXPECT_EQ(tela->destino(), tela->Edit2);
    EXPECT_TRUE(QFileInfo(pasta.path() + QStringLiteral("/backup")).isDir());

    // On another place the proposal shrinks to a slash and the file name, and destino puts the
    // place in front: "/media/pendrive" and "/16 12 2026 15 30 05.fbk".
    tela->ComboBox1Change(QStringLiteral("/media/pendrive"));
    EXPECT_EQ(tela->Edit2, QStringLiteral("/16 12 2026 15 30 05.fbk"));
    EXPECT_EQ(tela->destino(), QStringLiteral("/media/pendrive/16 12 2026 15 30 05.fbk"));
}

TEST_F(BackupTest, DatabaseOnAServer_ProposesAFileBesideItOnThatServer)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    const db::ConnectionParams original = dados->Conexao.params();
    // The server's address is set only while FormShow reads it. The real parameters come back
    // right after, before anything else uses the connection.
    dados->Conexao.params().server = QStringLiteral("192.168.0.10");
    dados->Conexao.params().database = QStringLiteral("C:\\Dados\\LOJA.FDB");
    tela->FormShow();
    dados->Conexao.setParams(original);
    EXPECT_EQ(tela->locais, QStringList{QStringLiteral("/")});
    // The folder is taken from the database's path with its backslashes: "C:\Dados\LOJA.FDB" keeps
    // "C:\Dados\" and gets the new file name. Local places mean nothing on that server, so "/" is
    // the only one offered.
    EXPECT_EQ(tela->Edit2, QStringLiteral("C:\\Dados\\02 01 2026 03 04 05.fbk"));
    EXPECT_EQ(tela->destino(), tela->Edit2);
}

TEST_F(BackupTest, Run_WritesABackupThatGbakRestoresWithTheSameRows)
{
    // Committed before the backup starts, so this row must be in it. It is looked for by its key
    // in the restored copy.
    executa(QStringLiteral("insert into MARCA (CODIGO, DESCRICAO, ATIVO) values (77, 'MARCA DO BACKUP', 'S')"));
    tela->FormShow();
    int avisos = 0;
    tela->aoMudar = [&] { ++avisos; };
    tela->CxExecutarClick();
    // Stops here when a message came up, since the rest needs the finished file; the texts shown
    // tell why it failed.
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(tela->destino()));
    EXPECT_GT(tela->Memo.size(), 2);
    EXPECT_EQ(tela->Memo.last(), QStringLiteral("Backup concluído com sucesso!"));
    EXPECT_EQ(arquivosAoLado(tela->destino()), QStringList{QFileInfo(tela->destino()).fileName()})
        << "exactly the final file, no temporary one";
    EXPECT_GT(avisos, tela->Memo.size()); // each progress line reached the window as it came
    EXPECT_TRUE(tela->CxExecutarEnabled);

    const QString restaurado = pasta.file(QStringLiteral("restaurado.fdb"));
    QProcess gbak;
    // gbak must be found on the path. It creates a new database from the file, which proves more
    // than the file's presence or size. waitForFinished is also false when the program could not
    // be started.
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
        // Nothing was written to the original since the backup, so its present counts are those
        // the copy must have.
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
    // The folder is named but not created here: the run has to make it before it writes.
    tela->ComboBox1Change(pasta.file(QStringLiteral("pendrive")));
    tela->CxExecutarClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(tela->destino()));
}

TEST_F(BackupTest, Run_FailureShowsTheServiceTextAndEnablesTheButtonAgain)
{
    tela->FormShow();
    // Set after FormShow, which fills the origin from the connection and would overwrite it.
    tela->edtbanco = pasta.file(QStringLiteral("nao-existe.fdb"));
    dialogs.expect(Kind::Error, {}, QStringLiteral("Erro a gerar backup\n"));
    tela->CxExecutarClick();
    EXPECT_TRUE(tela->CxExecutarEnabled);
    EXPECT_FALSE(QFileInfo::exists(tela->destino()));
    // The name without the file is not enough: a temporary file left by the failed run would show
    // up in this list.
    EXPECT_TRUE(arquivosAoLado(tela->destino()).isEmpty()) << arquivosAoLado(tela->destino()).join(u' ').toStdString();
}

// A backup killed midway left a truncated file under the final name; while it runs, only the
// temporary file beside it may exist.
TEST_F(BackupTest, Backup_WhileRunning_TheFinalNameDoesNotExistYet)
{
    const QString destino = pasta.file(QStringLiteral("copia/16 12 2026 15 30 05.fbk"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destino).path()));
    int linhas = 0, comTemporario = 0;
    db::backupDatabase(parametros(), destino, [&](const QString &) {
        ++linhas;
        // ASSERT inside the callback leaves only the callback. The backup runs on and the test
        // still counts as failed.
        ASSERT_FALSE(QFileInfo::exists(destino)) << "line " << linhas;
        // The service may report its first lines before it opens its file.
        comTemporario += QFileInfo::exists(db::partialBackupFile(destino)) ? 1 : 0;
    });
    EXPECT_GT(linhas, 2);
    EXPECT_GT(comTemporario, 0) << "the backup was written under its temporary name";
    EXPECT_EQ(arquivosAoLado(destino), QStringList{QFileInfo(destino).fileName()});
    EXPECT_GT(QFileInfo(destino).size(), 0);
}

TEST_F(BackupTest, Backup_TargetFolderVanishesMidway_FailsAndLeavesNothing)
{
    const QString folder = pasta.file(QStringLiteral("pendrive"));
    const QString destino = folder + QStringLiteral("/copia.fbk");
    ASSERT_TRUE(QDir().mkpath(folder));
    bool removida = false;
    try {
        // The folder goes at the first line reported. The flag keeps later lines from trying again
        // once it is gone, and shows below that the removal really happened.
        db::backupDatabase(parametros(), destino, [&](const QString &) {
            if (!removida)
                removida = QDir(folder).removeRecursively(); // the pen drive is pulled out
        });
        // Linux lets a program go on writing to a deleted file that it holds open, so write errors
        // alone would not reveal the loss. Reaching this line means that a backup nobody can find
        // was taken as good.
        ADD_FAILURE() << "a backup whose file vanished was reported as done";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(destino)) << e.message().toStdString();
    }
    EXPECT_TRUE(removida);
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_FALSE(QFileInfo::exists(db::partialBackupFile(destino)));
}

TEST_F(BackupTest, Backup_DatabaseThatCannotBeRead_LeavesNoFile)
{
    const QString lixo = pasta.file(QStringLiteral("danificado.fdb"));
    QFile f(lixo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Unlike a missing path, this file exists and can be opened, but its 65536 equal bytes are no
    // database. The failure therefore comes after the file was found.
    f.write(QByteArray(64 * 1024, '\x5a'));
    f.close();
    const QString destino = pasta.file(QStringLiteral("copia/danificado.fbk"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destino).path()));
    db::ConnectionParams p = parametros();
    p.database = lixo;
    EXPECT_THROW(db::backupDatabase(p, destino), base::Error);
    EXPECT_TRUE(arquivosAoLado(destino).isEmpty()) << arquivosAoLado(destino).join(u' ').toStdString();
}

TEST_F(BackupTest, Backup_TemporaryFileOfAKilledRun_IsReplaced)
{
    const QString destino = pasta.file(QStringLiteral("copia/copia.fbk"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destino).path()));
    // No lock is held on this file, which is how a dead run's leftover differs from the file of a
    // run still going.
    QFile resto(db::partialBackupFile(destino));
    ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
    resto.write("truncado");
    resto.close();
    db::backupDatabase(parametros(), destino);
    EXPECT_EQ(arquivosAoLado(destino), QStringList{QStringLiteral("copia.fbk")});
    // The leftover had 8 bytes, so a size above 100 shows that its content was not kept.
    EXPECT_GT(QFileInfo(destino).size(), 100);
}

// A backup holds every row of the shop, the users' password hashes included.
TEST_F(BackupTest, Run_FinishedBackup_IsReadableByItsOwnerOnly)
{
    // With mask 022 a file created the usual way would come out as 0644, so 0600 can only come
    // from the backup itself and not from a strict mask of the machine.
    const mode_t antes = ::umask(022);
    tela->FormShow();
    tela->CxExecutarClick();
    ::umask(antes);
    // Checked only after the mask is put back: it belongs to the whole process, and a failed
    // ASSERT returns at once and would leave it changed for later tests.
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(tela->destino()).constData(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A run killed midway left its temporary file for good: the next backup's name is another. The
// next backup removes what killed runs left, not the file of a backup still running (it holds
// its lock) nor temporary files of anything else.
TEST_F(BackupTest, Backup_TemporaryFilesOfKilledRuns_AreRemovedByTheNextBackup)
{
    const QString pastaCopia = pasta.file(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(pastaCopia));
    // EXPECT is used because ASSERT cannot return from a function that gives a value. The file is
    // closed, and so written out, when the lambda ends.
    auto cria = [&](const QString &nome) {
        QFile f(pastaCopia + u'/' + nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("truncado");
        return f.fileName();
    };
    cria(QStringLiteral("01 12 2026 10 00 00.fbk.parcial"));
    cria(QStringLiteral("02 12 2026 10 00 00.fbk.parcial"));
    const QString emCurso = cria(QStringLiteral("03 12 2026 10 00 00.fbk.parcial"));
    cria(QStringLiteral("notas.zip.parcial"));
    // flock ties the lock to this opening of the file, so it holds against another opening in the
    // same process too. It must last until backupDatabase has returned.
    const int trava = ::open(QFile::encodeName(emCurso).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(trava, 0);
    ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);

    const QString destino = pastaCopia + QStringLiteral("/16 12 2026 15 30 05.fbk");
    db::backupDatabase(parametros(), destino);
    ::close(trava);
    // Three files stay: the locked one, the new backup and the temporary file of another kind. The
    // two unlocked .fbk.parcial files must be gone.
    QStringList esperados{QFileInfo(emCurso).fileName(), QStringLiteral("16 12 2026 15 30 05.fbk"),
                          QStringLiteral("notas.zip.parcial")};
    QStringList deixados = arquivosAoLado(destino);
    esperados.sort();
    deixados.sort();
    EXPECT_EQ(deixados, esperados);
}

TEST_F(BackupTest, Backup_SameTargetWhileAnotherRunWritesIt_IsRefusedAndLeavesItsFile)
{
    const QString destino = pasta.file(QStringLiteral("copia/copia.fbk"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destino).path()));
    QFile outro(db::partialBackupFile(destino));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("em curso");
    // The text must be on disk before the backup is tried, as the size is read from the file
    // system afterwards.
    outro.flush();
    ASSERT_EQ(::flock(outro.handle(), LOCK_EX | LOCK_NB), 0);
    try {
        db::backupDatabase(parametros(), destino);
        ADD_FAILURE() << "two runs wrote one file";
    } catch (const base::Error &e) {
        // The message names the temporary file that the other run holds, not the final one.
        EXPECT_EQ(e.message(), QStringLiteral("Já existe um backup em andamento em %1.").arg(outro.fileName()));
    }
    // "em curso" is 8 bytes. Opening the file with truncation before testing the lock would leave
    // 0.
    EXPECT_EQ(QFileInfo(outro.fileName()).size(), 8) << "the other run's file is untouched";
    EXPECT_FALSE(QFileInfo::exists(destino));
}

TEST_F(BackupTest, Run_WithABlankField_DoesNothing)
{
    tela->FormShow();
    // FormShow has filled both fields, so one is blanked afterwards. Two spaces rather than an
    // empty text show that spaces count as blank.
    tela->Edit2 = QStringLiteral("  ");
    tela->CxExecutarClick();
    EXPECT_TRUE(tela->Memo.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(tela->CxExecutarEnabled);
}

} // namespace
} // namespace upgradetest
