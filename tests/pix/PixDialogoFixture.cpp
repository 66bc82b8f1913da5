#include "PixDialogoFixture.h"

#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/security/SecretStore.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace pixtest {

void tecla(QWidget *janela, int key, Qt::KeyboardModifiers modificadores)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key), modificadores);
}

void PixDialogoTest::SetUp()
{
    SigninTest::SetUp();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 123)));
    psp = std::make_unique<PspSimulado>();
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    executa(QStringLiteral("update EMPRESA set RAZAO = 'MERCADINHO BOA VISTA LTDA', CNPJ = '11.222.333/0001-81', CIDADE = 'TERESINA', "
                           "UF = 'PI', CEP = '64000000', API_PIX_BANCO = 0, API_PIX_AMBIENTE = 1, API_PIX_TIPO_CHAVE_PIX = 0, "
                           "CHAVE_PIX_BB = :K, CHAVE_PIX = :K, USAAPIPIX_BB = 'S', BASICTOKEN_BB = :B, APPKEY_BB = :A, "
                           "USAAPIPIX_MERCADOPAGO = 'S', ACCESSTOKEN_MERCADOPAGO = :M where CODIGO = 1"),
            {{"K", kCnpjRecebedor},
             {"B", security::protectSecret(QStringLiteral("Basic aWQ6c2VncmVkbw=="))},
             {"A", security::protectSecret(QStringLiteral("chave-dev-123"))},
             {"M", security::protectSecret(QStringLiteral("APP_USR-token-de-teste"))}});
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (1, 'DINHEIRO', 'D', 'S')"));
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (2, 'PIX', 'I', 'S')"));
    executa(QStringLiteral("insert into VENDAS_MASTER (CODIGO, TOTAL, SITUACAO, TIPO, FKEMPRESA) values (:V, 100, 'X', 'V', 1)"), {{"V", kVenda}});
    executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF) values (:C, :V, 1, 'D', 0, 'N')"),
            {{"C", kLinhaOutra}, {"V", kVenda}});
    executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF) values (:C, :V, 2, 'I', 100, 'N')"),
            {{"C", kLinhaPix}, {"V", kVenda}});
}

void PixDialogoTest::TearDown()
{
    psp.reset();
    relogio.reset();
    SigninTest::TearDown();
}

void PixDialogoTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

QList<QPair<int, QString>> PixDialogoTest::linhasPix()
{
    QList<QPair<int, QString>> r;
    db::Query q(dados->Conexao);
    q.setSql(QStringLiteral("select FK_VENDA_FPG, ID_PIX from PIX where FK_VENDA = :V order by CODIGO"));
    q.paramByName(QStringLiteral("V")).setAsInteger(kVenda);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << qMakePair(int(q.fieldByName(QStringLiteral("FK_VENDA_FPG")).asInteger()), q.fieldByName(QStringLiteral("ID_PIX")).asString());
    return r;
}

QStringList PixDialogoTest::logPix() const
{
    QFile f(base::pathJoin(base::programFolder(), QStringLiteral("LogPIX.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace pixtest
