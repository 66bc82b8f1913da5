// The SQL console's run: one transaction for the whole script.
#include "core/Script.h"

#include "core/Dados.h"

#include "platform/db/ScriptRunner.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <exception>

namespace core {

void TfrmScript::Button1Click(const std::function<void()> &abreBackup)
{
    lblMsg.clear();
    if (abreBackup) {
        try {
            abreBackup();
        } catch (const std::exception &) {
            // The backup screen reports its own failures; the script runs all the same.
        }
    }
    executaScript();
}

bool TfrmScript::executaScript()
{
    if (db::ScriptRunner::split(MemoSql).empty()) {
        ui::dialogs().warning(QStringLiteral("Nenhum comando SQL para executar."));
        return false;
    }
    db::Connection &conexao = m_dados.Conexao;
    db::ScriptRunner runner(conexao);
    // Statements stay in one transaction: a schema change takes effect with the final commit.
    runner.setAutoDdl(false);
    try {
        db::unitOfWork(conexao, [&] { runner.run(MemoSql); });
    } catch (const base::Error &e) {
        try {
            conexao.rollback(); // nothing of the script may wait for another action's commit
        } catch (const base::Error &) {
        }
        ui::dialogs().error(e.message());
        return false;
    }
    ui::dialogs().information(QStringLiteral("SQL executado com sucesso!"));
    return true;
}

} // namespace core
