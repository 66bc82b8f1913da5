// Reading Banco.ini, finding the Firebird root and the connection failure message.
#include "core/BancoIni.h"

#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

QString senhaPadraoAdministrador()
{
    // A variable that is set but empty counts as not set.
    const QString ambiente = qEnvironmentVariable("ISC_PASSWORD");
    return ambiente.isEmpty() ? QStringLiteral("plumtrove") : ambiente;
}

// The values are passed on as written in the file, without trimming; code that tests them for
// blank, such as descreveBanco, trims them itself.
db::ConnectionParams leBancoIni(const QString &path)
{
    const base::IniFile ini(path);
    const QString bd = QStringLiteral("BD");
    db::ConnectionParams p;
    p.userName = ini.readString(bd, QStringLiteral("USER"), QStringLiteral("SYSDBA"));
    p.password = ini.readString(bd, QStringLiteral("PASS"), senhaPadraoAdministrador());
    p.port = ini.readString(bd, QStringLiteral("PORT"), QStringLiteral("3050"));
    p.server = ini.readString(bd, QStringLiteral("IP"), QString());
    p.database = ini.readString(bd, QStringLiteral("Path"), QString());
    return p;
}

QString caminhoBancoIni()
{
    return base::pathJoin(base::programFolder(), QStringLiteral("Banco.ini"));
}

void localizaClienteFirebird()
{
    // A value set from outside wins over the program's own folder. For the setting below to count,
    // this function has to run before the client library looks for its root.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    // applicationDirPath() needs a QCoreApplication object, so the program's folder is used when
    // none exists yet.
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                       : base::programFolder();
    for (const QString &candidata : {base::pathJoin(pasta, QStringLiteral("firebird")),
                                     base::pathJoin(pasta, QStringLiteral("../firebird"))}) {
        // A "firebird" folder without firebird.conf is passed over. When neither candidate has the
        // file, FIREBIRD stays unset.
        if (QFileInfo::exists(base::pathJoin(candidata, QStringLiteral("firebird.conf")))) {
            // cleanPath resolves the "..": "/opt/loja/bin/../firebird" becomes
            // "/opt/loja/firebird". encodeName gives the bytes the file system expects, which
            // matters for accented folder names.
            qputenv("FIREBIRD", QFile::encodeName(QDir::cleanPath(QDir(candidata).absolutePath())));
            return;
        }
    }
}

namespace {

// "servidor/porta:caminho" for a server, the file itself for the embedded engine.
QString descreveBanco(const db::ConnectionParams &p)
{
    const QString caminho = p.database.trimmed().isEmpty() ? QStringLiteral("(Path vazio no Banco.ini)") : p.database;
    if (p.server.trimmed().isEmpty())
        return caminho;
    // Server "loja", port "3050" and path "/bd/loja.fdb" give "loja/3050:/bd/loja.fdb". The three
    // values go in with one arg() call, so a "%1" inside a path is not taken for a placeholder.
    return QStringLiteral("%1/%2:%3").arg(p.server.trimmed(), p.port.trimmed(), caminho);
}

// Builds the whole text shown to the user. Of the parameters, the server, port and path appear in
// it; the user name and password do not. The "Erro:" line is added when the driver gave a reason.
QString mensagem(const db::ConnectionParams &params, const QString &motivo)
{
    QStringList linhas{QStringLiteral("Não foi possivel conectar na base de dados!"),
                       QStringLiteral("Verifique e pasta ") + descreveBanco(params),
                       QStringLiteral(" Se não encontrar esse arquivo restaure um backup. "),
                       QStringLiteral("Ou contate o suporte do sistema !")};
    if (!motivo.trimmed().isEmpty())
        linhas << QStringLiteral("Erro: ") + motivo.trimmed();
    return linhas.join(QStringLiteral("\r\n"));
}

} // namespace

ConexaoFalhou::ConexaoFalhou(const db::ConnectionParams &params, const QString &motivo)
    : base::Error(mensagem(params, motivo))
{
}

} // namespace core
