// Builders of the supplier-note tests.
#include "PurchaseFixture.h"

#include "support/Artifacts.h"
#include "support/Produto.h"

#include "core/Dados.h"
#include "platform/db/Query.h"

#include <QFile>

namespace purchasetest {

// The base SetUp runs first because it provides the folder, data module and scripted dialogs used
// below. The company and user rows are written before their ids go into dados, and the screen is
// built and shown last, so each test starts with an open screen over an existing company.
void PurchaseTest::SetUp()
{
    SigninTest::SetUp();
    // The installed schemas, as beside the program.
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Schemas"), pasta.file(QStringLiteral("Schemas"))));
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    executa(QStringLiteral("update EMPRESA set UF = 'SP', CFOP = '5102', CST_ICMS = '000', CSOSN = '102', CFOP_EXTERNO = '6102', "
                           "CST_EXTERNO = '000', CSOSN_EXTERNO = '102', CST_ENTRADA = '50', CST_SAIDA = '01', CST_IPI = '99', "
                           "ALIQ_ICMS = 18, ALIQ_PIS = 0.65, ALIQ_COF = 3, ALIQ_IPI = 0 where CODIGO = 1"));
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"));
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    tela = std::make_unique<purchase::TFrmXml>(*dados);
    tela->FormShow();
}

void PurchaseTest::TearDown()
{
    // The screen was built on *dados, which belongs to the base fixture, so it has to go before
    // the base tears that down.
    tela.reset();
    SigninTest::TearDown();
}

// The open is checked with EXPECT because gtest's ASSERT macros need a function returning void.
// Truncate lets a second note reuse a name within one test, and the case's name in the artifact's
// path keeps apart the many tests that write "nota.xml".
QString PurchaseTest::arquivo(const QByteArray &conteudo, const QString &nome, bool invalido)
{
    const QString caminho = pasta.file(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    testsupport::guardaArtefato((invalido ? QStringLiteral("invalid/purchase/") : QStringLiteral("purchase/")) +
                                    testsupport::nomeDoCaso() + u'-' + nome,
                                conteudo);
    return caminho;
}

// Both answers are queued before the click, in the order the import asks for them: the question,
// then the file.
void PurchaseTest::importa(const QString &caminho)
{
    dialogos->expectQuestion(true, QStringLiteral("Deseja Importar Novo XML?"));
    dialogos->expect(Kind::OpenFile, caminho);
    tela->cxImportarClick();
}

// The commit lets another connection, such as the one behind isql(), see the change.
void PurchaseTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// The text goes into the select as an SQL expression, so callers can join several columns with ||.
// One null operand makes the whole joined value null, which is why nullable columns are wrapped in
// coalesce by the callers.
QStringList PurchaseTest::itens(const QString &coluna)
{
    QStringList valores;
    db::Query q(dados->Conexao);
    q.setSql(QStringLiteral("select cast((%1) as varchar(300)) from XML_DETAIL where FK_XML_MASTER = 1 order by CODIGO").arg(coluna));
    q.open();
    for (; !q.eof(); q.next())
        valores << q.field(0).asString();
    return valores;
}

// A null barra is stored as NULL, while an empty but non-null string is stored as it is.
void PurchaseTest::produto(int codigo, const QString &descricao, const QString &barra, const QString &grade)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.descricao = descricao;
    p.venda = QStringLiteral("9.90");
    testsupport::makeProduto(dados->Conexao, p);
    executa(QStringLiteral("update PRODUTO set CODBARRA = :B, GRADE = :G where CODIGO = :C"),
            {{QStringLiteral("B"), barra.isNull() ? QVariant() : QVariant(barra)}, {QStringLiteral("G"), grade},
             {QStringLiteral("C"), codigo}});
}

QStringList PurchaseTest::isql(const QString &sql) { return testsupport::isql(database().path(), sql); }

} // namespace purchasetest
