// TDados: creation, connection from Banco.ini, password conversion on connect, platform helpers.
#include "core/Dados.h"

#include "core/BancoIni.h"
#include "core/Email.h"
#include "platform/security/PasswordHash.h"

#include "platform/os/Processes.h"
#include "platform/os/SystemInfo.h"
#include "platform/db/UnitOfWork.h"

#include <QProcess>

namespace core {

TDados *Dados = nullptr;

TDados::TDados() : DatasetsDados(Conexao)
{
    Conexao.setAutoReconnect(true);
    Conexao.afterConnect = [this](db::Connection &) { ConexaoAfterConnect(); };
    ligaEventos();
}

TDados::~TDados()
{
    if (Dados == this)
        Dados = nullptr;
}

void TDados::DataModuleCreate()
{
    const db::ConnectionParams params = core::leBancoIni(core::caminhoBancoIni());
    core::localizaClienteFirebird();
    Conecta(params);
    // What follows only fills the session; a failure leaves the affected dataset closed and the
    // screens that need it report it when they use it.
    try {
        nometerminal = Getcomputer();
    } catch (const std::exception &) {
    }
    for (db::Query *q : {&qryEmpresa, &qryParametro}) {
        try {
            q->close();
            q->open();
        } catch (const base::Error &) {
        }
    }
    // The e-mail settings of the parameters row qryConfig holds; senders reload them before
    // sending, so a setting that cannot be read now only leaves the record empty.
    try {
        TEmail::GetEmail(*this);
    } catch (const base::Error &) {
    }
}

void TDados::Conecta(const db::ConnectionParams &params)
{
    Conexao.setParams(params);
    try {
        Conexao.connect();
    } catch (const base::Error &e) {
        vFechaPrograma = true;
        throw core::ConexaoFalhou(params, e.message());
    }
}

void TDados::ConexaoAfterConnect()
{
    CriptografaSenha();
}

void TDados::CriptografaSenha()
{
    // A query of its own: a reconnection may happen while a screen has qryUsuarios open, and
    // its cursor and edits must not move under it.
    db::Query usuarios(Conexao);
    usuarios.setSql(QStringLiteral("select CODIGO, SENHA, ECAIXA from usuarios order by login"));
    usuarios.setUpdateTable(QStringLiteral("USUARIOS"));
    usuarios.open();
    for (usuarios.first(); !usuarios.eof(); usuarios.next()) {
        const QString senha = usuarios.fieldByName(QStringLiteral("SENHA")).asString();
        if (security::isPasswordHash(senha))
            continue;
        // The marker 'C' means "scrambled", but a row marked so whose text is not a scrambled
        // one holds a plain password (it would never match otherwise): take it as typed.
        const bool embaralhada = usuarios.fieldByName(QStringLiteral("ECAIXA")).asString() == QLatin1String("C")
                                 && EhTextoCrypt(senha);
        const QString clara = embaralhada ? Crypt(QStringLiteral("D"), senha) : senha;
        usuarios.edit();
        db::unitOfWork(Conexao, [&] {
            usuarios.fieldByName(QStringLiteral("SENHA")).setAsString(security::hashPassword(clara));
            usuarios.fieldByName(QStringLiteral("ECAIXA")).setAsString(QStringLiteral("C"));
            usuarios.post();
        });
    }
}

QString TDados::Getcomputer()
{
    return os::computerName();
}

QString TDados::GetBuildInfo(const QString &Prog)
{
    return os::fileVersion(Prog);
}

QString TDados::GetLocalIP()
{
    return os::localIPv4().trimmed();
}

void TDados::ConfiguraEstilo(const QString &Estilo)
{
    (void)Estilo; // the settings screen calls it when the style changes; the look stays as it is
}

void TDados::Conectado()
{
    IsGlobalOffline = !os::conectadoARede();
}

unsigned TDados::ExecuteAndWaitEx(const QString &CommandLine)
{
    QStringList partes = QProcess::splitCommand(CommandLine);
    if (partes.isEmpty())
        throw base::Error(QStringLiteral("Não foi possível executar o comando vazio."));
    const QString programa = partes.takeFirst();
    const int codigo = os::runAndWait(programa, partes);
    if (codigo < 0)
        throw base::Error(QStringLiteral("Não foi possível executar %1.").arg(programa));
    return unsigned(codigo);
}

} // namespace core
