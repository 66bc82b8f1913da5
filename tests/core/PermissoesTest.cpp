// Screen registry and rights: grants for new screens and users, a deleted row stays deleted,
// the window recorded per screen and the button rights of a window.
#include "support/dados/DadosFixture.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Each test starts from an emptied rights table, the users ANA (1) and BIA (2) and the screen
// MnGrupo (1), and then calls the grant and window methods of the data module. The results are
// read back from the tables, so the checks see what was really stored and not what the module
// holds in memory. SetUp commits its rows, and tests that change rows by hand commit too before
// they call the module again. A grant is made for a named screen or a named user; a call without
// arguments must not create missing rows.
class Permissoes : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        DadosTest::SetUp();
        // PEMISSOES goes first because its rows point to the other two tables through FKUSUARIO
        // and FKTELA.
        for (const char *t : {"PEMISSOES", "TELAS", "USUARIOS"})
            dados->Conexao.execSQL(QStringLiteral("delete from ") + t);
        dados->Conexao.execSQL("insert into USUARIOS (CODIGO, LOGIN) values (1, 'ANA')");
        dados->Conexao.execSQL("insert into USUARIOS (CODIGO, LOGIN) values (2, 'BIA')");
        tela(1, "MnGrupo");
        dados->Conexao.commit();
    }
    void tela(int codigo, const char *nome)
    {
        // Not committed here: the caller decides when the row becomes permanent.
        dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (:C, :T)", {{"C", codigo}, {"T", nome}});
    }
    QStringList direitos(int usuario, int tela)
    {
        db::Query q(dados->Conexao);
        // Joins the five flags into one text per row, so full rights read "SSSSS" and a missing
        // INCLUIR right alone would read "SNSSS". The list has one entry per row, which lets a
        // test tell no row (empty) from a duplicate (size 2).
        q.setSql("select VISUALIZAR || INCLUIR || EDITAR || EXCLUIR || VISIVEL from PEMISSOES where FKUSUARIO=:U and FKTELA=:T");
        q.paramByName("U").setAsInteger(usuario);
        q.paramByName("T").setAsInteger(tela);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
};

TEST_F(Permissoes, NewScreenGivesEveryUserFullRightsOnce)
{
    // The list names the new screens by their CODIGO, here screen 1, and 0 stands where a user's
    // CODIGO would go.
    dados->AjustaPermissoes(0, {1});
    EXPECT_EQ(direitos(1, 1), QStringList{"SSSSS"});
    EXPECT_EQ(direitos(2, 1), QStringList{"SSSSS"});
    dados->AjustaPermissoes(0, {1});
    EXPECT_EQ(direitos(1, 1).size(), 1) << "no second row";
}

TEST_F(Permissoes, DeletedRowNeverComesBackAsAGrant)
{
    dados->AjustaPermissoes(0, {1});
    dados->Conexao.execSQL("delete from PEMISSOES where FKUSUARIO=2");
    dados->Conexao.commit();
    // Without a user or a screen the call has nothing new to grant for, so BIA's missing row
    // counts as a right taken away.
    dados->AjustaPermissoes();
    EXPECT_TRUE(direitos(2, 1).isEmpty());
    EXPECT_EQ(direitos(1, 1), QStringList{"SSSSS"});
}

TEST_F(Permissoes, UserJustCreatedGetsEveryScreen)
{
    dados->AjustaPermissoes(0, {1});
    dados->Conexao.execSQL("insert into USUARIOS (CODIGO, LOGIN) values (3, 'CAIO')");
    dados->Conexao.commit();
    dados->AjustaPermissoes();
    EXPECT_TRUE(direitos(3, 1).isEmpty()) << "only the users screen grants to a new user";
    dados->AjustaPermissoes(3);
    EXPECT_EQ(direitos(3, 1), QStringList{"SSSSS"});
}

TEST_F(Permissoes, HabilitacoesRecordsTheWindowAndReadsItsFlags)
{
    dados->AjustaPermissoes(0, {1});
    // One flag differs from the "S" of a full grant, so the reads below prove that the stored row
    // is used.
    dados->Conexao.execSQL("update PEMISSOES set INCLUIR='N' where FKUSUARIO=1");
    dados->Conexao.commit();
    dados->idUsuario = 1;
    dados->aMenu = "MnGrupo";
    dados->Habilitacoes(dados->aMenu, "frmGrupo");
    auto &b = dados->qryPermissoesBotao;
    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b.fieldByName("INCLUIR").asString(), "N");
    EXPECT_EQ(b.fieldByName("EDITAR").asString(), "S");
    db::Query g(dados->Conexao);
    g.setSql("select GRUPO from TELAS where TELA='MnGrupo'");
    g.open();
    EXPECT_EQ(g.field(0).asString(), "frmGrupo");
}

TEST_F(Permissoes, UnknownMenuKeyChangesNothingAndFindsNoRights)
{
    dados->AjustaPermissoes(0, {1});
    dados->idUsuario = 1;
    dados->aMenu = "MnNaoExiste";
    dados->Habilitacoes(dados->aMenu, "frmOutra");
    EXPECT_TRUE(dados->qryPermissoesBotao.isEmpty());
    db::Query g(dados->Conexao);
    // SetUp leaves GRUPO null in the only screen row, so a count above 0 would mean that the
    // window was recorded under a wrong key.
    g.setSql("select count(*) from TELAS where GRUPO is not null");
    g.open();
    EXPECT_EQ(g.field(0).asInteger(), 0);
}

TEST_F(Permissoes, FailedWindowRecordKeepsTheCallersPendingWork)
{
    // This row and the update that fails share one connection. If the failure rolled back the
    // whole transaction, the row would be gone before the commit below and the count would be 0.
    dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (2, 'MnPendente')"); // not committed
    dados->aMenu = "MnGrupo";
    dados->UpdateTela(QString(150, u'F')); // wider than GRUPO: the update fails
    dados->Conexao.commit();
    db::Query g(dados->Conexao);
    g.setSql("select count(*) from TELAS where TELA='MnPendente'");
    g.open();
    EXPECT_EQ(g.field(0).asInteger(), 1);
}

} // namespace
