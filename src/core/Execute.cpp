// The start-up upgrade's decision, lock, date and messages; the changes themselves are in
// ExecuteEtapas.cpp.
#include "core/Execute.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/os/SystemInfo.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace core {

TfrmExecute::TfrmExecute(TDados &dados) : m_dados(dados), m_esquema(dados.Conexao)
{
    // Long copies made inside EsquemaBanco report through the same path as the single changes, so
    // both reach the log and the window.
    m_esquema.setProgresso([this](const QString &etapa, qint64 feitas, qint64 total) { anuncia(etapa, feitas, total); });
}

void TfrmExecute::anuncia(const QString &etapa, qint64 feitas, qint64 total)
{
    // The log tells support how far an upgrade got, even one that was killed.
    base::Log(base::pathJoin(base::programFolder(), QStringLiteral("Log")),
              QStringLiteral("'AtualizaBanco-'yyyy-mm-dd'.txt'"), QStringLiteral("dd/mm/yyyy hh:nn:ss'|'"))
        .write(textoProgresso(etapa, feitas, total));
    // The callback is optional. It is called after the log line is written, so a failure in a
    // window cannot lose that line.
    if (aoProgresso)
        aoProgresso(etapa, feitas, total);
}

QString TfrmExecute::textoProgresso(const QString &etapa, qint64 feitas, qint64 total)
{
    // A change announced without counts passes a total of 0; leaving here also keeps the
    // percentage below from dividing by zero.
    if (total <= 0)
        return QStringLiteral("Atualizando o banco de dados: %1").arg(etapa);
    // The percentage is whole and rounded down: 250 of 1000 shows 25%, and 999 of 1000 shows 99%,
    // so 100% appears only when all rows are done.
    return QStringLiteral("Atualizando o banco de dados: %1 (%2 de %3 registros, %4%)")
        .arg(etapa)
        .arg(feitas)
        .arg(total)
        .arg(feitas * 100 / total);
}

QString TfrmExecute::mensagemSucesso()
{
    return QStringLiteral("Banco de Dados atualizado com sucesso!\nVersão ") + QString::fromLatin1(kVersao);
}

QString TfrmExecute::mensagemFalhas() const
{
    QString texto = QStringLiteral("A atualização do banco de dados não foi concluída. "
                                   "O banco recusou estes comandos:\n");
    // The first few are enough to tell support what went wrong; the rest are counted.
    const size_t mostrar = std::min<size_t>(m_falhas.size(), 8);
    for (size_t k = 0; k < mostrar; ++k)
        texto += QStringLiteral("\n%1\n%2\n").arg(m_falhas[k].comando.simplified(), m_falhas[k].mensagem);
    // With 11 refusals, eight are listed and this line counts the other three.
    if (m_falhas.size() > mostrar)
        texto += QStringLiteral("\n... e mais %1 comandos.\n").arg(m_falhas.size() - mostrar);
    texto += QStringLiteral("\nA atualização será repetida no próximo início do sistema.");
    return texto;
}

bool TfrmExecute::precisaAtualizar()
{
    // Read once and kept, so the check before the lock and the one after it compare against the
    // same time. A date given through setDataExecutavel takes precedence.
    if (!m_dataExecutavel.isValid())
        m_dataExecutavel = os::executableModified();
    QDateTime ultima;
    try {
        db::Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("select DATA_ATUALIZACAO from CONFIG"));
        q.open();
        if (!q.isEmpty() && !q.fieldByName(QStringLiteral("DATA_ATUALIZACAO")).isNull())
            ultima = q.fieldByName(QStringLiteral("DATA_ATUALIZACAO")).asDateTime();
    } catch (const base::Error &) {
        // A database without the column (or without CONFIG) is one to upgrade.
        return true;
    }
    // An empty CONFIG or a null date leaves `ultima` invalid and asks for the upgrade. Equal times
    // do not.
    return !ultima.isValid() || ultima < m_dataExecutavel;
}

void TfrmExecute::gravaData()
{
    passo(QStringLiteral("UPDATE CONFIG SET DATA_ATUALIZACAO"), [this] {
        qint64 linhas = 0;
        db::unitOfWork(m_dados.Conexao, [&] {
            linhas = m_dados.Conexao.execSQL(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = :D"),
                                             {{QStringLiteral("D"), base::Clock::now()}});
        });
        // An update that finds no row is not an error to the database. Without this throw the
        // upgrade would report success and run again at every start; passo turns it into a listed
        // failure.
        if (linhas == 0)
            throw base::Error(QStringLiteral("A tabela CONFIG não tem linha: a data da atualização não foi gravada."));
    });
}

// A failure does not leave this method as an exception, so a later step cannot assume that an
// earlier one succeeded. Callers learn the outcome from m_falhas.
void TfrmExecute::passo(const QString &comando, const std::function<void()> &acao)
{
    anuncia(comando.simplified(), 0, 0);
    try {
        acao();
    } catch (const base::Error &e) {
        m_falhas.push_back({comando, e.message()});
    } catch (const std::exception &e) {
        m_falhas.push_back({comando, QString::fromLocal8Bit(e.what())});
    }
}

// The version is recorded only after `acao` returns. If it throws, passo notes the failure and the
// next start runs the action again, so an action must cope with its own half-finished work.
void TfrmExecute::umaVez(int versao, const QString &descricao, const std::function<void()> &acao)
{
    passo(descricao, [&] {
        if (m_esquema.versaoAplicada(versao))
            return;
        acao();
        m_esquema.registraVersao(versao, descricao);
    });
}

void TfrmExecute::FormCreate()
{
    m_executou = false;
    m_falhas.clear();
    if (!precisaAtualizar())
        return;

    // Stays empty when either call in the step throws; that is how the failure recorded by passo
    // is recognised below.
    std::unique_ptr<TravaAtualizacao> trava;
    passo(QStringLiteral("SCHEMA_VERSAO"), [&] {
        m_esquema.garanteTabelaVersao();
        trava = std::make_unique<TravaAtualizacao>(m_dados.Conexao);
    });
    if (!trava) {
        // Without the lock another computer could be upgrading the same database: do nothing.
        ui::dialogs().error(mensagemFalhas());
        return;
    }
    // Another computer may have finished the upgrade while this one waited for the lock.
    if (!precisaAtualizar())
        return;

    m_executou = true;
    ExecuteScript();
    // The date is written while the lock is still held: a computer waiting for it then reads the
    // new date in its second check and leaves without repeating the upgrade.
    if (m_falhas.empty())
        gravaData();
    trava->libera();

    // Tested again because gravaData may itself have added a failure.
    if (m_falhas.empty())
        ui::dialogs().information(mensagemSucesso());
    else
        ui::dialogs().error(mensagemFalhas());
}

// The order matters: the third step builds an index on PRODUTO that calls REMOVE_ACENTOS, a
// function the second step creates.
void TfrmExecute::ExecuteScript()
{
    Etapa1NovosCampos();
    Etapa2Sequencias();
    Etapa3Padroes();
    // Step 4 (triggers fed piece by piece) has no statements in this release.
}

void AtualizaTabelasECampos(TDados &dados)
{
    TfrmExecute execute(dados);
    execute.FormCreate();
    // Also true when the database was already up to date, in which case this is the only message
    // shown. Refusals have been shown by FormCreate by then.
    if (execute.falhas().empty())
        ui::dialogs().information(QStringLiteral("Comandos executados com sucesso!"));
}

} // namespace core
