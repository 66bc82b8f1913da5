// The transport tables on an older database: the upgrade makes CT-e numbers unique per company
// and series, and drops the vehicle trigger that the registry once dropped on every save.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "core/Execute.h"
#include "platform/base/Clock.h"

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;

class CTeEsquemaTest : public CTeTest {
protected:
    // DDL on a connection of its own, as an older release's database was shaped.
    void ddl(const QString &sql)
    {
        db::Connection c;
        c.setParams(database().params());
        c.connect();
        c.execSQL(sql);
        c.commit();
    }
    void esqueceVersao(int versao) { executa(u"delete from SCHEMA_VERSAO where VERSAO = :V"_s, {{u"V"_s, versao}}); }
    // The program's start-up upgrade on a data module connected afresh.
    QStringList atualiza()
    {
        dados.reset();
        ddl(u"update CONFIG set DATA_ATUALIZACAO = null"_s);
        dados = outroTerminal();
        core::TfrmExecute e(*dados);
        e.setDataExecutavel(base::Clock::now().addDays(-1));
        e.FormCreate();
        QStringList falhas;
        for (const core::FalhaAtualizacao &f : e.falhas())
            falhas << f.mensagem;
        return falhas;
    }
    QStringList conta(const QString &sql) { return testsupport::isql(database().path(), sql + u";"_s); }
};

TEST_F(CTeEsquemaTest, OlderDatabaseWithTheVehicleTrigger_UpgradeDropsIt)
{
    ddl(u"CREATE TRIGGER TRG_VEICULOS_CAVALO_CARGA FOR VEICULOS_CAVALO ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END"_s);
    esqueceVersao(85);
    nfe.reset();
    ASSERT_TRUE(conta(u"select count(*) from rdb$triggers where rdb$trigger_name='TRG_VEICULOS_CAVALO_CARGA'"_s)
                    .contains(u"1"_s));
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    EXPECT_EQ(atualiza(), QStringList());
    EXPECT_TRUE(conta(u"select count(*) from rdb$triggers where rdb$trigger_name='TRG_VEICULOS_CAVALO_CARGA'"_s)
                    .contains(u"0"_s));
}

TEST_F(CTeEsquemaTest, OlderDatabaseWithoutTheUniqueNumber_UpgradeMakesIt_RepeatedNumbersAreKept)
{
    const auto unico = [this] {
        return valor(u"select coalesce(RDB$UNIQUE_FLAG, 0) from RDB$INDICES where RDB$INDEX_NAME = 'UNQ_CTE_MASTER_NUMERO'"_s).toInt();
    };
    // Numbers never repeated: the database keeps them unique from then on.
    ddl(u"DROP INDEX UNQ_CTE_MASTER_NUMERO"_s);
    esqueceVersao(84);
    executa(u"insert into CTE_MASTER (CODIGO, FKEMPRESA, SERIE, NUMERO, MODELO) values (1, 1, 1, 10, 57)"_s);
    executa(u"insert into CTE_MASTER (CODIGO, FKEMPRESA, SERIE, NUMERO, MODELO) values (2, 1, 1, 11, 67)"_s);
    nfe.reset();
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    EXPECT_EQ(atualiza(), QStringList());
    EXPECT_EQ(unico(), 1);
    EXPECT_ANY_THROW(dados->Conexao.execSQL(
        u"insert into CTE_MASTER (CODIGO, FKEMPRESA, SERIE, NUMERO, MODELO) values (3, 1, 1, 11, 57)"_s));

    // A number issued twice before keeps both documents as they were: the index is a plain one.
    ddl(u"DROP INDEX UNQ_CTE_MASTER_NUMERO"_s);
    esqueceVersao(84);
    executa(u"update CTE_MASTER set NUMERO=10 where CODIGO=2"_s);
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    EXPECT_EQ(atualiza(), QStringList());
    EXPECT_EQ(unico(), 0);
    EXPECT_EQ(valor(u"select count(*) from CTE_MASTER where NUMERO=10"_s).toInt(), 2);
}

TEST_F(CTeEsquemaTest, OlderDatabaseWithoutTheLetterRecord_UpgradeMakesTheTableOnce)
{
    ddl(u"DROP TABLE CTE_EVENTO"_s);
    esqueceVersao(88);
    nfe.reset();
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    EXPECT_EQ(atualiza(), QStringList());
    executa(u"insert into CTE_EVENTO (CODIGO, FK_CTE, FK_EMPRESA, TIPO, SEQUENCIA, PROTOCOLO, DATA, XML)"
            " values (1, 1, 1, '110110', 1, '135260000000001', current_timestamp, '<procEventoCTe/>')"_s);
    EXPECT_EQ(valor(u"select count(*) from SCHEMA_VERSAO where VERSAO = 88"_s).toInt(), 1);
    // Recorded: the next start-up leaves the table and its rows alone.
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    EXPECT_EQ(atualiza(), QStringList());
    EXPECT_EQ(valor(u"select count(*) from CTE_EVENTO"_s).toInt(), 1);
}

} // namespace
} // namespace transporttest
