// Builders of the batch importers' tests.
#include "ImportaLoteFixture.h"

#include "core/Dados.h"

#include <QDir>

namespace purchasetest {

// Prepares the batch folder and drives an importer's screen the way a user would. SetUp runs the
// base fixture first, then makes the folder that lote writes into. escolheTodos, escolheUm and
// processa queue the dialog answers before they call the screen, because the dialogs come up
// inside that call.
void ImportaLoteTeste::SetUp()
{
    PurchaseTest::SetUp();
    pastaLote = pasta.file(QStringLiteral("lote"));
    ASSERT_TRUE(QDir().mkpath(pastaLote));
}

QString ImportaLoteTeste::lote(const QString &nome, const QByteArray &conteudo, bool invalido)
{
    return arquivo(conteudo, QStringLiteral("lote/") + nome, invalido);
}

void ImportaLoteTeste::escolheTodos(purchase::TImportaLote &tela, const QString &arquivo)
{
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Deseja Importar XML?"));
    dialogos->expect(Kind::OpenFile, arquivo);
    tela.ImportarTodos();
}

void ImportaLoteTeste::escolheUm(purchase::TImportaLote &tela, const QString &arquivo)
{
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Deseja Importar XML?"));
    dialogos->expect(Kind::OpenFile, arquivo);
    tela.ImportarIndividual();
}

void ImportaLoteTeste::processa(purchase::TImportaLote &tela)
{
    dialogos->expectInformation(tela.mensagemFinal());
    tela.Processar();
}

QByteArray ImportaLoteTeste::xmlGravado(const QString &sql) { return valor(sql).toString().toUtf8(); }

ItemNota itemLote(const QString &codigo, const QString &descricao, const QString &barra)
{
    ItemNota i;
    i.cProd = codigo;
    i.xProd = descricao;
    i.cEAN = barra;
    // 3.0000 x 2.50 = 7.50, and 1.35 is 18% of it. All are literals, so a change to one has to be
    // carried to the others.
    i.qCom = QStringLiteral("3.0000");
    i.vUnCom = QStringLiteral("2.50");
    i.vProd = QStringLiteral("7.50");
    i.vICMS = QStringLiteral("1.35");
    return i;
}

} // namespace purchasetest
