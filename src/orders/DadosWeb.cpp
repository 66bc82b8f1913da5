// The web-app connection's settings and the one error text of its actions.
#include "orders/DadosWeb.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/MysqlSession.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/SecretStore.h"

namespace orders {

TDadosWeb *DadosWeb = nullptr;

TDadosWeb::TDadosWeb(core::TDados &dados) : ConexaoAPP(db::driver::createMysqlSession()), m_dados(dados)
{
    ConexaoAPP.params().port = QString::number(kPortaPadrao);
    ConexaoAPP.params().userName.clear();
    // The connection is opened by each action, not at start-up; a read that fails is told and
    // leaves the settings as they are.
    LeDados();
}

TDadosWeb::~TDadosWeb() = default;

bool TDadosWeb::LeDados()
{
    try {
        const QVariantMap c = core::linha(m_dados.Conexao,
                                          QStringLiteral("select first 1 SERVIDOR_APP, DATABASE_APP, USUARIO_APP, SENHA_APP from CONFIG"), {});
        db::ConnectionParams &p = ConexaoAPP.params();
        const auto texto = [&c](const char *n) { return c.value(QString::fromLatin1(n)).toString().trimmed(); };
        if (!texto("SERVIDOR_APP").isEmpty()) {
            db::mysql::separaEndereco(texto("SERVIDOR_APP")); // a bad port is told here, not at the first action
            p.server = texto("SERVIDOR_APP");
        }
        // Protected, or still in the old scrambled form: both read back to the clear text.
        if (!texto("DATABASE_APP").isEmpty())
            p.database = security::readSecret(texto("DATABASE_APP"));
        if (!texto("USUARIO_APP").isEmpty())
            p.userName = security::readSecret(texto("USUARIO_APP"));
        if (!texto("SENHA_APP").isEmpty())
            p.password = security::readSecret(texto("SENHA_APP"));
        return true;
    } catch (const std::exception &e) {
        ui::dialogs().error(QStringLiteral("Erro ao carregar os dados de conexão: ") + QString::fromStdString(e.what()));
        return false;
    }
}

void TDadosWeb::LimpaDados()
{
    db::unitOfWork(m_dados.Conexao, [this] {
        m_dados.Conexao.execSQL(QStringLiteral("update CONFIG set SERVIDOR_APP = null, DATABASE_APP = null, USUARIO_APP = null, "
                                               "SENHA_APP = null"));
    });
    ConexaoAPP.params().server.clear();
    ConexaoAPP.params().database.clear();
    ConexaoAPP.params().userName.clear();
    ConexaoAPP.params().password.clear();
}

void TDadosWeb::reconecta()
{
    ConexaoAPP.disconnect();
    ConexaoAPP.connect();
}

void TDadosWeb::acao(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        throw base::Error(prefixoErro() + e.message());
    } catch (const std::exception &e) {
        throw base::Error(prefixoErro() + QString::fromStdString(e.what()));
    }
}

} // namespace orders
