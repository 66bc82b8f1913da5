// Working folders and the back-fill of names on documents.
#include "support/dados/DadosFixture.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using namespace core;

namespace {

// Runs two maintenance routines of the data module and checks what they leave behind, on disk for
// CriaPastas and in the purchase tables for AjustaCamposNovos. The folder count is taken under the
// temporary program folder, and stored values are read back by separate queries on the module's
// own connection.
class Pastas : public coretest::DadosTest {
protected:
    int contaPastas()
    {
        int n = 0;
        QDirIterator it(pasta.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }
    // Gives the first column of the first row. A missing row returns a marker, so it cannot pass
    // for an empty value.
    QString valor(const QString &sql)
    {
        db::Query q(dados->Conexao);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QStringLiteral("<sem linha>") : q.field(0).asString();
    }
};

TEST_F(Pastas, CriaPastasMakesTheTwentyFourFoldersOnce)
{
    // One folder exists beforehand: it must not stop the others, or its own subfolders, from being
    // made, and it is part of the 24.
    QDir(pasta.path()).mkdir("NFe");
    dados->CriaPastas();
    EXPECT_EQ(contaPastas(), 24);
    EXPECT_TRUE(QDir(pasta.file("NFe/Inutilizacao")).exists());
    EXPECT_TRUE(QDir(pasta.file("MFe/Saida")).exists());
    dados->CriaPastas();
    EXPECT_EQ(contaPastas(), 24);
}

TEST_F(Pastas, AjustaCamposNovosFillsEmptyNamesAndKeepsStoredOnes)
{
    // The rows below use fixed keys, which must not meet rows already in the database.
    for (const char *t : {"COMPRA", "COMPRA_ITENS", "PESSOA", "PRODUTO"})
        dados->Conexao.execSQL(QStringLiteral("delete from ") + t);
    dados->Conexao.execSQL("insert into PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                           "values (8, 1, 'JURIDICA', 'FORNECEDOR SA', 'N', 'N', 'S', 'N', 'N', 'N', 'S', current_date)");
    dados->Conexao.execSQL("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                           "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                           "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF) values (5, 1, 'ARROZ 5KG', 'PRODUTO', 1, 'UN', "
                           "current_date, 0, 0, 0, 0, 0, 0, 0, 0, 0, '10063021', 0, 0, 0)");
    dados->Conexao.execSQL("insert into COMPRA (ID, EMPRESA, FORNECEDOR, DTENTRADA, DTEMISSAO, STATUS) values (1, 1, 8, current_date, current_date, 'F')");
    dados->Conexao.execSQL("insert into COMPRA (ID, EMPRESA, FORNECEDOR, DTENTRADA, DTEMISSAO, STATUS) values (2, 1, 99, current_date, current_date, 'F')"); // supplier row gone
    dados->Conexao.execSQL("insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, DESCRICAO) values (1, 1, 1, 1, 5, 'OLD')");
    dados->Conexao.execSQL("insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO) values (2, 1, 1, 2, 5)");
    dados->Conexao.commit();

    // The name is matched by case, so "Compra" changes nothing and only "compra" fills the names.
    dados->AjustaCamposNovos("Compra");
    EXPECT_EQ(valor("select NOME from COMPRA where ID=1"), "");
    dados->AjustaCamposNovos("compra");
    EXPECT_EQ(valor("select NOME from COMPRA where ID=1"), "FORNECEDOR SA");
    // A null reads as empty text through valor, so coalesce is needed to show that the purchase
    // without a supplier row stayed null.
    EXPECT_EQ(valor("select coalesce(NOME, 'NULO') from COMPRA where ID=2"), "NULO");
    EXPECT_EQ(valor("select DESCRICAO from COMPRA_ITENS where ID=2"), "ARROZ 5KG");
    EXPECT_EQ(valor("select DESCRICAO from COMPRA_ITENS where ID=1"), "OLD") << "a stored description must stay";
}

} // namespace
