// The connected data module of the core tests.
#include "support/dados/DadosFixture.h"

#include "platform/db/Query.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace core;

namespace coretest {

void escreveBancoIni(const QString &folder, const QStringList &linhas)
{
    QFile f(base::pathJoin(folder, QStringLiteral("Banco.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[BD]\r\n" + linhas.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
}

void DadosTest::SetUp()
{
    database(); // the suite's copy exists before Banco.ini names it
    programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
    escreveBancoIni(pasta.path(), {QStringLiteral("IP="), QStringLiteral("Path=") + database().path()});
    dados = outroTerminal();
}

std::unique_ptr<TDados> DadosTest::outroTerminal()
{
    auto d = std::make_unique<TDados>();
    d->DataModuleCreate();
    return d;
}

Monitor::Monitor(const db::ConnectionParams &params)
{
    m_conexao.setParams(params);
    m_conexao.connect();
}

qint64 Monitor::anexo(db::Connection &conexao)
{
    db::Query q(conexao);
    q.setSql(QStringLiteral("select current_connection from rdb$database"));
    q.open();
    return q.field(0).asInteger();
}

bool Monitor::aguarda(const QString &sql, const QVariantMap &params, const std::function<bool()> &vivo)
{
    // Only a guard against a test that would otherwise hang: the conditions waited for hold
    // within moments, and nothing is decided by how long they take.
    const QDeadlineTimer limite(std::chrono::minutes(2));
    for (;;) {
        db::Query q(m_conexao);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.paramByName(it.key()).setValue(it.value());
        q.open();
        const bool visto = q.field(0).asInteger() > 0;
        q.close();
        m_conexao.commit(); // the monitoring snapshot lasts as long as the transaction
        if (visto)
            return true;
        if (limite.hasExpired() || (vivo && !vivo()))
            return false;
        QThread::yieldCurrentThread();
    }
}

bool Monitor::aguardaInstrucao(const QString &trecho, qint64 anexo)
{
    QString sql = QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 "
                                 "and MON$ATTACHMENT_ID <> current_connection and MON$SQL_TEXT containing :TRECHO");
    QVariantMap params{{QStringLiteral("TRECHO"), trecho}};
    if (anexo != 0) {
        sql += QStringLiteral(" and MON$ATTACHMENT_ID = :ANEXO");
        params.insert(QStringLiteral("ANEXO"), anexo);
    }
    return aguarda(sql, params);
}

bool Monitor::aguardaProcesso(qint64 pid, const std::function<bool()> &vivo)
{
    // An embedded attachment is served inside the process that made it.
    return aguarda(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SERVER_PID = :PID"),
                   {{QStringLiteral("PID"), pid}}, vivo);
}

} // namespace coretest
