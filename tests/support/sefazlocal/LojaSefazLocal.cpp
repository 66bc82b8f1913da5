// Pointing a shop's settings at the local tax authority.
#include "support/sefazlocal/LojaSefazLocal.h"

#include "documents/nfe/ConfiguracoesNFe.h"
#include "support/SimuladorSefaz.h"
#include "support/TestCertificateAuthority.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/security/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace testsupport {

namespace {

// Prepares a company to issue against the simulator, first on disk and then in the database.
// apontaParaSefazLocal reads the CNPJ, writes the endpoint table, the CA and a certificate through
// grava, and finally updates the parameters row to name those files. The CNPJ check comes before
// the first write, while a missing parameters row is noticed only at the update, when the files
// are already in place. Failures are thrown as base::Error.
void grava(const QString &arquivo, const QByteArray &bytes)
{
    // The bytes go to a temporary name first, so a failed write leaves the previous file
    // untouched.
    QFile f(arquivo + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw base::Error(QStringLiteral("Não foi possível gravar o arquivo: ") + arquivo);
    f.close();
    // QFile::rename refuses to replace an existing file, so the old one has to go first.
    QFile::remove(arquivo);
    if (!f.rename(arquivo))
        throw base::Error(QStringLiteral("Não foi possível gravar o arquivo: ") + arquivo);
}

// Drops punctuation and raises letters to upper case: 12.abc.345/01de-35 becomes 12ABC34501DE35. A
// missing row leaves the text empty and fails the same length check as an incomplete CNPJ.
QString cnpjDaEmpresa(db::Connection &c, int empresa)
{
    db::Query q(c);
    q.setSql(QStringLiteral("select CNPJ from EMPRESA where CODIGO = :E"));
    q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
    q.open();
    QString cnpj;
    if (!q.isEmpty())
        for (const QChar ch : q.field(0).asString())
            if (ch.isLetterOrNumber())
                cnpj += ch.toUpper();
    if (cnpj.size() != 14)
        throw base::Error(QStringLiteral("A empresa %1 não tem CNPJ: cadastre a empresa antes de apontá-la para a autoridade local.")
                              .arg(empresa));
    return cnpj;
}

} // namespace

LojaSefazLocal apontaParaSefazLocal(SimuladorSefaz &sefaz, db::Connection &conexao, const QString &pasta, int empresa)
{
    LojaSefazLocal loja;
    loja.cnpj = cnpjDaEmpresa(conexao, empresa);
    // The service named here does not matter; its address is used only to learn the simulator's
    // port.
    const QString porta = QString::number(QUrl(sefaz.url(QStringLiteral("NFeStatusServico4"))).port());
    const QString propria = base::pathJoin(pasta, QStringLiteral("SefazLocal/") + porta);
    if (!QDir().mkpath(propria))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta: ") + propria);

    loja.servicos = base::pathJoin(pasta, QStringLiteral("DAZuNFeServicos.ini"));
    grava(loja.servicos, sefaz.tabelaDeServicos().toUtf8());
    loja.ca = base::pathJoin(propria, QStringLiteral("ac.pem"));
    grava(loja.ca, TestCertificateAuthority::instance().caCertificatePem());
    A1Options o;
    o.cnpj = loja.cnpj;
    loja.senha = QStringLiteral("1234");
    loja.certificado = base::pathJoin(propria, QStringLiteral("loja.pfx"));
    grava(loja.certificado, TestCertificateAuthority::instance().issueA1(o, loja.senha));

    // A schema folder that holds none (an older seed, a folder since removed) gives way to the
    // one the validator finds by itself.
    const auto schemas = [&](const char *coluna) {
        db::Query q(conexao);
        // A column name cannot be a bound parameter, so it is placed in the text; only the two
        // fixed names below are passed.
        q.setSql(QStringLiteral("select %1 from VENDAS_PARAMETROS where EMPRESA = :E").arg(QLatin1String(coluna)));
        q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
        q.open();
        const QString atual = q.isEmpty() ? QString() : q.field(0).asString();
        // An empty warning means the folder is accepted and its path is kept; otherwise the null
        // value clears the column in the update.
        return nfe::TArquivosConfNFe::AvisoPastaSchemas(atual).isEmpty() ? QVariant(atual) : QVariant();
    };
    const QVariant schemasNFCe = schemas("PATHSCHEMAS"), schemasNFe = schemas("PATHSCHEMAS_NFE");
    // A new company has chosen no receipt kind yet: the local authority issues NFC-e to it; a SAT
    // or MF-e company keeps its own kind.
    db::Transaction t(conexao);
    // The password and the CSC are stored protected, while the caller gets the plain password in
    // the result. For the receipt kind, blanks trim to an empty text, nullif makes that null and
    // coalesce puts N; any other value stays.
    const qint64 linhas = conexao.execSQL(
        QStringLiteral("update VENDAS_PARAMETROS set AMBIENTE = 1, UF = :UF, CAMINHO_CERTIFICADO = :CERT, "
                       "SENHACERTIFICADO = :SENHA, NUMEROSERIECERTFICADO = null, ARQUIVO_CA = :CA, IDTOKEN = :IDCSC, "
                       "TOKEN = :CSC, PATHSCHEMAS = :SC, PATHSCHEMAS_NFE = :SN, "
                       "TIPO_APLICATIVO = coalesce(nullif(trim(TIPO_APLICATIVO), ''), 'N') where EMPRESA = :E"),
        {{QStringLiteral("UF"), QStringLiteral("SP")},
         {QStringLiteral("CERT"), loja.certificado},
         {QStringLiteral("SENHA"), security::protectSecret(loja.senha)},
         {QStringLiteral("CA"), loja.ca},
         {QStringLiteral("IDCSC"), QStringLiteral("000001")},
         {QStringLiteral("CSC"), security::protectSecret(QStringLiteral("G8063QRRBKMR842YNCM5AFDRTA58DV81BMZI"))},
         {QStringLiteral("SC"), schemasNFCe},
         {QStringLiteral("SN"), schemasNFe},
         {QStringLiteral("E"), empresa}});
    // No row changed means the company has no parameters. The throw comes before the commit, so
    // the update is not committed.
    if (linhas == 0)
        throw base::Error(QStringLiteral("A empresa %1 não tem parâmetros fiscais: entre no sistema uma vez antes.").arg(empresa));
    t.commit();
    return loja;
}

} // namespace testsupport
