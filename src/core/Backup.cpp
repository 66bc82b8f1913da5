// The backup screen's logic over the Firebird backup service.
#include "core/Backup.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/db/Backup.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace core {

TfrmBackup::TfrmBackup(TDados &dados) : m_dados(dados) {}

// 05/03/2024 14:07:09 gives "05 03 2024 14 07 09.fbk". Spaces stand where slashes and colons would
// be, as those are not allowed in file names on Windows.
QString TfrmBackup::nomeArquivo(const QDateTime &quando)
{
    return base::formatDateTime(QStringLiteral("dd mm yyyy hh nn ss"), quando) + QStringLiteral(".fbk");
}

// A blank server means a local database. The comparison is by text, so any other name, even this
// computer's own, counts as remote.
bool TfrmBackup::bancoRemoto() const
{
    const QString servidor = m_dados.Conexao.params().server.trimmed().toLower();
    return !servidor.isEmpty() && servidor != QStringLiteral("localhost") && servidor != QStringLiteral("127.0.0.1");
}

QString TfrmBackup::pastaBackup() const
{
    return base::pathJoin(base::programFolder(), QStringLiteral("backup"));
}

void TfrmBackup::mudou() const
{
    if (aoMudar)
        aoMudar();
}

QStringList TfrmBackup::tbDriveLetters() const
{
    QStringList raizes{QStringLiteral("/")};
    // For a remote database the single "/" is just an entry to select: ComboBox1Change and destino
    // ignore the chosen place in that case.
    if (bancoRemoto())
        return raizes;
    QStringList outras;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        // Volumes that are not ready or are read-only could not receive a backup. "/" is skipped
        // because it already heads the list.
        if (v.isValid() && v.isReady() && !v.isReadOnly() && v.rootPath() != QStringLiteral("/"))
            outras << v.rootPath();
    }
    outras.sort();
    outras.removeDuplicates();
    return raizes + outras;
}

void TfrmBackup::FormShow()
{
    locais = tbDriveLetters();
    // Needs the list filled first: its first entry becomes the chosen place, and an empty list
    // would give a blank one.
    ComboBox1Change(locais.value(0));
    edtbanco = m_dados.Conexao.params().database;
    mudou();
}

void TfrmBackup::ComboBox1Change(const QString &local)
{
    ComboBox1 = local;
    const QString nome = nomeArquivo(base::Clock::now());
    if (!bancoRemoto())
        QDir().mkpath(pastaBackup());
    if (bancoRemoto()) {
        // The service writes on the server: the database's own folder there exists and is
        // writable by the server (Windows or Linux separators, as the server spells its path).
        const QString banco = m_dados.Conexao.params().database;
        // Finds the last separator of either kind and keeps the path up to and including it:
        // "C:\dados\loja.fdb" gives 8, so "C:\dados\" is kept. With no separator the result is -1,
        // the prefix is empty and the bare file name remains.
        const qsizetype barra = std::max(banco.lastIndexOf(u'/'), banco.lastIndexOf(u'\\'));
        Edit2 = banco.left(barra + 1) + nome;
    } else if (local == QStringLiteral("/")) {
        Edit2 = base::pathJoin(pastaBackup(), nome);
    } else {
        // Holds just the part below the chosen volume; destino() puts the volume's root in front.
        Edit2 = QStringLiteral("/") + nome;
    }
    mudou();
}

QString TfrmBackup::destino() const
{
    if (bancoRemoto() || ComboBox1 == QStringLiteral("/"))
        return Edit2;
    return base::pathJoin(ComboBox1, Edit2);
}

void TfrmBackup::IBBackupProgress(const QString &linha)
{
    Memo << linha;
    mudou();
}

void TfrmBackup::CxExecutarClick()
{
    Memo.clear();
    CxExecutarEnabled = false;
    mudou();
    // With a blank field the run is skipped without a message, but Memo has already been cleared
    // and the button is enabled again below.
    if (!edtbanco.trimmed().isEmpty() && !ComboBox1.trimmed().isEmpty() && !Edit2.trimmed().isEmpty()) {
        try {
            // A local target's folder is made here, whatever place was chosen before.
            if (!bancoRemoto() && !QDir().mkpath(QFileInfo(destino()).absolutePath()))
                throw base::Error(QStringLiteral("Não foi possível criar a pasta ") + QFileInfo(destino()).absolutePath());
            // A copy, so the origin typed on the screen applies to this backup without changing
            // the parameters of the open connection.
            db::ConnectionParams parametros = m_dados.Conexao.params();
            parametros.database = edtbanco;
            db::backupDatabase(parametros, destino(), [this](const QString &linha) { IBBackupProgress(linha); });
            Memo << QStringLiteral("Backup concluído com sucesso!");
        } catch (const base::Error &e) {
            ui::dialogs().error(QStringLiteral("Erro a gerar backup\n") + e.message());
        }
    }
    CxExecutarEnabled = true;
    mudou();
}

} // namespace core
